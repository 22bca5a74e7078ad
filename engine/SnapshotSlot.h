#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

/** One value handed from the audio thread to any other, whole: the writer never waits, and a reader gets
    the latest value written, never a mix of two. (A sequence count around the value, which is kept in
    atomic words, so a reader that raced a write simply reads again.) */
template <typename Value>
class SnapshotSlot final
{
    static_assert (std::is_trivially_copyable_v<Value>);

public:
    /** The audio thread's side: no lock, no allocation. */
    void write (const Value& value) noexcept
    {
        std::array<std::uint64_t, numWords> bits{};
        std::memcpy (bits.data(), &value, sizeof (Value));
        const auto sequence = count.load (std::memory_order_relaxed);
        count.store (sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        for (size_t i = 0; i < numWords; ++i)
            words[i].store (bits[i], std::memory_order_relaxed);

        count.store (sequence + 2, std::memory_order_release);
    }

    /** The latest value, and how many have been written (0: none yet, and `value` is left alone). */
    std::uint64_t read (Value& value) const noexcept
    {
        for (;;)
        {
            const auto before = count.load (std::memory_order_acquire);

            if ((before & 1) != 0)
                continue;

            std::array<std::uint64_t, numWords> bits{};

            for (size_t i = 0; i < numWords; ++i)
                bits[i] = words[i].load (std::memory_order_relaxed);

            std::atomic_thread_fence (std::memory_order_acquire);

            if (count.load (std::memory_order_relaxed) == before)
            {
                if (before > 0)
                    std::memcpy (&value, bits.data(), sizeof (Value));

                return before / 2;
            }
        }
    }

private:
    static constexpr size_t numWords = (sizeof (Value) + 7) / 8;
    std::array<std::atomic<std::uint64_t>, numWords> words{};
    std::atomic<std::uint64_t> count{ 0 };
};
