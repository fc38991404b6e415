#include "treegrid/core/lazy_tree_node_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

namespace {
constexpr std::size_t kFirstChunk = 16 * 1024;
constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;
constexpr std::size_t kPage = 4096;
// Runs of at least this size are aligned to it and asked for large pages: a large tree then takes
// one page fault per 2 MB instead of one per 4 KB when its nodes are first written.
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

std::size_t MappedBytes(std::size_t bytes)
{
    return (std::max<std::size_t>(bytes, 1) + kPage - 1) / kPage * kPage;
}
} // namespace

void* MapZeroed(std::size_t bytes)
{
    bytes = MappedBytes(bytes);
    const std::size_t span = bytes < kLargePage ? bytes : bytes + kLargePage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    if (bytes < kLargePage)
        return mapped;
    // The mapping is cut down to a run that starts on a large page.
    char* raw = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    char* run = raw + ((kLargePage - address % kLargePage) % kLargePage);
    if (run > raw)
        munmap(raw, static_cast<std::size_t>(run - raw));
    if (run + bytes < raw + span)
        munmap(run + bytes, static_cast<std::size_t>(raw + span - (run + bytes)));
    madvise(run, bytes, MADV_HUGEPAGE);
    return run;
}

void Unmap(void* memory, std::size_t bytes)
{
    if (memory)
        munmap(memory, MappedBytes(bytes));
}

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
            void* chunk = MapZeroed(bytes);
            FChunks.push_back(TChunk{chunk, bytes});
            FNext = static_cast<char*>(chunk);
            FEnd = FNext + bytes / FBlockSize * FBlockSize;
        }
        block = FNext;
        FNext += FBlockSize;
        // Fresh blocks come zero-filled from the system.
        ++FLive;
        return block;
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
        Unmap(chunk.Memory, chunk.Bytes);
    FChunks.clear();
    FChunkBytes = 0;
    FNext = nullptr;
    FEnd = nullptr;
    FFree = nullptr;
}

TNodeBlockRanges TLazyTreeNodePool::Ranges() const
{
    TNodeBlockRanges result;
    result.BlockSize = FBlockSize;
    result.Live = FLive;
    result.Ranges.reserve(FChunks.size());
    for (const TChunk& chunk : FChunks) {
        const char* begin = static_cast<const char*>(chunk.Memory);
        // The newest chunk is carved up to FNext only.
        const char* end = begin + chunk.Bytes / FBlockSize * FBlockSize;
        if (FNext >= begin && FNext <= end)
            end = FNext;
        result.Ranges.push_back({begin, end});
    }
    return result;
}

void TLazyTreeNodePool::ReleaseAll(const std::function<void(void*)>& each)
{
    std::vector<const char*> unused;
    for (TFreeBlock* entry = FFree; entry; entry = entry->Next)
        unused.push_back(reinterpret_cast<const char*>(entry));
    std::sort(unused.begin(), unused.end());
    // Chunks need not follow each other in memory: each range looks up its own free blocks.
    for (const TNodeBlockRanges::TRange& range : Ranges().Ranges) {
        auto skip = std::lower_bound(unused.begin(), unused.end(), range.Begin);
        for (const char* block = range.Begin; block < range.End; block += FBlockSize) {
            if (skip != unused.end() && *skip == block) {
                ++skip;
                continue;
            }
            each(const_cast<char*>(block));
        }
    }
    FLive = 0;
    Release();
}
