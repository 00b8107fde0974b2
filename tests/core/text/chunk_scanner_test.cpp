// Tests of the chunk scanner: the same words as the word cursor, the first non-ASCII byte.
#include "core/text/chunk_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {
namespace {

// Bytes past a chunk that look like a word: the scanner must never take them as text.
std::string Padded(std::string_view text) {
    std::string padded(text);
    padded.append(kChunkPadding, 'x');
    return padded;
}

std::vector<std::string> ScannedWords(std::string_view text, Separators separators) {
    const std::string padded = Padded(text);
    ChunkScan scan;
    scan.Scan(std::string_view(padded).substr(0, text.size()), separators);
    std::vector<std::string> words;
    scan.ForEachWord([&](std::size_t start, std::size_t length) {
        words.push_back(std::string(text.substr(start, length)));
    });
    return words;
}

std::vector<std::string> CursorWords(std::string_view text, Separators separators) {
    std::vector<std::string> words;
    WordCursor cursor(text, SeparatorSetOf(separators));
    for (std::string_view word = cursor.Next(); !word.empty(); word = cursor.Next())
        words.emplace_back(word);
    return words;
}

// Every byte value between two letters, at every offset within and across the scanner's 16- and
// 64-byte blocks: it splits exactly where the byte-at-a-time rule says.
TEST(ChunkScannerTest, SplitsAtExactlyTheSeparatorBytesEverywhere) {
    for (Separators separators : {Separators::kStandard, Separators::kWithDigits}) {
        for (int byte = 0; byte < 256; ++byte) {
            for (std::size_t offset = 0; offset < 70; ++offset) {
                SCOPED_TRACE(testing::Message() << "byte " << byte << " offset " << offset);
                std::string text(offset, ' ');
                text += 'q';
                text += static_cast<char>(byte);
                text += 'z';
                ASSERT_EQ(ScannedWords(text, separators), CursorWords(text, separators));
            }
        }
    }
}

TEST(ChunkScannerTest, FindsTheWordsOfRandomBytesAsTheCursorDoes) {
    std::mt19937 random(11);
    const std::string alphabet("ab Z,.-\r\n\t19\x80\xC3\xA9\xFF\0", 17);
    for (int trial = 0; trial < 2000; ++trial) {
        std::string text;
        for (std::size_t n = random() % 300; n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        SCOPED_TRACE(testing::PrintToString(text));
        for (Separators separators : {Separators::kStandard, Separators::kWithDigits})
            ASSERT_EQ(ScannedWords(text, separators), CursorWords(text, separators));
    }
}

TEST(ChunkScannerTest, TellsTheFirstNonAsciiByteAndNulOrFF) {
    struct Row {
        const char* name;
        std::string text;
        std::size_t first_non_ascii;
        bool nul_or_ff;
    };
    const std::string ascii(130, 'a');
    const std::vector<Row> rows = {
        {"empty", "", 0, false},
        {"ASCII only", ascii, 130, false},
        {"first byte", "\xC3\xA9" + ascii, 0, false},
        {"in the second block of 64", ascii.substr(0, 70) + "\xC3\xA9", 70, false},
        {"last byte", ascii + "\x80", 130, false},
        {"NUL", ascii.substr(0, 100) + std::string(1, '\0') + "b", 102, true},
        {"0xFF", "a\xFF", 1, true},
        {"ASCII control bytes", "\x01\x7F", 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The padding after the chunk holds such bytes too: they do not count.
        std::string padded = row.text + std::string(kChunkPadding, '\xFF');
        ChunkScan scan;
        scan.Scan(std::string_view(padded).substr(0, row.text.size()), Separators::kStandard);
        EXPECT_EQ(scan.FirstNonAscii(), row.first_non_ascii);
        EXPECT_EQ(scan.HasNulOrFF(), row.nul_or_ff);
    }
}

// Keys of every length around the blocks, equal or differing at their first byte, their last, or
// a block's first or last; what lies past the length differs always and never counts.
TEST(ChunkScannerTest, EqualInBlocksComparesTheBytesWithinTheLengthOnly) {
    for (std::size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 48u, 100u}) {
        const std::size_t room = (length + 15) / 16 * 16;
        std::string a(room, 'x');
        for (std::size_t i = 0; i < length; ++i)
            a[i] = static_cast<char>('a' + i % 26);
        std::string b = a;
        for (std::size_t i = length; i < room; ++i)
            b[i] = 'y';
        SCOPED_TRACE(length);
        EXPECT_TRUE(EqualInBlocks(a.data(), b.data(), length));
        for (std::size_t at : {std::size_t{0}, length - 1, std::size_t{15}, std::size_t{16},
                               std::size_t{31}, std::size_t{32}}) {
            if (at >= length)
                continue;
            std::string c = b;
            c[at] = static_cast<char>(c[at] ^ 0x80);
            EXPECT_FALSE(EqualInBlocks(a.data(), c.data(), length)) << at;
        }
    }
}

TEST(ChunkScannerTest, FoldBlockFoldsOnlyCapitalAsciiLettersWithinTheLength) {
    const std::string bytes = "AbZ@[`{\xC3\x89Q0123456789";  // bytes past 10 are not the word's
    const FoldedBlock block = FoldBlock(bytes.data(), 10);
    char folded[16];
    std::memcpy(folded, &block.low, 8);
    std::memcpy(folded + 8, &block.high, 8);
    EXPECT_EQ(std::string(folded, 16), std::string("abz@[`{\xC3\x89q\0\0\0\0\0\0", 16));
    EXPECT_EQ(block.upper, 0b1000000101u);  // A, Z and Q
}

}  // namespace
}  // namespace quorvane
