/*
 * Holds the render's input as two channels in memory; a file's reader fills the buffer on a
 * background thread, one framesPerRead chunk at a time, publishing the samples read through an
 * atomic. The render calls waitFor before reading a range, and the mutex and condition variable
 * guard the failed and quit flags and wake waiters after each chunk; the destructor sets quit and
 * joins.
 */
#include "SourceAudio.h"

#include "RenderOptions.h"

namespace render
{
SourceAudio::SourceAudio (std::unique_ptr<juce::AudioFormatReader> readerToUse, const juce::File& fileToRead)
    : audio (2, (int) readerToUse->lengthInSamples)
    , reader (std::move (readerToUse))
    , file (fileToRead)
{
    // The buffer is sized once and never resized, so these pointers stay valid while the thread
    // fills it.
    channels[0] = audio.getReadPointer (0);
    channels[1] = audio.getReadPointer (1);
    thread = std::thread ([this] { readAll(); });
}

SourceAudio::SourceAudio (juce::AudioBuffer<float> audioToPlay)
    : audio (std::move (audioToPlay))
{
    jassert (audio.getNumChannels() == 2);
    channels[0] = audio.getReadPointer (0);
    channels[1] = audio.getReadPointer (1);
    available = audio.getNumSamples();
}

SourceAudio::~SourceAudio()
{
    if (! thread.joinable())
        return;

    {
        const std::scoped_lock hold (lock);
        quit = true;
    }

    thread.join();
}

void SourceAudio::waitFor (int end)
{
    if (available.load (std::memory_order_acquire) >= end)
        return;

    std::unique_lock hold (lock);
    progressed.wait (hold, [&] { return available.load (std::memory_order_acquire) >= end || failed; });

    // The wait also ends on a failed read; the range is then still short, so it is reported as bad
    // input.
    if (available.load (std::memory_order_acquire) < end)
        throw Failure (exitBadInput, "cannot read the audio of " + quoted (file));
}

void SourceAudio::readAll()
{
    const auto length = audio.getNumSamples();

    for (int start = 0; start < length;)
    {
        {
            const std::scoped_lock hold (lock);

            if (quit)
                return;
        }

        const auto count = juce::jmin (framesPerRead, length - start);

        // A mono file fills both channels.
        const auto ok = reader->read (&audio, start, count, start, true, true);

        {
            const std::scoped_lock hold (lock);
            failed = ! ok;

            if (ok)
            {
                start += count;
                available.store (start, std::memory_order_release);
            }
        }

        progressed.notify_all();

        if (! ok)
            return;
    }
}

} // namespace render
