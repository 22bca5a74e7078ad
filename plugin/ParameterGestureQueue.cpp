/*
 * Queues parameter changes from the audio thread in a lock-free fifo of fixed slots, and on each
 * timer tick replays them on the message thread as begin, notify and end gestures. When the fifo
 * is full, a bit per parameter index records the miss, and dispatch() afterwards announces those
 * parameters with their current values.
 */
#include "plugin/ParameterGestureQueue.h"

#include <bit>

ParameterGestureQueue::ParameterGestureQueue (juce::AudioProcessor& processorToNotify)
    : processor (processorToNotify)
{
    // 50 times a second: the host and the editor follow a note within a frame of the screen.
    startTimerHz (50);
}

ParameterGestureQueue::~ParameterGestureQueue()
{
    stopTimer();
}

void ParameterGestureQueue::setFromAudioThread (juce::AudioProcessorParameter& parameter, float normalised) noexcept
{
    parameter.setValue (normalised);

    const auto index = parameter.getParameterIndex();
    const auto scope = fifo.write (1);

    // A one-slot write either gets the slot whole or, with the fifo full, none; only indices 0 to
    // 63 can be marked in the overflow mask.
    if (scope.blockSize1 == 1)
        changes[(size_t) scope.startIndex1] = { index, normalised };
    else if (index >= 0 && index < 64)
        overflowed.fetch_or (std::uint64_t{ 1 } << index, std::memory_order_relaxed);
}

void ParameterGestureQueue::dispatch()
{
    const auto& parameters = processor.getParameters();

    const auto announce = [&parameters] (int index, float value)
    {
        if (auto* parameter = parameters[index])
        {
            parameter->beginChangeGesture();
            parameter->sendValueChangedMessageToListeners (value);
            parameter->endChangeGesture();
        }
    };

    // Counts only the changes ready at entry, so changes written during the loop wait for the next
    // tick.
    for (auto pending = fifo.getNumReady(); pending > 0; --pending)
    {
        const auto scope = fifo.read (1);

        if (scope.blockSize1 == 1)
            announce (changes[(size_t) scope.startIndex1].index, changes[(size_t) scope.startIndex1].value);
    }

    // Clears the lowest set bit each round; for example, mask 0b1010 announces index 1, then index
    // 3.
    for (auto missed = overflowed.exchange (0, std::memory_order_relaxed); missed != 0; missed &= missed - 1)
    {
        const auto index = std::countr_zero (missed);

        if (auto* parameter = parameters[index])
            announce (index, parameter->getValue());
    }
}
