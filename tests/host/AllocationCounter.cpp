/*
 * Counts heap allocations per thread. On glibc builds without a sanitizer, the process's malloc,
 * calloc, realloc, free and every global operator new and delete are replaced by versions that
 * record the call and then forward to glibc's own __libc_ functions. Recording goes into a
 * thread-local record and only happens while an AllocationScope on that thread has switched it on.
 * The scope resets the counts before it activates, stops counting when it is destroyed, and
 * counts() reads the totals in between. allocationCountingCoversSharedObjects asks the dynamic
 * linker whether loaded libraries would reach these replacements too.
 */
#include "AllocationCounter.h"

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <new>

// Sanitizers replace the allocator themselves; counting is then left out and its test skips.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUVEX_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUVEX_COUNT_ALLOCATIONS 0
#endif
#endif
#if !defined(QUVEX_COUNT_ALLOCATIONS)
#if defined(__GLIBC__)
// Counting is limited to glibc because the replacements forward to glibc's internal __libc_ entry
// points.
#define QUVEX_COUNT_ALLOCATIONS 1
#else
#define QUVEX_COUNT_ALLOCATIONS 0
#endif
#endif

namespace
{
// The one counting window of this thread; AllocationScope writes it, and every replacement below
// reads it.
struct ThreadCounts
{
    bool active;
    // One-shot: noteAllocation clears it on the first counted allocation.
    bool trap;
    std::uint64_t allocations;
    std::uint64_t deallocations;
};

// Constant-initialised, so reading it never allocates (this runs inside malloc).
thread_local ThreadCounts threadCounts{false, false, 0, 0};

// An allocation is counted before the trap fires, so a debugger stopped at SIGTRAP already sees
// allocations == 1. Clearing trap before raising means later allocations in the same window do not
// stop again.
inline void noteAllocation() noexcept
{
    if (!threadCounts.active)
        return;
    ++threadCounts.allocations;
    if (threadCounts.trap)
    {
        threadCounts.trap = false;
        std::raise (SIGTRAP);
    }
}

inline void noteDeallocation() noexcept
{
    if (threadCounts.active)
        ++threadCounts.deallocations;
}
} // namespace

#if QUVEX_COUNT_ALLOCATIONS
// glibc's own entry points: the replacements below forward to them.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    // A zero size is raised to 1 so that operator new still returns a distinct non-null pointer.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    // memalign takes the alignment first and the size second.
    if (void* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    // Deleting or freeing null is not counted as a deallocation.
    if (p == nullptr)
        return;
    noteDeallocation();
    __libc_free (p);
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size)
    {
        // Counted even when the allocation fails. Unlike operator new, a zero size is passed on
        // unchanged.
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // realloc(p, 0) with a non-null p releases the block, so it counts as a deallocation.
        // Every other call, including realloc(nullptr, n) and resizing in place, counts as one
        // allocation.
        if (p != nullptr && size == 0)
            noteDeallocation();
        else
            noteAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        release (p);
    }
}

void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms return null on failure instead of throwing, but the attempt is counted all
    // the same.
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size);
}

// Every delete form ends in release, because __libc_free needs only the pointer; the size and
// alignment arguments are ignored.
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release (p);
}
#endif

namespace host_validation
{
bool allocationCountingAvailable() noexcept
{
    return QUVEX_COUNT_ALLOCATIONS != 0;
}

bool allocationCountingCoversSharedObjects() noexcept
{
#if QUVEX_COUNT_ALLOCATIONS
    // What a shared object's call resolves to is the first definition in the global scope.
    using NewFunction = void* (*) (std::size_t);
    using MallocFunction = void* (*) (std::size_t);
    // The static_cast picks the single-argument overloads from their overload sets, so these are
    // the exact addresses the lookups below must return.
    const auto ourNew = reinterpret_cast<void*> (static_cast<NewFunction> (&::operator new));
    const auto ourMalloc = reinterpret_cast<void*> (static_cast<MallocFunction> (&::malloc));
    // "_Znwm" is the Itanium-ABI name of operator new(std::size_t). RTLD_DEFAULT returns the first
    // definition in global lookup order, which is what a loaded library's call binds to.
    return dlsym (RTLD_DEFAULT, "_Znwm") == ourNew && dlsym (RTLD_DEFAULT, "malloc") == ourMalloc;
#else
    return false;
#endif
}

AllocationScope::AllocationScope (bool trap) noexcept
{
    // The counts are reset before active is set, so an allocation made during the reset cannot be
    // counted into the new window.
    threadCounts.trap = trap;
    threadCounts.allocations = 0;
    threadCounts.deallocations = 0;
    threadCounts.active = true;
}

AllocationScope::~AllocationScope()
{
    // After this, the counts stay frozen until the next scope resets them.
    threadCounts.active = false;
    threadCounts.trap = false;
}

AllocationCounts AllocationScope::counts() const noexcept
{
    return {threadCounts.allocations, threadCounts.deallocations};
}
} // namespace host_validation
