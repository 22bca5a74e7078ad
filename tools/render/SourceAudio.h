#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace render
{
/** The audio a render plays through the effect, in memory: two channels (a mono file fills both).

    A file is read on a thread of its own, a stretch at a time, while the render already plays what has
    been read; the demo loop is made in memory before. Either way the samples are the same as reading
    the whole file at once.
*/
class SourceAudio final
{
public:
    /** Starts reading all of `reader` (opened on `file`, which names it in messages). */
    SourceAudio (std::unique_ptr<juce::AudioFormatReader> reader, const juce::File& file);

    /** Audio made in memory. */
    explicit SourceAudio (juce::AudioBuffer<float> audio);

    /** Stops reading, if it has not finished. */
    ~SourceAudio();

    int getNumSamples() const noexcept { return audio.getNumSamples(); }

    /** Waits until samples [0, end) are there. Throws Failure (exitBadInput) if the file cannot be read. */
    void waitFor (int end);

    /** A channel from `start` on; only samples waited for may be read. */
    const float* getReadPointer (int channel, int start) const noexcept { return channels[channel] + start; }

    /** Samples read at a time. */
    static constexpr int framesPerRead = 1 << 15;

private:
    void readAll();

    juce::AudioBuffer<float> audio;
    const float* channels[2] = {};
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::File file;

    std::atomic<int> available{ 0 };
    std::mutex lock;
    std::condition_variable progressed;
    bool failed = false, quit = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (SourceAudio)
};

} // namespace render
