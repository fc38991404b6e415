#include "treegrid/core/lazy_tree_node_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

namespace {
constexpr std::size_t kFirstChunk = 16 * 1024;
constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;
// Chunks of at least this size are aligned to it and asked for large pages: a large tree then takes
// one page fault per 2 MB instead of one per 4 KB when its nodes are first written.
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

void* AllocateChunk(std::size_t bytes)
{
    if (bytes < kLargePage)
        return ::operator new(bytes, std::align_val_t(TLazyTreeNodePool::Alignment));
    void* chunk = std::aligned_alloc(kLargePage, bytes);
    if (!chunk)
        throw std::bad_alloc();
    madvise(chunk, bytes, MADV_HUGEPAGE);
    return chunk;
}

void FreeChunk(void* chunk, std::size_t bytes)
{
    if (bytes < kLargePage)
        ::operator delete(chunk, std::align_val_t(TLazyTreeNodePool::Alignment));
    else
        std::free(chunk);
}
} // namespace

TLazyTreeNodePool::~TLazyTreeNodePool()
{
    Release();
}

void* TLazyTreeNodePool::Allocate(std::size_t size)
{
    size = std::max((size + Alignment - 1) / Alignment * Alignment, sizeof(TFreeBlock));
    if (size != FBlockSize) {
        if (FLive > 0)
            throw std::logic_error("Node blocks change their size while nodes exist");
        Release();
        FBlockSize = size;
    }
    void* block;
    if (FFree) {
        block = FFree;
        FFree = FFree->Next;
    } else {
        if (!FNext || FBlockSize > static_cast<std::size_t>(FEnd - FNext)) {
            // Chunks grow with the tree, so a large tree lives in a few large runs in allocation order.
            FChunkBytes = std::min(kLargestChunk, std::max(kFirstChunk, FChunkBytes * 2));
            const std::size_t bytes = std::max(FChunkBytes, FBlockSize);
            FChunks.reserve(FChunks.size() + 1);
            void* chunk = AllocateChunk(bytes);
            FChunks.push_back(TChunk{chunk, bytes});
            FNext = static_cast<char*>(chunk);
            FEnd = FNext + bytes / FBlockSize * FBlockSize;
        }
        block = FNext;
        FNext += FBlockSize;
    }
    std::memset(block, 0, FBlockSize);
    ++FLive;
    return block;
}

void TLazyTreeNodePool::Free(void* block)
{
    auto* entry = static_cast<TFreeBlock*>(block);
    entry->Next = FFree;
    FFree = entry;
    if (--FLive == 0)
        Release();
}

void TLazyTreeNodePool::Release()
{
    for (const TChunk& chunk : FChunks)
        FreeChunk(chunk.Memory, chunk.Bytes);
    FChunks.clear();
    FChunks.shrink_to_fit();
    FChunkBytes = 0;
    FNext = nullptr;
    FEnd = nullptr;
    FFree = nullptr;
}

void TLazyTreeNodePool::ReleaseAll(const std::function<void(void*)>& each)
{
    std::vector<char*> unused;
    for (TFreeBlock* entry = FFree; entry; entry = entry->Next)
        unused.push_back(reinterpret_cast<char*>(entry));
    std::sort(unused.begin(), unused.end());
    auto skip = unused.begin();
    for (const TChunk& chunk : FChunks) {
        char* block = static_cast<char*>(chunk.Memory);
        // The newest chunk is carved up to FNext only.
        char* end = block + chunk.Bytes / FBlockSize * FBlockSize;
        if (FNext >= block && FNext <= end)
            end = FNext;
        for (; block < end; block += FBlockSize) {
            while (skip != unused.end() && *skip < block)
                ++skip;
            if (skip != unused.end() && *skip == block)
                continue;
            each(block);
        }
    }
    FLive = 0;
    Release();
}
