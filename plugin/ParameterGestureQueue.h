#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

/** Carries parameter changes made on the audio thread (by MIDI notes) to the host and the editor.

    Telling a parameter's listeners of a change takes their lock, and the editor's attachments then post a
    message, which may allocate: neither may happen on the audio thread. So the audio thread only stores
    the new value in the parameter (an atomic, which the engine reads at once) and queues the change here,
    without locking or allocating; on the message thread each queued change then reaches the host and the
    editor as one gesture, in the order the notes came.
*/
class ParameterGestureQueue final : private juce::Timer
{
public:
    explicit ParameterGestureQueue (juce::AudioProcessor& processor);
    ~ParameterGestureQueue() override;

    /** Audio thread: sets `parameter` to `normalised` at once and queues the news of it. */
    void setFromAudioThread (juce::AudioProcessorParameter& parameter, float normalised) noexcept;

    /** Message thread: tells the host and the editor of every change queued so far, one gesture each. */
    void dispatch();

private:
    void timerCallback() override { dispatch(); }

    struct Change
    {
        int index;
        float value;
    };

    // Far more notes than anyone plays between two ticks of the timer. Should they ever overflow it, the
    // parameters they changed are still announced with their latest values.
    static constexpr int capacity = 1024;

    juce::AudioProcessor& processor;
    juce::AbstractFifo fifo{ capacity };
    std::array<Change, capacity> changes{};
    std::atomic<std::uint64_t> overflowed{ 0 }; // one bit per parameter index
};
