#include "engine/ColumnAllocator.h"

#include <cstdlib>
#include <sys/mman.h>

namespace lb {

namespace {
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
} // namespace

void* AllocateLargeBlock(std::size_t Bytes)
{
    const std::size_t Rounded = (Bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (Rounded < Bytes)
        throw std::bad_alloc();
    void* Block = std::aligned_alloc(HugePageBytes, Rounded);
    if (!Block)
        throw std::bad_alloc();
    // Only advice: without huge pages the block works the same.
    ::madvise(Block, Rounded, MADV_HUGEPAGE);
    return Block;
}

void FreeLargeBlock(void* Block) noexcept { std::free(Block); }

} // namespace lb
