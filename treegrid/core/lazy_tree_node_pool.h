// Node blocks of one tree: carved in allocation order from large chunks, reused through a free list,
// and given back to the system all at once when the last block is freed. The chunks are mapped from the
// system directly, not taken from the heap, so that giving them back never makes the heap tidy the many
// small blocks the nodes' free events have just released.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <utility>
#include <vector>

// The carved part of a pool's chunks at one moment: every block in use lies in one of the ranges, in
// memory order (free blocks lie there too; their owner marks them).
struct TNodeBlockRanges
{
    struct TRange
    {
        const char* Begin;
        const char* End;
    };
    std::size_t BlockSize = 0;
    std::size_t Live = 0;
    std::vector<TRange> Ranges;
};

// Zero-filled memory mapped from the system (on large pages where it spans them), and its return.
void* MapZeroed(std::size_t bytes);
void Unmap(void* memory, std::size_t bytes);

// An allocator of such memory for large scratch arrays: it leaves new elements as they come (zero), and
// freeing never touches the heap.
template <typename T>
struct TMappedAllocator
{
    using value_type = T;
    TMappedAllocator() = default;
    template <typename U>
    TMappedAllocator(const TMappedAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(MapZeroed(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { Unmap(p, n * sizeof(T)); }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const TMappedAllocator<U>&) const { return true; }
};

class TLazyTreeNodePool
{
public:
    // Blocks are aligned for any type.
    static constexpr std::size_t Alignment = alignof(std::max_align_t);

    TLazyTreeNodePool() = default;
    ~TLazyTreeNodePool();
    TLazyTreeNodePool(const TLazyTreeNodePool&) = delete;
    TLazyTreeNodePool& operator=(const TLazyTreeNodePool&) = delete;

    // A zero-filled block of Size bytes. Every block of a pool has one size; it may change only
    // while no block is in use.
    void* Allocate(std::size_t size);
    void Free(void* block);
    std::size_t Live() const { return FLive; }
    // The size of every block, its alignment included (0 before the first block).
    std::size_t BlockSize() const { return FBlockSize; }
    TNodeBlockRanges Ranges() const;
    // Calls Each for every block in use, in memory order, then gives all memory back at once. Each
    // must not free blocks.
    void ReleaseAll(const std::function<void(void*)>& each);

private:
    struct TFreeBlock
    {
        TFreeBlock* Next;
    };
    struct TChunk
    {
        void* Memory;
        std::size_t Bytes;
    };
    void Release();

    std::size_t FBlockSize = 0;
    std::vector<TChunk> FChunks;
    std::size_t FChunkBytes = 0;
    char* FNext = nullptr;
    char* FEnd = nullptr;
    TFreeBlock* FFree = nullptr;
    std::size_t FLive = 0;
};
