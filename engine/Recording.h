#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

/** The recorded bar: two channels of doubles, written by the audio thread one sample at a time and read
    back by the glitches, while the scope reads the same samples from the message thread.

    Room for a minute of audio is reserved as address space only. Memory becomes resident where a bar can
    reach (makeResident, off the audio thread), so an instance at 120 BPM holds a few megabytes, not the
    whole minute, and the audio thread never touches a page that is not resident yet.

    Clearing is constant time: the recording is cut into chunks, each stamped with the take it was written
    in. A clear starts a new take; a chunk of an older take reads as silence and is zeroed when the next
    write enters it. So a transport start or stop costs the same at any bar length. The recording also
    knows, sample by sample, what this take has written, so nothing that was never recorded is played.

    Every sample the audio thread stores goes through a relaxed atomic store and the scope's reads through
    relaxed atomic loads (plain moves on the machines we run on), so the two never race. Only allocate()
    must wait for the scope: it takes the resize lock, which the audio thread never takes.
*/
class Recording final
{
public:
    Recording();
    ~Recording();

    /** Reserves `numSamples` per channel, silent, and makes `residentSamples` of them resident. Keeps the
        reservation when the size is unchanged. Returns false, and leaves no recording, when the memory
        cannot be had. Not on the audio thread. */
    bool allocate (int numSamples, int residentSamples);

    /** Makes the first `numSamples` resident (clamped to the size). Not on the audio thread. */
    void makeResident (int numSamples);

    /** Samples per channel; 0 before allocate() or when it failed. */
    int size() const noexcept { return length; }

    /** How many samples from the start may be read and written without touching new memory. */
    int residentSize() const noexcept { return resident.load (std::memory_order_acquire); }

    /** Stores one stereo sample at `index` (0 ..< residentSize()). */
    void write (int index, double left, double right) noexcept
    {
        auto& stamp = stamps[(size_t) (index >> chunkShift)];

        if (stamp.load (std::memory_order_relaxed) != take)
            startChunk (index >> chunkShift);

        storeRelaxed (channels[0][index], left);
        storeRelaxed (channels[1][index], right);
        written[(size_t) (index >> 6)] |= std::uint64_t{ 1 } << (index & 63);
    }

    /** True when every index of [begin, end) (0 <= begin <= end <= residentSize()) holds audio written in
        this take: a glitch that reads only such indices never plays what was never recorded. */
    bool isRecorded (int begin, int end) const noexcept;

    /** The audio thread's own read (0 ..< residentSize()): silence where this take has not written. */
    double read (int channel, int index) const noexcept
    {
        if (stamps[(size_t) (index >> chunkShift)].load (std::memory_order_relaxed) != take)
            return 0.0;

        return channels[channel][index];
    }

    /** Silences the whole recording, in constant time. */
    void clear() noexcept { publishedTake.store (++take, std::memory_order_relaxed); }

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
    double readForDisplay (int channel, std::int64_t index) const noexcept
    {
        if (index < 0 || index >= residentSize())
            return 0.0;

        if (stamps[(size_t) (index >> chunkShift)].load (std::memory_order_relaxed) !=
            publishedTake.load (std::memory_order_relaxed))
            return 0.0;

        return std::atomic_ref<double> (const_cast<double&> (channels[channel][index]))
            .load (std::memory_order_relaxed);
    }

    /** The take being recorded, as the display sees it: it changes at every clear. */
    std::uint64_t displayedTake() const noexcept { return publishedTake.load (std::memory_order_relaxed); }

    /** Held by allocate() and by readers on other threads; never by the audio thread. */
    juce::CriticalSection& resizeLock() const noexcept { return lock; }

    /** Where channel 0 or 1 begins (for tests that check the storage is kept). */
    const double* channelData (int channel) const noexcept { return channels[channel]; }

private:
    static void storeRelaxed (double& destination, double value) noexcept
    {
        std::atomic_ref<double> (destination).store (value, std::memory_order_relaxed);
    }

    /** A chunk of an older take is entered: it becomes this take's, silent. */
    void startChunk (int chunk) noexcept;

    void release() noexcept;

    // 256 samples a chunk: entering one costs two short clears, a few hundred nanoseconds.
    static constexpr int chunkShift = 8;
    static constexpr int chunkSize = 1 << chunkShift;
    static constexpr int wordsPerChunk = chunkSize / 64;

    // One mapping holds both channels; pages are given to it only as they are made resident.
    void* mapping = nullptr;
    size_t mappingBytes = 0;
    double* channels[2] = { nullptr, nullptr };
    int length = 0;
    std::atomic<int> resident{ 0 };

    std::unique_ptr<std::atomic<std::uint64_t>[]> stamps;

    // One bit a sample: written in the chunk's take (the audio thread's alone; cleared with its chunk).
    std::unique_ptr<std::uint64_t[]> written;
    std::uint64_t take = 1;                        // the audio thread's own copy
    std::atomic<std::uint64_t> publishedTake{ 1 }; // the same, for the display

    std::atomic<bool> cleared{ false };
    mutable juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (Recording)
};
