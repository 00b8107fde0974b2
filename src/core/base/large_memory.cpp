// Large blocks from 2 MiB-aligned mappings, and the bounded pool that keeps freed ones.
#include "core/base/large_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

constexpr std::size_t kHugePage = 2u << 20;

// Under AddressSanitizer every block comes from malloc, so that a read past a table's end is
// caught: a mapping has no guard around it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
#else
constexpr bool kMapLargeBlocks = true;
#endif

std::size_t RoundUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

bool IsMapped(std::size_t bytes) {
    return kMapLargeBlocks && bytes >= kLargeBlockThreshold;
}

// Freed large blocks, kept mapped for the next allocation: a fresh block costs a page fault and
// the clearing of every page it touches, a kept one neither (a table freed by the merge of the
// counting threads becomes the ranking's rows). What is kept is bounded.
class LargeBlockPool {
  public:
    static LargeBlockPool& Instance() {
        static LargeBlockPool pool;
        return pool;
    }

    // A kept block of `size` bytes: one of that size, else the start of the smallest larger one.
    void* Take(std::size_t size) {
        std::lock_guard lock(mutex_);
        auto best = free_.end();
        for (auto it = free_.begin(); it != free_.end(); ++it) {
            if (it->size >= size && (best == free_.end() || it->size < best->size))
                best = it;
        }
        if (best == free_.end())
            return nullptr;
        void* block = best->block;
        kept_ -= size;
        if (best->size > size) {
            *best = Free{static_cast<char*>(block) + size, best->size - size};
        } else {
            free_.erase(best);
        }
        return block;
    }

    // False when the block is not kept (the pool is full): the caller unmaps it.
    bool Give(void* block, std::size_t size) {
        std::lock_guard lock(mutex_);
        if (kept_ + size > kMaxKeptLargeBytes)
            return false;
        free_.push_back(Free{block, size});
        kept_ += size;
        return true;
    }

    void Release() {
        std::lock_guard lock(mutex_);
        for (const Free& free : free_)
            ::munmap(free.block, free.size);
        free_.clear();
        kept_ = 0;
    }

    std::size_t Kept() {
        std::lock_guard lock(mutex_);
        return kept_;
    }

  private:
    struct Free {
        void* block;
        std::size_t size;
    };
    std::mutex mutex_;
    std::vector<Free> free_;
    std::size_t kept_ = 0;
};

void* MapHugeBlock(std::size_t size) {
    // One huge page more than needed, trimmed to a 2 MiB boundary on both sides.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto raw = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = RoundUp(raw, kHugePage);
    if (start > raw)
        ::munmap(mapped, start - raw);
    ::munmap(reinterpret_cast<void*>(start + size), kHugePage - (start - raw));
#ifdef MADV_HUGEPAGE
    // Only a hint: without transparent huge pages the block works with small pages.
    ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(start);
}

}  // namespace

void AdviseHugePages(void* data, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = RoundUp(begin, kHugePage);
    const std::uintptr_t end = (begin + bytes) / kHugePage * kHugePage;
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void* AllocateLarge(std::size_t bytes) {
    bool fresh = false;
    return AllocateLarge(bytes, fresh);
}

void* AllocateLarge(std::size_t bytes, bool& fresh) {
    fresh = false;
    if (!IsMapped(bytes)) {
        void* block = std::malloc(std::max<std::size_t>(bytes, 1));
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    const std::size_t size = RoundUp(bytes, kHugePage);
    if (void* block = LargeBlockPool::Instance().Take(size))
        return block;
    fresh = true;
    return MapHugeBlock(size);
}

void* ReallocateLarge(void* block, std::size_t bytes, std::size_t new_bytes) {
    if (block == nullptr)
        return AllocateLarge(new_bytes);
    if (!IsMapped(new_bytes)) {
        void* grown = std::realloc(block, std::max<std::size_t>(new_bytes, 1));
        if (grown == nullptr)
            throw std::bad_alloc();
        return grown;
    }
    void* grown = AllocateLarge(new_bytes);
    const std::size_t size = RoundUp(bytes, kHugePage);
    if (IsMapped(bytes) && RoundUp(new_bytes, kHugePage) > size &&
        ::mremap(block, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, grown) != MAP_FAILED) {
        return grown;
    }
    std::memcpy(grown, block, bytes);
    FreeLarge(block, bytes);
    return grown;
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
    if (block == nullptr)
        return;
    if (!IsMapped(bytes))
        return std::free(block);
    const std::size_t size = RoundUp(bytes, kHugePage);
    if (!LargeBlockPool::Instance().Give(block, size))
        ::munmap(block, size);
}

void ReleaseKeptLargeBlocks() noexcept {
    LargeBlockPool::Instance().Release();
}

std::size_t KeptLargeBytes() noexcept {
    return LargeBlockPool::Instance().Kept();
}

LargeBytes::LargeBytes(LargeBytes&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

LargeBytes& LargeBytes::operator=(LargeBytes&& other) noexcept {
    if (this != &other) {
        FreeLarge(bytes_, capacity_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

LargeBytes::~LargeBytes() {
    FreeLarge(bytes_, capacity_);
}

void LargeBytes::Reserve(std::size_t capacity) {
    if (capacity <= capacity_)
        return;
    capacity = LargeCapacity(capacity, 1);
    bytes_ = static_cast<char*>(ReallocateLarge(bytes_, capacity_, capacity));
    capacity_ = capacity;
}

void LargeBytes::Resize(std::size_t size) {
    if (size > capacity_)
        Reserve(std::max(size, 2 * capacity_));
    size_ = size;
}

std::size_t LargeCapacity(std::size_t count, std::size_t sizeof_item) {
    if (!IsMapped(count * sizeof_item))
        return count;
    return RoundUp(count * sizeof_item, kHugePage) / sizeof_item;
}

}  // namespace quorvane
