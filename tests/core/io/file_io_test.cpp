// Tests of whole-file reading and of saving: all or nothing for files, in place for devices and
// pipes, through symbolic links, with the user's rights, and errors that name the reason.
#include "core/io/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "support/fifo_reader.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::FifoReader;
using test::FileSizeLimit;
using test::ReadBytes;
using test::TempFolder;

struct stat StatusOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

mode_t PermissionBits(const std::string& path) {
    return StatusOf(path).st_mode & 07777;
}

// The names in a folder, sorted.
std::vector<std::string> SortedNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The text of the Error that `call` throws, or "no error".
std::string ErrorText(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

// Names each instance of a table test after its case.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }
};

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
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

TEST(ReadWholeFileTest, AFileThatCannotBeReadNamesTheReason) {
    TempFolder folder;
    const std::string plain = folder.Write("plain", "x");
    struct Row {
        std::string path;
        const char* reason;
    };
    const std::vector<Row> rows = {
        {folder.Path("missing.txt"), "No such file or directory"},
        {folder.Path(""), "Is a directory"},
        {folder.Path("sub/missing.txt"), "No such file or directory"},
        {plain + "/inside.txt", "Not a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ErrorText([&] { ReadWholeFile(row.path); }),
                  "Unable to open file " + Quoted(row.path) + ": " + row.reason);
    }
}

TEST(SaveFileTest, CreatesTheFileWithExactlyTheBytesAndNothingElse) {
    TempFolder folder;
    const std::string path = folder.Path("out.csv");
    const std::string bytes("Word;Frequency;Rank\r\n\0\xFF", 23);
    SaveFile(path, bytes);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});

    SaveFile(path, "");
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
}

TEST(SaveFileTest, NewFileGetsTheUsualPermissionBits) {
    TempFolder folder;
    const mode_t previous = ::umask(027);
    SaveFile(folder.Path("new"), "x");
    ::umask(previous);
    EXPECT_EQ(PermissionBits(folder.Path("new")), 0640u);
}

TEST(SaveFileTest, ReplacedFileKeepsItsPermissionBits) {
    // Root may replace a read-only file, as the shell's ">" may.
    for (mode_t mode : {0600u, 0644u, 0751u, 0444u, 02750u}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TempFolder folder;
        const std::string path = folder.Write("kept", "old content, longer than the new one");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        SaveFile(path, "new");
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(PermissionBits(path), mode);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept"});
    }
}

TEST(SaveFileTest, ReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    TempFolder folder;
    const std::string path = folder.Write("theirs.csv", "their earlier results");
    ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNoGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02750), 0);

    SaveFile(path, "replaced by root");

    EXPECT_EQ(ReadBytes(path), "replaced by root");
    const struct stat info = StatusOf(path);
    EXPECT_EQ(info.st_uid, test::kNobody);
    EXPECT_EQ(info.st_gid, test::kNoGroup);
    // A change of owner clears the set-group-ID bit; the mode is set after it.
    EXPECT_EQ(info.st_mode & 07777, 02750u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"theirs.csv"});
}

TEST(SaveFileTest, APathThatCannotBeCreatedNamesTheReasonAndLeavesNothing) {
    TempFolder folder;
    const std::string plain = folder.Write("plain", "untouched");
    fs::create_directory(folder.Path("sub"));
    struct Row {
        const char* name;
        std::string path;
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"folder is a plain file", plain + "/out.txt", "Not a directory"},
        {"folder is missing", folder.Path("missing/out.txt"), "No such file or directory"},
        {"path is a folder", folder.Path("sub"), "Is a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorText([&] { SaveFile(row.path, "bytes"); }),
                  "Unable to create file " + Quoted(row.path) + ": " + row.reason);
    }
    EXPECT_EQ(ReadBytes(plain), "untouched");
    EXPECT_TRUE(fs::is_empty(folder.Path("sub")));
    EXPECT_EQ(SortedNames(folder.Path("")), (std::vector<std::string>{"plain", "sub"}));
}

TEST(SaveFileTest, FailedWriteLeavesTheEarlierFileAsItWas) {
    TempFolder folder;
    const std::string path = folder.Write("results.txt", "earlier results");

    std::string text;
    {
        FileSizeLimit limit(4096);
        text = ErrorText([&] { SaveFile(path, std::string(100000, 'n')); });
    }

    EXPECT_EQ(text, "Unable to write file " + Quoted(path) + ": File too large");
    EXPECT_EQ(ReadBytes(path), "earlier results");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"results.txt"});
}

TEST(SaveFileTest, WritesAPathWithoutAFolderIntoTheCurrentFolder) {
    TempFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.Path(""));
    SaveFile("plain-name.txt", "here");
    fs::current_path(previous);
    EXPECT_EQ(ReadBytes(folder.Path("plain-name.txt")), "here");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plain-name.txt"});
}

// A symbolic link `link` in folder "a" and the file it leads to, made by `make` inside a test
// folder that holds the folders "a" and "b".
struct LinkCase {
    const char* name;
    std::function<void(const TempFolder&)> make;
    const char* link;    // the path saved to, inside the test folder
    const char* target;  // the file that must receive the bytes
};
const std::vector<LinkCase> kLinkCases = {
    {"a link beside its file",
     [](const TempFolder& f) {
         f.Write("a/target.csv", "earlier");
         fs::create_symlink("target.csv", f.Path("a/link"));
     },
     "a/link", "a/target.csv"},
    {"a relative link into another folder",
     [](const TempFolder& f) {
         f.Write("b/target.csv", "earlier");
         fs::create_symlink("../b/target.csv", f.Path("a/link"));
     },
     "a/link", "b/target.csv"},
    {"an absolute link",
     [](const TempFolder& f) {
         f.Write("b/target.csv", "earlier");
         fs::create_symlink(f.Path("b/target.csv"), f.Path("a/link"));
     },
     "a/link", "b/target.csv"},
    {"a link to a link",
     [](const TempFolder& f) {
         f.Write("b/target.csv", "earlier");
         fs::create_symlink("target.csv", f.Path("b/inner"));
         fs::create_symlink("../b/inner", f.Path("a/link"));
     },
     "a/link", "b/target.csv"},
    {"a link to a file that is not there yet",
     [](const TempFolder& f) { fs::create_symlink("../b/new.csv", f.Path("a/link")); }, "a/link",
     "b/new.csv"},
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class SymbolicLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(SymbolicLinkTest, ReplacesTheFileTheLinkLeadsToAndKeepsTheLink) {
    const LinkCase& c = GetParam();
    TempFolder folder;
    fs::create_directory(folder.Path("a"));
    fs::create_directory(folder.Path("b"));
    c.make(folder);
    const std::string link = folder.Path(c.link);
    const std::string target = folder.Path(c.target);
    const fs::path link_text = fs::read_symlink(link);
    if (fs::exists(target)) {
        ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    }
    std::vector<std::string> names_a = SortedNames(folder.Path("a"));
    std::vector<std::string> names_b = SortedNames(folder.Path("b"));
    std::vector<std::string>& target_names = c.target[0] == 'a' ? names_a : names_b;
    const std::string target_name = fs::path(target).filename().string();
    if (std::find(target_names.begin(), target_names.end(), target_name) == target_names.end()) {
        target_names.push_back(target_name);
        std::sort(target_names.begin(), target_names.end());
    }

    SaveFile(link, "new results");

    EXPECT_EQ(ReadBytes(target), "new results");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), link_text);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    if (std::string(c.name).find("not there") == std::string::npos) {
        EXPECT_EQ(PermissionBits(target), 0604u);
    }
    // No temporary file is left in either folder.
    EXPECT_EQ(SortedNames(folder.Path("a")), names_a);
    EXPECT_EQ(SortedNames(folder.Path("b")), names_b);
}

INSTANTIATE_TEST_SUITE_P(SaveFileTest, SymbolicLinkTest, testing::ValuesIn(kLinkCases), CaseName());

TEST(SaveFileTest, WritesIntoAFifoInPlace) {
    TempFolder folder;
    const std::string fifo = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // More than a pipe holds: the reader must take part while the save writes.
    std::string bytes;
    for (int i = 0; bytes.size() < (1u << 20); ++i)
        bytes += "word" + std::to_string(i) + ";1;1\r\n";
    FifoReader reader(fifo);

    SaveFile(fifo, bytes);

    EXPECT_TRUE(reader.Finish() == bytes)
        << "the reader got " << reader.Finish().size() << " of " << bytes.size() << " bytes";
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

TEST(SaveFileTest, WritesIntoADeviceInPlace) {
    TempFolder folder;
    struct Device {
        const char* name;
        dev_t number;
        const char* error;  // "" when the write succeeds
    };
    const std::vector<Device> devices = {
        {"null", makedev(1, 3), ""},
        {"full", makedev(1, 7), "No space left on device"},
    };
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        const std::string path = folder.Path(device.name);
        if (::mknod(path.c_str(), S_IFCHR | 0666, device.number) != 0)
            GTEST_SKIP() << "cannot make a device node: " << std::strerror(errno);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        const std::string expected =
            *device.error == '\0' ? "no error"
                                  : "Unable to write file " + Quoted(path) + ": " + device.error;

        EXPECT_EQ(ErrorText([&] { SaveFile(path, "results\r\n"); }), expected);

        const struct stat info = StatusOf(path);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, device.number);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
    }
    EXPECT_EQ(SortedNames(folder.Path("")), (std::vector<std::string>{"full", "null"}));
}

TEST(SaveFileTest, TheProcesssOwnDescriptorsAreWrittenAsTheyStand) {
    TempFolder folder;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const std::string log = folder.Write("log.txt", "earlier lines\n");
    const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    const ino_t log_inode = StatusOf(log).st_ino;
    fs::create_symlink("/dev/fd/" + std::to_string(pipe_ends[1]), folder.Path("to-pipe"));

    SaveFile("/dev/fd/" + std::to_string(pipe_ends[1]), "into the pipe;");
    SaveFile(folder.Path("to-pipe"), "through a link");
    // A descriptor opened for appending keeps appending, as standard output in ">>" does.
    SaveFile("/proc/self/fd/" + std::to_string(appending), "one more line\n");

    ::close(pipe_ends[1]);
    ::close(appending);
    std::string piped(100, '\0');
    piped.resize(static_cast<std::size_t>(
        std::max<ssize_t>(0, ::read(pipe_ends[0], piped.data(), piped.size()))));
    ::close(pipe_ends[0]);
    EXPECT_EQ(piped, "into the pipe;through a link");
    EXPECT_EQ(ReadBytes(log), "earlier lines\none more line\n");
    EXPECT_EQ(StatusOf(log).st_ino, log_inode);
    EXPECT_TRUE(fs::is_symlink(folder.Path("to-pipe")));
}

// Files as an ordinary user finds them in a folder that everyone may write to: a file of their
// own, and files of root's that they may not write.
struct PermissionCase {
    const char* name;
    mode_t mode;           // of the earlier file
    bool owned_by_nobody;  // else root's
    const char* error;     // "" when the save goes through
};
const std::vector<PermissionCase> kPermissionCases = {
    {"a read-only file of their own", 0444, true, "Permission denied"},
    {"another user's file they may read", 0644, false, "Permission denied"},
    {"another user's read-only file", 0444, false, "Permission denied"},
    {"a file of their own", 0640, true, ""},
    {"another user's file they may write", 0666, false, ""},
};

void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class PermissionTest : public testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionTest, AnOrdinaryUserMayReplaceOnlyWhatTheyMayWrite) {
    const PermissionCase& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to play root and another user";
    TempFolder folder;
    folder.OpenToEveryone();
    const std::string path = folder.Write("results.csv", "earlier results");
    if (c.owned_by_nobody) {
        ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNoGroup), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const struct stat before = StatusOf(path);

    const std::string result =
        test::RunUnprivileged([&] { return ErrorText([&] { SaveFile(path, "new results"); }); });

    const bool refused = *c.error != '\0';
    EXPECT_EQ(result,
              refused ? "Unable to create file " + Quoted(path) + ": " + c.error : "no error");
    EXPECT_EQ(ReadBytes(path), refused ? "earlier results" : "new results");
    const struct stat after = StatusOf(path);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Only root may give a file away: another user's file that they replace becomes theirs.
    EXPECT_EQ(after.st_uid, refused || c.owned_by_nobody ? before.st_uid : test::kNobody);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"results.csv"});
}

INSTANTIATE_TEST_SUITE_P(SaveFileTest, PermissionTest, testing::ValuesIn(kPermissionCases),
                         CaseName());

TEST(SaveFileTest, AnOrdinaryUserCannotCreateAFileInAFolderTheyMayNotWrite) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to play root and another user";
    TempFolder folder;
    // The test folder stays root's, mode 0700: closed to others. Its sub-folder lets them in.
    fs::create_directory(folder.Path("closed"));
    ASSERT_EQ(::chmod(folder.Path("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.Path("closed").c_str(), 0755), 0);
    const std::string path = folder.Path("closed/new.csv");

    const std::string result =
        test::RunUnprivileged([&] { return ErrorText([&] { SaveFile(path, "new results"); }); });

    EXPECT_EQ(result, "Unable to create file " + Quoted(path) + ": Permission denied");
    EXPECT_TRUE(fs::is_empty(folder.Path("closed")));
}

}  // namespace
}  // namespace quorvane
