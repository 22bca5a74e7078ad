#pragma once

#include "engine/StereoFrame.h"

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

    /** Stores `count` stereo samples from `index` on (all within 0 ..< residentSize()): what `count` calls
        of write() store, a chunk at a time. */
    template <typename SampleType>
    void writeRun (int index, const SampleType* left, const SampleType* right, int count) noexcept
    {
        for (int done = 0; done < count;)
        {
            const auto at = index + done;
            const auto chunk = at >> chunkShift;
            const auto n = juce::jmin (count - done, ((chunk + 1) << chunkShift) - at);

            if (stamps[(size_t) chunk].load (std::memory_order_relaxed) != take)
                startChunk (chunk);

            auto* const toLeft = channels[0] + at;
            auto* const toRight = channels[1] + at;
            const auto* const fromLeft = left + done;
            const auto* const fromRight = right + done;

            for (int i = 0; i < n; ++i)
            {
                storeRelaxed (toLeft[i], (double) fromLeft[i]);
                storeRelaxed (toRight[i], (double) fromRight[i]);
            }

            markWritten (at, at + n);
            done += n;
        }
    }

    /** Reads `count` samples of one channel from `index` on, forwards or backwards (all within
        0 ..< residentSize()): what `count` calls of read() give. */
    void readRun (int channel, int index, int count, bool backwards, double* destination) const noexcept
    {
        for (int done = 0; done < count;)
        {
            const auto at = backwards ? index - done : index + done;
            const auto chunk = at >> chunkShift;
            const auto n = juce::jmin (count - done,
                                       backwards ? at - (chunk << chunkShift) + 1 : ((chunk + 1) << chunkShift) - at);
            const auto current = stamps[(size_t) chunk].load (std::memory_order_relaxed) == take;
            const auto* source = channels[channel];

            for (int i = 0; i < n; ++i)
                destination[done + i] = current ? source[backwards ? at - i : at + i] : 0.0;

            done += n;
        }
    }

    /** The audio thread's own read (0 ..< residentSize()): silence where this take has not written. */
    double read (int channel, int index) const noexcept
    {
        if (stamps[(size_t) (index >> chunkShift)].load (std::memory_order_relaxed) != take)
            return 0.0;

        return channels[channel][index];
    }

    /** Whether the chunk holding `index` belongs to this take: read() gives its samples, else silence. */
    bool holdsTake (int index) const noexcept
    {
        return stamps[(size_t) (index >> chunkShift)].load (std::memory_order_relaxed) == take;
    }

    /** How many indices from `index` on (or back, `backwards`) lie in its chunk: read() treats them alike. */
    static int chunkRun (int index, bool backwards) noexcept
    {
        return backwards ? (index & (chunkSize - 1)) + 1 : chunkSize - (index & (chunkSize - 1));
    }

    /** Both channels at `index` (0 ..< residentSize()), as read() gives them. */
    StereoFrame readFrame (int index) const noexcept
    {
        if (stamps[(size_t) (index >> chunkShift)].load (std::memory_order_relaxed) != take)
            return {};

        return { channels[0][index], channels[1][index] };
    }

    /** The four samples from `index - 1` to `index + 2` of both channels, as readFour() gives them. */
    void readFourFrames (int index, double* left, double* right) const noexcept
    {
        const auto first = index - 1, last = index + 2;

        if ((first >> chunkShift) != (last >> chunkShift))
        {
            readFour (0, index, left);
            readFour (1, index, right);
            return;
        }

        const auto ofThisTake = holdsTake (first);

        for (int i = 0; i < 4; ++i)
        {
            left[i] = ofThisTake ? channels[0][first + i] : 0.0;
            right[i] = ofThisTake ? channels[1][first + i] : 0.0;
        }
    }

    /** The four samples from `index - 1` to `index + 2` of one channel (all within 0 ..< residentSize()), as
        four read() calls give them. */
    void readFour (int channel, int index, double* four) const noexcept
    {
        const auto first = index - 1, last = index + 2;

        if ((first >> chunkShift) == (last >> chunkShift))
        {
            if (stamps[(size_t) (first >> chunkShift)].load (std::memory_order_relaxed) != take)
            {
                four[0] = four[1] = four[2] = four[3] = 0.0;
                return;
            }

            const auto* source = channels[channel] + first;
            four[0] = source[0], four[1] = source[1], four[2] = source[2], four[3] = source[3];
            return;
        }

        for (int i = 0; i < 4; ++i)
            four[i] = read (channel, first + i);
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

    /** Marks [begin, end) as written in this take. */
    void markWritten (int begin, int end) noexcept
    {
        for (auto index = begin; index < end;)
        {
            const auto bit = index & 63;
            const auto n = juce::jmin (64 - bit, end - index);
            written[(size_t) (index >> 6)] |= (n == 64 ? ~std::uint64_t{ 0 } : ((std::uint64_t{ 1 } << n) - 1)) << bit;
            index += n;
        }
    }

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
