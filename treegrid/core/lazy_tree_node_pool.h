// Node blocks of one tree: carved in allocation order from large chunks, reused through a free list,
// and given back to the system all at once when the last block is freed.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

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
