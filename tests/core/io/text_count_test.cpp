// Tests of counting a text in memory: the same table and failure as the same bytes in a file,
// for any chunk size, number of threads and phrase length; a count that is asked to stop.
#include "core/io/text_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/table/collation.h"
#include "core/table/ranking.h"
#include "support/random_text.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

std::string Listed(const WordTable& table, const Collation& collation) {
    return std::string(Ranking(table, WordFilter{}, collation, 1).Format(";", 1).View());
}

TEST(TextCountTest, CountsAsTheSameBytesInAFileDoInAnyChunksOnAnyThreads) {
    test::TextMaker maker(20261217);
    test::TempFolder folder;
    const Collation collation("");
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::string bytes = maker.Text(maker.Below(5) == 0 ? 20000 : maker.Below(3000));
        // A NUL ends the text; a bad byte before it (or a sequence the NUL cuts short) fails it.
        if (maker.Below(3) == 0)
            bytes.insert(maker.Below(bytes.size() + 1), 1, '\0');
        if (maker.Below(4) == 0)
            bytes.insert(maker.Below(bytes.size() + 1), 1, maker.Below(2) ? '\xFF' : '\xC3');
        const std::string path = folder.Write("text.txt", bytes);

        InputCountOptions options;
        options.separators = maker.Below(3) == 0 ? Separators::kWithDigits : Separators::kStandard;
        const std::size_t chunk_sizes[] = {1, 2, 3, 7, 16, 63, 64, 65, 200, 4096, 1 << 18};
        options.chunk_bytes = chunk_sizes[maker.Below(std::size(chunk_sizes))];
        options.threads = 1 + static_cast<unsigned>(maker.Below(4));
        options.first_position = maker.Below(2) ? 0 : 1000;
        // Phrases run over chunk edges: a chunk must neither lose nor double one.
        options.phrase_words = maker.Below(2) ? 1 : 2 + static_cast<unsigned>(maker.Below(4));
        SCOPED_TRACE(testing::Message()
                     << "chunks of " << options.chunk_bytes << ", " << options.threads
                     << " threads, phrases of " << options.phrase_words);
        const InputCount from_memory = CountText(bytes, options);
        InputCountOptions plain = options;
        plain.threads = 1;
        plain.chunk_bytes = InputCountOptions{}.chunk_bytes;
        const InputCount from_file = CountInputs(std::vector<std::string>{path}, plain);

        ASSERT_EQ(from_memory.failure, from_file.failure);
        EXPECT_FALSE(from_memory.stopped);
        if (!from_file.failure) {
            ASSERT_EQ(Listed(from_memory.table, collation), Listed(from_file.table, collation));
        }
    }
}

TEST(TextCountTest, StopsBetweenChunksWhenAsked) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "word ";
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        int asked = 0;
        std::uint64_t progress = 0;
        InputCountOptions options;
        options.chunk_bytes = 100;
        options.threads = threads;
        options.stop = [&] { return ++asked > 3; };
        options.progress = [&](std::uint64_t bytes) { progress = bytes; };
        const InputCount counted = CountText(text, options);
        EXPECT_TRUE(counted.stopped);
        EXPECT_FALSE(counted.failure.has_value());
        // Three chunks of 100 bytes: 60 words.
        EXPECT_EQ(Listed(counted.table, Collation("")), "Word;Frequency;Rank\r\nword;60;1\r\n");
        EXPECT_EQ(progress, 300u);
    }
}

}  // namespace
}  // namespace quorvane
