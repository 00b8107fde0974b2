// Tests of the rules by which a file's bytes become the text to analyse.
#include "core/io/text_loading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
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

// The error text of a refused or failed open, or "" when there was none.
std::string ErrorOf(const std::function<void()>& open) {
    try {
        open();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// What the window's "Open text" refuses, checked both before opening (the path) and after (the
// opened file): each at once, none of them read.
TEST(TextLoadingTest, OpenTextTakesRegularFilesUpToTheLimitOnly) {
    TempFolder folder;
    const std::string fifo = folder.Path("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero_link = folder.Path("zero.txt");
    std::filesystem::create_symlink("/dev/zero", zero_link);
    std::filesystem::create_directory(folder.Path("folder.txt"));
    const std::string at_limit = folder.Write("ten.txt", "0123456789");
    const std::string sparse = folder.Write("sparse.txt", "a valid beginning");
    std::filesystem::resize_file(sparse, kMaxTextBoxFileBytes + 1);

    struct Row {
        const char* name;
        std::string path;
        std::uint64_t limit;
        std::string reason;  // "" when the file is taken
    };
    const std::vector<Row> rows = {
        {"a FIFO", fifo, 100, "not a regular file"},
        {"a link to a device", zero_link, 100, "not a regular file"},
        {"a device", "/dev/null", 100, "not a regular file"},
        {"a folder", folder.Path("folder.txt"), 100, "not a regular file"},
        {"a file at the limit", at_limit, 10, ""},
        {"a file one byte over the limit", at_limit, 9, "the file is too large for the text box"},
        {"a sparse file over the text box's limit", sparse, kMaxTextBoxFileBytes,
         "the file is too large for the text box"},
    };
    const std::atomic<bool> go_on{false};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string expected =
            row.reason.empty() ? "" : "Unable to open file \"" + row.path + "\": " + row.reason;
        EXPECT_EQ(ErrorOf([&] { CheckTextFileToOpen(row.path, row.limit); }), expected);
        EXPECT_EQ(ErrorOf([&] { LoadTextFileToOpen(row.path, row.limit, go_on); }), expected);
    }
    EXPECT_EQ(LoadTextFileToOpen(at_limit, 10, go_on), "0123456789");
}

TEST(TextLoadingTest, OpenTextReadsByTheRulesOfTheFilesBytes) {
    TempFolder folder;
    const std::atomic<bool> go_on{false};
    EXPECT_EQ(LoadTextFileToOpen(folder.Write("nul.txt", std::string("one\r\ntwo\0three", 14)), 100,
                                 go_on),
              "one\r\ntwo");
    EXPECT_EQ(LoadTextFileToOpen(folder.Write("bad.txt", "caf\xE9 "), 100, go_on), std::nullopt);
    const std::string large(9 << 20, 'a');  // more than one piece
    EXPECT_EQ(LoadTextFileToOpen(folder.Write("large.txt", large), kMaxTextBoxFileBytes, go_on),
              large);
    const std::string missing = folder.Path("missing.txt");
    EXPECT_EQ(ErrorOf([&] { CheckTextFileToOpen(missing, 100); }),
              "Unable to open file \"" + missing + "\": No such file or directory");
    EXPECT_EQ(ErrorOf([&] { LoadTextFileToOpen(missing, 100, go_on); }),
              "Unable to open file \"" + missing + "\": No such file or directory");
    // Stopped: nothing is read.
    const std::atomic<bool> stop{true};
    EXPECT_EQ(LoadTextFileToOpen(folder.Write("stopped.txt", "words"), 100, stop), std::nullopt);
}

}  // namespace
}  // namespace quorvane
