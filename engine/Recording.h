#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The recorded bar: two channels of doubles, written by the audio thread one sample at a time and read
    back by the glitches, while the scope reads the same samples from the message thread.

    Every sample the audio thread stores goes through a relaxed atomic store and the scope's reads through
    relaxed atomic loads (plain moves on the machines we run on), so the two never race. Only a resize
    must wait for the scope: allocate() takes the resize lock, which the audio thread never takes.
*/
class Recording final
{
public:
    /** Makes room for `numSamples` per channel and clears it all (allocates; not on the audio thread). */
    void allocate (int numSamples);

    /** Samples per channel; 0 before allocate(). */
    int size() const noexcept { return length; }

    /** Stores one stereo sample at `index` (0 ..< size()). */
    void write (int index, double left, double right) noexcept
    {
        storeRelaxed (channels[0][index], left);
        storeRelaxed (channels[1][index], right);
        highestWrittenIndex = juce::jmax (highestWrittenIndex, index);
    }

    /** The audio thread's own read of a sample it wrote (0 ..< size()). */
    double read (int channel, int index) const noexcept { return channels[channel][index]; }

    /** Silences everything written since the last clear. */
    void clear() noexcept;

    /** Called at every block: from now on the recording may hold audio. */
    void markInUse() noexcept
    {
        if (length > 0)
            cleared.store (false, std::memory_order_relaxed);
    }

    //==============================================================================
    // The display's side. Hold the resize lock while reading.

    /** True when nothing has been recorded since the recording was allocated. */
    bool isCleared() const noexcept { return length == 0 || cleared.load (std::memory_order_relaxed); }

    /** A sample as the display sees it while the audio thread may be writing it; 0 outside the recording. */
    double readForDisplay (int channel, juce::int64 index) const noexcept
    {
        if (index < 0 || index >= length)
            return 0.0;

        return std::atomic_ref<double> (const_cast<double&> (channels[channel][index]))
            .load (std::memory_order_relaxed);
    }

    /** Held by allocate() and by readers on other threads; never by the audio thread. */
    juce::CriticalSection& resizeLock() const noexcept { return lock; }

    /** The buffer itself: two channels of size() samples. */
    const juce::AudioBuffer<double>& buffer() const noexcept { return recordBuffer; }

private:
    static void storeRelaxed (double& destination, double value) noexcept
    {
        std::atomic_ref<double> (destination).store (value, std::memory_order_relaxed);
    }

    juce::AudioBuffer<double> recordBuffer;
    double* channels[2] = { nullptr, nullptr };
    int length = 0;

    // The highest index written since the last clear. Only indices up to here can hold anything, so a
    // clear at a transport start or stop touches just those instead of the whole minute of audio.
    int highestWrittenIndex = -1;

    std::atomic<bool> cleared{ false };
    mutable juce::CriticalSection lock;
};
