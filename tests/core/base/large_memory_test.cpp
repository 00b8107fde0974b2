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
