#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while a ScopedAllocationCounter is alive.
    The test binary replaces the global operator new to do the counting. */
struct ScopedAllocationCounter
{
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t count() const;

    /** False in builds whose sanitizer owns operator new; allocation tests skip themselves there. */
    static bool isAvailable();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
