/*
 * Replaces the global operator new and delete so that a test can count the heap allocations its
 * own thread makes while a ScopedAllocationCounter is alive. Each form of new goes through
 * allocate or allocateAligned, which count only while the thread's flag is set. Each form of
 * delete frees with std::free. Under ThreadSanitizer the replacements are compiled out and
 * isAvailable reports false.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// ThreadSanitizer brings its own operator new, which cannot be replaced a second time: under it nothing
// is counted and the allocation tests skip themselves.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BRAKKEL_NO_ALLOCATION_COUNTING 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define BRAKKEL_NO_ALLOCATION_COUNTING 1
#endif

namespace
{
// Both variables are thread_local, so allocations made on other threads are never counted.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;

    // malloc(0) may return null, so a request for 0 bytes asks for 1, because new must return a
    // distinct non-null pointer.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;

    const auto a = static_cast<std::size_t> (alignment);

    // aligned_alloc needs the size to be a multiple of the alignment, so it is rounded up: 10
    // bytes at an alignment of 64 become 64.
    if (auto* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;

    throw std::bad_alloc();
}
} // namespace

bool ScopedAllocationCounter::isAvailable()
{
#if BRAKKEL_NO_ALLOCATION_COUNTING
    return false;
#else
    return true;
#endif
}

ScopedAllocationCounter::ScopedAllocationCounter()
{
    // The count is reset before counting starts, so each counter starts from 0.
    allocations = 0;
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    // The flag is per thread and not per counter, so destroying a nested counter also stops the
    // count of the outer one.
    counting = false;
}

std::size_t ScopedAllocationCounter::count() const
{
    return allocations;
}

#if ! BRAKKEL_NO_ALLOCATION_COUNTING
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn a failed allocation into nullptr instead of letting bad_alloc escape.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
#endif
