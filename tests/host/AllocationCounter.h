#pragma once

// Counts heap allocations made by the calling thread while a scope is open. The validator replaces the
// global operator new/delete and, on glibc, malloc/calloc/realloc/free of the whole process (the plug-in's
// shared object resolves them to ours), so calls made inside the plug-in during processBlock are seen.

#include <cstdint>

namespace host_validation
{
struct AllocationCounts
{
    std::uint64_t allocations = 0;   // operator new, malloc, calloc, realloc
    std::uint64_t deallocations = 0; // operator delete, free
};

/** True when the replacements are active (not in sanitizer builds, which bring their own allocator). */
bool allocationCountingAvailable() noexcept;

/** True when the dynamic linker resolves malloc and operator new to the validator's versions, so that
    calls from a loaded plug-in are counted too. */
bool allocationCountingCoversSharedObjects() noexcept;

/** Opens a counting window on this thread; counts() reports what happened inside it. Not nestable.
    With `trap` set, the first allocation inside the window raises SIGTRAP, so that a debugger shows who
    allocated. */
class AllocationScope
{
public:
    explicit AllocationScope (bool trap = false) noexcept;
    ~AllocationScope();
    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;

    AllocationCounts counts() const noexcept;
};
} // namespace host_validation
