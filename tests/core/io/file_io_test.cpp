// Tests of whole-file reading and all-or-nothing file writing.
#include "core/io/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

using test::FileSizeLimit;
using test::ReadBytes;
using test::TempFolder;

mode_t PermissionBits(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Runs `call`, which must throw an Error with exactly the text `expected`.
template <typename Call>
void ExpectErrorText(Call call, const std::string& expected) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << expected;
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), expected);
    }
}

TEST(ReadWholeFileTest, ReadsEveryByte) {
    TempFolder folder;
    std::string big;
    for (std::size_t i = 0; i < (3u << 20) + 5; ++i)
        big += static_cast<char>(i * 7 % 256);
    const std::vector<std::string> contents = {"", std::string("a\0b\r\n\xFF", 6), big};
    for (const std::string& content : contents) {
        SCOPED_TRACE("size " + std::to_string(content.size()));
        EXPECT_EQ(ReadWholeFile(folder.Write("file", content)), content);
    }
}

TEST(ReadWholeFileTest, MissingFileOrFolderCannotBeOpened) {
    TempFolder folder;
    const std::string plain = folder.Write("plain", "x");
    for (const std::string& path : {folder.Path("missing.txt"), folder.Path(""),
                                    folder.Path("sub/missing.txt"), plain + "/inside.txt"}) {
        SCOPED_TRACE(path);
        ExpectErrorText([&] { ReadWholeFile(path); }, "Unable to open file \"" + path + "\"");
    }
}

TEST(WriteFileAtomicallyTest, CreatesTheFileWithExactlyTheBytesAndNothingElse) {
    TempFolder folder;
    const std::string path = folder.Path("out.csv");
    const std::string bytes("Word;Frequency;Rank\r\n\0\xFF", 23);
    WriteFileAtomically(path, bytes);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});

    WriteFileAtomically(path, "");
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
}

TEST(WriteFileAtomicallyTest, NewFileGetsTheUsualPermissionBits) {
    TempFolder folder;
    const mode_t previous = ::umask(027);
    WriteFileAtomically(folder.Path("new"), "x");
    ::umask(previous);
    EXPECT_EQ(PermissionBits(folder.Path("new")), 0640u);
}

TEST(WriteFileAtomicallyTest, ReplacedFileKeepsItsPermissionBits) {
    for (mode_t mode : {0600u, 0644u, 0751u, 0444u}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TempFolder folder;
        const std::string path = folder.Write("kept", "old content, longer than the new one");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        WriteFileAtomically(path, "new");
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(PermissionBits(path), mode);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept"});
    }
}

TEST(WriteFileAtomicallyTest, PathThatCannotBeCreatedFailsAndLeavesNothing) {
    TempFolder folder;
    const std::string plain = folder.Write("plain", "untouched");
    std::filesystem::create_directory(folder.Path("sub"));
    struct Row {
        const char* name;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"folder is a plain file", plain + "/out.txt"},
        {"folder is missing", folder.Path("missing/out.txt")},
        {"path is a folder", folder.Path("sub")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectErrorText([&] { WriteFileAtomically(row.path, "bytes"); },
                        "Unable to create file \"" + row.path + "\"");
    }
    EXPECT_EQ(ReadBytes(plain), "untouched");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("sub")));
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "sub"}));
}

TEST(WriteFileAtomicallyTest, FailedWriteLeavesTheEarlierFileAsItWas) {
    TempFolder folder;
    const std::string path = folder.Write("results.txt", "earlier results");

    bool threw = false;
    std::string text;
    {
        FileSizeLimit limit(4096);
        try {
            WriteFileAtomically(path, std::string(100000, 'n'));
        } catch (const Error& error) {
            threw = true;
            text = error.what();
        }
    }

    EXPECT_TRUE(threw);
    EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << text;
    EXPECT_EQ(ReadBytes(path), "earlier results");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"results.txt"});
}

TEST(WriteFileAtomicallyTest, WritesAPathWithoutAFolderIntoTheCurrentFolder) {
    TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path(""));
    WriteFileAtomically("plain-name.txt", "here");
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadBytes(folder.Path("plain-name.txt")), "here");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain-name.txt"});
}

}  // namespace
}  // namespace quorvane
