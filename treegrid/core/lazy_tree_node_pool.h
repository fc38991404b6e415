// Node blocks of one tree: carved in allocation order from large chunks, reused through a free list,
// and given back to the system all at once when the last block is freed.
#pragma once

#include <cstddef>
#include <functional>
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
    // Whether the chunk being carved came zero-filled from the system.
    bool FCarvingZeroed = false;
    TFreeBlock* FFree = nullptr;
    std::size_t FLive = 0;
};
