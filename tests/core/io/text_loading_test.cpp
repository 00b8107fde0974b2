// Tests of the rules by which a file's bytes become the text to analyse.
#include "core/io/text_loading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

using test::TempFolder;

TEST(TextLoadingTest, ChecksTheWholeFileAndCutsAtTheFirstNul) {
    struct Row {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;  // nullopt: "invalid characters in text"
    };
    const std::vector<Row> rows = {
        {"empty file", "", ""},
        {"line break only", "\r\n", "\r\n"},
        {"line breaks kept as they are", "a\r\nb\rc\nd", "a\r\nb\rc\nd"},
        {"accented letter", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"four-byte character", "smile \xF0\x9F\x98\x80!", "smile \xF0\x9F\x98\x80!"},
        {"byte-order mark kept", "\xEF\xBB\xBFHello", "\xEF\xBB\xBFHello"},
        {"NUL in the middle", std::string("abc\0def", 7), "abc"},
        {"NUL first", std::string("\0abc", 4), ""},
        {"single-byte code page letter", "caf\xE9 au lait", std::nullopt},
        {"bad bytes after a NUL", std::string("abc\0\xE9", 5), std::nullopt},
        {"sequence cut at the end", "abc\xE2\x82", std::nullopt},
        {"overlong form",
         "a\xC0\xAF"
         "b",
         std::nullopt},
        {"surrogate", "a\xED\xB2\x80", std::nullopt},
        {"above the last code point", "\xF4\x90\x80\x80", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextFromFileBytes(row.bytes), row.text);
    }
}

TEST(TextLoadingTest, LargeFileIsCheckedToItsLastByte) {
    std::string bytes(5 << 20, 'a');
    EXPECT_EQ(TextFromFileBytes(bytes), bytes);
    bytes.back() = '\xC3';
    EXPECT_EQ(TextFromFileBytes(bytes), std::nullopt);
}

TEST(TextLoadingTest, LoadsFiles) {
    TempFolder folder;
    EXPECT_EQ(LoadTextFile(folder.Write("ok.txt", std::string("one two\0three", 13))), "one two");
    EXPECT_EQ(LoadTextFile(folder.Write("bad.txt", "\xE9 ")), std::nullopt);
    const std::vector<std::pair<std::string, std::string>> unreadable = {
        {folder.Path("missing.txt"), "No such file or directory"},
        {folder.Path(""), "Is a directory"}};
    for (const auto& [path, reason] : unreadable) {
        SCOPED_TRACE(path);
        try {
            LoadTextFile(path);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), "Unable to open file \"" + path + "\": " + reason);
        }
    }
}

}  // namespace
}  // namespace quorvane
