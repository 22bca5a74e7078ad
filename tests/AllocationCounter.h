#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while a ScopedAllocationCounter is alive.
    The test binary replaces the global operator new to do the counting. */
struct ScopedAllocationCounter
{
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t count() const;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
