// Storage for the columns of long entry lists. Large blocks are aligned to
// 2 MiB and marked for transparent huge pages: filling a 100,000-entry
// listing then costs a few dozen page faults instead of thousands, and on a
// virtual machine those faults cost more than parsing the listing.
#pragma once
#include <cstddef>
#include <limits>
#include <new>

namespace lb {

// Blocks of at least LargeBlockBytes come from AllocateLargeBlock and go back
// through FreeLargeBlock.
constexpr std::size_t LargeBlockBytes = std::size_t(4) << 20;
void* AllocateLargeBlock(std::size_t Bytes);
void FreeLargeBlock(void* Block) noexcept;

template <class T>
struct TColumnAllocator {
    using value_type = T;

    TColumnAllocator() noexcept = default;
    template <class U>
    TColumnAllocator(const TColumnAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t Count)
    {
        if (Count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t Bytes = Count * sizeof(T);
        if (Bytes < LargeBlockBytes)
            return static_cast<T*>(::operator new(Bytes));
        return static_cast<T*>(AllocateLargeBlock(Bytes));
    }
    void deallocate(T* Block, std::size_t Count) noexcept
    {
        if (Count * sizeof(T) < LargeBlockBytes)
            ::operator delete(Block);
        else
            FreeLargeBlock(Block);
    }

    template <class U>
    bool operator==(const TColumnAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace lb
