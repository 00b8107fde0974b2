// Tests of the engine's large blocks: reuse of freed blocks, the bound on what is kept, release.
#include "core/base/large_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quorvane {
namespace {

// AddressSanitizer builds take every block from malloc, so that overruns are caught: nothing
// is mapped or kept there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapped = false;
#else
constexpr bool kMapped = true;
#endif
#else
constexpr bool kMapped = true;
#endif

constexpr std::size_t kMiB = 1u << 20;

class LargeMemoryTest : public testing::Test {
  protected:
    void SetUp() override { ReleaseKeptLargeBlocks(); }
    void TearDown() override { ReleaseKeptLargeBlocks(); }
};

TEST_F(LargeMemoryTest, BlocksOfEverySizeHoldWhatIsWritten) {
    for (std::size_t bytes : {std::size_t{1}, std::size_t{1000}, kLargeBlockThreshold - 1,
                              kLargeBlockThreshold, 3 * kMiB + 5}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(AllocateLarge(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        FreeLarge(block, bytes);
    }
    FreeLarge(nullptr, kMiB);
}

// A growing array keeps its bytes whether its block comes from malloc, from a fresh mapping or
// from a kept block, and whether the pages are moved or copied into the larger one.
TEST_F(LargeMemoryTest, GrowingBytesKeepTheirContent) {
    for (const bool kept_block_first : {false, true}) {
        SCOPED_TRACE(kept_block_first);
        if (kept_block_first)
            FreeLarge(AllocateLarge(64 * kMiB), 64 * kMiB);
        LargeBytes bytes;
        std::size_t written = 0;
        for (std::size_t size : {std::size_t{100}, std::size_t{200} << 10, std::size_t{300} << 10,
                                 5 * kMiB, 9 * kMiB + 7, 20 * kMiB}) {
            bytes.Resize(size);
            ASSERT_GE(bytes.Capacity(), size);
            for (std::size_t i = 0; i < written; ++i)
                ASSERT_EQ(bytes.Data()[i], static_cast<char>(i * 7 + i / 4096)) << size << " " << i;
            for (std::size_t i = written; i < size; ++i)
                bytes.Data()[i] = static_cast<char>(i * 7 + i / 4096);
            written = size;
        }
        bytes.Resize(10);
        EXPECT_EQ(bytes.Size(), 10u);
        EXPECT_EQ(bytes.Data()[9], static_cast<char>(63));
        LargeBytes moved = std::move(bytes);
        EXPECT_EQ(moved.Size(), 10u);
        EXPECT_EQ(bytes.Size(), 0u);
        ReleaseKeptLargeBlocks();
    }
}

TEST_F(LargeMemoryTest, TellsAFreshMappingFromAKeptBlock) {
    if (!kMapped)
        GTEST_SKIP() << "no blocks are mapped under AddressSanitizer";
    bool fresh = false;
    auto* block = static_cast<unsigned char*>(AllocateLarge(4 * kMiB, fresh));
    EXPECT_TRUE(fresh);
    EXPECT_EQ(block[4 * kMiB - 1], 0);  // a fresh mapping reads as zeros
    block[0] = 1;
    FreeLarge(block, 4 * kMiB);
    EXPECT_EQ(AllocateLarge(4 * kMiB, fresh), block);
    EXPECT_FALSE(fresh);
    FreeLarge(block, 4 * kMiB);
    void* small = AllocateLarge(1000, fresh);  // malloc's: never said to be fresh
    EXPECT_FALSE(fresh);
    FreeLarge(small, 1000);
}

TEST_F(LargeMemoryTest, FreedBlocksAreKeptForReuseUntilReleased) {
    if (!kMapped)
        GTEST_SKIP() << "no blocks are kept under AddressSanitizer";
    void* first = AllocateLarge(4 * kMiB);
    FreeLarge(first, 4 * kMiB);
    EXPECT_EQ(KeptLargeBytes(), 4 * kMiB);
    // A smaller block comes from the kept one.
    void* again = AllocateLarge(2 * kMiB);
    EXPECT_EQ(again, first);
    EXPECT_EQ(KeptLargeBytes(), 2 * kMiB);
    FreeLarge(again, 2 * kMiB);
    EXPECT_EQ(KeptLargeBytes(), 4 * kMiB);
    ReleaseKeptLargeBlocks();
    EXPECT_EQ(KeptLargeBytes(), 0u);
    // Small blocks are malloc's: never kept.
    FreeLarge(AllocateLarge(1000), 1000);
    EXPECT_EQ(KeptLargeBytes(), 0u);
}

TEST_F(LargeMemoryTest, KeepsNoMoreThanItsBound) {
    if (!kMapped)
        GTEST_SKIP() << "no blocks are kept under AddressSanitizer";
    // Blocks never touched cost no memory: far more than the bound can be mapped at once.
    std::vector<void*> blocks;
    for (std::size_t kept = 0; kept < kMaxKeptLargeBytes + 64 * kMiB; kept += 32 * kMiB)
        blocks.push_back(AllocateLarge(32 * kMiB));
    for (void* block : blocks)
        FreeLarge(block, 32 * kMiB);
    EXPECT_LE(KeptLargeBytes(), kMaxKeptLargeBytes);
    EXPECT_GE(KeptLargeBytes(), kMaxKeptLargeBytes - 32 * kMiB);
}

TEST_F(LargeMemoryTest, LargeCapacityFillsWholeHugePages) {
    EXPECT_EQ(LargeCapacity(10, 32), 10u);  // small: malloc's, exactly as asked
    if (!kMapped)
        return;
    EXPECT_EQ(LargeCapacity(kLargeBlockThreshold / 32, 32), (2 * kMiB) / 32);
    EXPECT_EQ(LargeCapacity((2 * kMiB) / 32 + 1, 32), (4 * kMiB) / 32);
}

}  // namespace
}  // namespace quorvane
