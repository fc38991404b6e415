// Counts the bytes a program (a fuzz target, a test program) holds on the heap and their peak.
// Under the sanitizers (libFuzzer builds) through their allocation hooks; in plain builds by
// wrapping the C library's allocator. It defines the allocator's entry points, so exactly one
// source of a program includes it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {

std::atomic<long long> gHeapInUse{0};
std::atomic<long long> gHeapPeak{0};

void HeapAllocated(long long Size)
{
    const long long now = gHeapInUse.fetch_add(Size, std::memory_order_relaxed) + Size;
    long long peak = gHeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

void HeapFreed(long long Size) { gHeapInUse.fetch_sub(Size, std::memory_order_relaxed); }

} // namespace

// The bytes held now, and the most held since the last ResetHeapPeak.
inline long long HeapInUse() { return gHeapInUse.load(std::memory_order_relaxed); }
inline long long HeapPeak() { return gHeapPeak.load(std::memory_order_relaxed); }
inline void ResetHeapPeak() { gHeapPeak.store(HeapInUse(), std::memory_order_relaxed); }

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMAR_HEAP_SANITIZER_HOOKS 1
#endif
#endif

#ifdef PELMAR_HEAP_SANITIZER_HOOKS

#include <sanitizer/allocator_interface.h>

namespace {

void OnMalloc(const volatile void*, size_t Size) { HeapAllocated(static_cast<long long>(Size)); }
void OnFree(const volatile void* Ptr)
{
    HeapFreed(static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(Ptr))));
}
[[maybe_unused]] const bool gHeapHooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;

} // namespace

#else

#include <malloc.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t Size)
{
    void* p = __libc_malloc(Size);
    if (p)
        HeapAllocated(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

void* calloc(size_t Count, size_t Size)
{
    void* p = __libc_calloc(Count, Size);
    if (p)
        HeapAllocated(static_cast<long long>(malloc_usable_size(p)));
    return p;
}

void* realloc(void* Ptr, size_t Size)
{
    const long long before = Ptr ? static_cast<long long>(malloc_usable_size(Ptr)) : 0;
    void* p = __libc_realloc(Ptr, Size);
    if (p || Size == 0) {
        HeapFreed(before);
        if (p)
            HeapAllocated(static_cast<long long>(malloc_usable_size(p)));
    }
    return p;
}

void free(void* Ptr)
{
    if (Ptr)
        HeapFreed(static_cast<long long>(malloc_usable_size(Ptr)));
    __libc_free(Ptr);
}
}

#endif
