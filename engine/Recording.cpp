#include "engine/Recording.h"

#include <cstring>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
size_t pageSize() noexcept
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    static const auto size = (size_t) sysconf (_SC_PAGESIZE);
    return size;
#else
    return 4096;
#endif
}

size_t roundUpToPage (size_t bytes) noexcept
{
    const auto page = pageSize();
    return (bytes + page - 1) / page * page;
}

/** Address space for `bytes`, zero-filled, with no memory behind it until a page is first touched. */
void* reserve (size_t bytes) noexcept
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    auto* memory = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
#else
    return std::calloc (1, bytes);
#endif
}

void unreserve (void* memory, size_t bytes) noexcept
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    munmap (memory, bytes);
#else
    juce::ignoreUnused (bytes);
    std::free (memory);
#endif
}

/** Gives memory to the pages of [begin, end) without changing what they hold. */
void touchPages (char* begin, char* end) noexcept
{
    if (begin >= end)
        return;

#if defined(MADV_POPULATE_WRITE)
    if (madvise (begin, (size_t) (end - begin), MADV_POPULATE_WRITE) == 0)
        return;
#endif

    // Each page is written once. Only pages no one has written yet are touched (the audio thread never
    // goes past the resident part), so storing a zero changes nothing.
    for (auto* page = begin; page < end; page += pageSize())
        *reinterpret_cast<volatile char*> (page) = 0;
}
} // namespace

Recording::Recording() = default;

Recording::~Recording()
{
    release();
}

void Recording::release() noexcept
{
    if (mapping != nullptr)
        unreserve (mapping, mappingBytes);

    mapping = nullptr;
    mappingBytes = 0;
    channels[0] = channels[1] = nullptr;
    length = 0;
    resident.store (0, std::memory_order_release);
    stamps.reset();
    written.reset();
}

bool Recording::allocate (int numSamples, int residentSamples)
{
    const juce::ScopedLock scopedLock (lock);

    numSamples = juce::jmax (0, numSamples);

    if (numSamples != length || mapping == nullptr)
    {
        release();

        if (numSamples > 0)
        {
            const auto channelBytes = roundUpToPage ((size_t) numSamples * sizeof (double));
            const auto chunks = (size_t) ((numSamples + chunkSize - 1) >> chunkShift);

            mapping = reserve (2 * channelBytes);
            stamps.reset (new (std::nothrow) std::atomic<std::uint64_t>[chunks]);
            written.reset (new (std::nothrow) std::uint64_t[chunks * wordsPerChunk]());

            if (mapping == nullptr || stamps == nullptr || written == nullptr)
            {
                release();
                cleared = true;
                return false;
            }

            mappingBytes = 2 * channelBytes;
            channels[0] = static_cast<double*> (mapping);
            channels[1] = reinterpret_cast<double*> (static_cast<char*> (mapping) + channelBytes);
            length = numSamples;

            // Stamps of take 0: every chunk starts out silent.
            for (size_t chunk = 0; chunk < chunks; ++chunk)
                stamps[chunk].store (0, std::memory_order_relaxed);
        }
    }

    // Whatever was recorded before is silent from now on.
    take = publishedTake.load (std::memory_order_relaxed) + 1;
    publishedTake.store (take, std::memory_order_relaxed);
    cleared = true;

    makeResident (residentSamples);
    return length > 0 || numSamples == 0;
}

void Recording::makeResident (int numSamples)
{
    const juce::ScopedLock scopedLock (lock);

    // Whole chunks, so entering the last one never touches a page beyond.
    numSamples = juce::jlimit (0, length, (numSamples + chunkSize - 1) / chunkSize * chunkSize);
    const auto already = resident.load (std::memory_order_acquire);

    if (numSamples <= already)
        return;

    for (auto* channel : channels)
    {
        auto* start = reinterpret_cast<char*> (channel);
        touchPages (start + (size_t) already * sizeof (double) / pageSize() * pageSize(),
                    start + roundUpToPage ((size_t) numSamples * sizeof (double)));
    }

    resident.store (numSamples, std::memory_order_release);
}

void Recording::startChunk (int chunk) noexcept
{
    const auto begin = (size_t) chunk << chunkShift;
    const auto count = juce::jmin ((size_t) chunkSize, (size_t) length - begin);

    for (auto* channel : channels)
        for (size_t i = 0; i < count; ++i)
            storeRelaxed (channel[begin + i], 0.0);

    for (size_t word = 0; word < (size_t) wordsPerChunk; ++word)
        written[(size_t) chunk * wordsPerChunk + word] = 0;

    stamps[(size_t) chunk].store (take, std::memory_order_relaxed);
}

bool Recording::isRecorded (int begin, int end) const noexcept
{
    for (auto index = begin; index < end;)
    {
        // A chunk of an older take holds nothing of this one.
        if (stamps[(size_t) (index >> chunkShift)].load (std::memory_order_relaxed) != take)
            return false;

        // The bits of [index, end) within this word.
        const auto bit = index & 63;
        const auto count = juce::jmin (64 - bit, end - index);
        const auto mask = (count == 64 ? ~std::uint64_t{ 0 } : ((std::uint64_t{ 1 } << count) - 1)) << bit;

        if ((written[(size_t) (index >> 6)] & mask) != mask)
            return false;

        index += count;
    }

    return true;
}
