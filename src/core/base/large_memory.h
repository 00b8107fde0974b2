// Memory for the counting engine's large arrays: huge-page mappings and a pool of freed blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace quorvane {

// Blocks below this size come from malloc; from it on, from whole mappings.
inline constexpr std::size_t kLargeBlockThreshold = 256u << 10;

// `bytes` bytes (at least one) of memory aligned for any type, uninitialised except that a fresh
// mapping reads as zeros. From kLargeBlockThreshold on the block is a 2 MiB-aligned mapping marked
// for transparent huge pages: one page fault then maps 2 MiB instead of 4 KiB, and a word table
// is touched all over as it grows. A block freed earlier is taken again where one fits. Throws
// std::bad_alloc.
void* AllocateLarge(std::size_t bytes);

// The same, telling in `fresh` whether the block is a fresh mapping, which reads as zeros (and
// whose pages are cleared by the system as they are first touched, by the thread that touches
// them).
void* AllocateLarge(std::size_t bytes, bool& fresh);

// Makes a block of AllocateLarge of `bytes` bytes one of `new_bytes` (more), keeping its
// content: a mapping's pages are moved into the larger one, neither copied nor cleared again.
// Throws std::bad_alloc, leaving the block as it was.
void* ReallocateLarge(void* block, std::size_t bytes, std::size_t new_bytes);

// Frees a block of AllocateLarge, given the same `bytes`. A large block is kept for the next
// AllocateLarge while the kept blocks stay under kMaxKeptLargeBytes; otherwise it is unmapped.
// nullptr is ignored.
void FreeLarge(void* block, std::size_t bytes) noexcept;

// What FreeLarge keeps at most for reuse.
inline constexpr std::size_t kMaxKeptLargeBytes = 256u << 20;

// Unmaps every kept block. A program that stays open after a large job (the window after a List
// run) calls it so that it does not hold that job's peak memory while it waits for the user.
void ReleaseKeptLargeBlocks() noexcept;

// The bytes of the blocks kept for reuse now.
std::size_t KeptLargeBytes() noexcept;

// How many items of sizeof_item bytes the memory that AllocateLarge gives for `count` of them
// holds: large blocks are whole huge pages, and a table may as well use all of it. At least
// `count`; a power of two times sizeof_item stays a power of two.
std::size_t LargeCapacity(std::size_t count, std::size_t sizeof_item);

// Asks for huge pages for the whole 2 MiB pages inside [data, data + bytes), a buffer of malloc
// that is about to be filled: each then costs one page fault instead of 512. Filling a fresh
// 20 MB string takes four times as long on small pages. Only a hint, without effect on pages
// already touched.
void AdviseHugePages(void* data, std::size_t bytes) noexcept;

// A standard allocator over AllocateLarge, for containers of the engine.
template <class T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLarge(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept { FreeLarge(block, n * sizeof(T)); }

    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

// A growable array of bytes in large memory whose new bytes are left uninitialised. Growing
// copies the content into a block twice as large at least.
class LargeBytes {
  public:
    LargeBytes() = default;
    LargeBytes(LargeBytes&& other) noexcept;
    LargeBytes& operator=(LargeBytes&& other) noexcept;
    ~LargeBytes();

    char* Data() { return bytes_; }
    const char* Data() const { return bytes_; }
    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }

    // Makes room for `capacity` bytes, keeping the content.
    void Reserve(std::size_t capacity);
    // Grows or shrinks the content; new bytes are uninitialised.
    void Resize(std::size_t size);
    // Empties the array; its memory stays.
    void Clear() { size_ = 0; }

  private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A LargeAllocator whose containers leave new elements default-initialised (of a trivial type:
// uninitialised), for arrays that are written whole right after they are made.
template <class T>
struct UninitializedLargeAllocator : LargeAllocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedLargeAllocator<U>;
    };

    UninitializedLargeAllocator() = default;
    template <class U>
    UninitializedLargeAllocator(const UninitializedLargeAllocator<U>&) noexcept {}

    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(at)) U;
        } else {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    }
};

}  // namespace quorvane
