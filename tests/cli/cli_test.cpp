// quorvane-cli run as a user runs it: arguments, standard input, files, output and exit status.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/fifo_reader.h"
#include "support/random_text.h"
#include "support/xlsx_reader.h"

namespace {

namespace fs = std::filesystem;
using quorvane::test::FifoReader;
using quorvane::test::XlsxReader;
using quorvane::test::XlsxSheetRead;

// What one run left behind: its exit status and the exact bytes of its two outputs. RunOnTerminal
// returns status -1, which WEXITSTATUS never yields, when it could not set up the terminal or wait
// for the tool.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Binary mode keeps CR LF as written, which the expected tables spell out. A file that cannot be
// opened reads as "", just like an empty one, so a test that has to tell the two apart also asks
// fs::exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary: it is closed, and so flushed, at the end of this statement, and
    // the tool started next sees the whole file. An existing file is truncated first.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test works in a folder of its own, which the tool sees as its working folder.
class CliTest : public testing::Test {
  protected:
    void SetUp() override {
        // A table test's name holds a "/": the folder is one folder all the same.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = fs::temp_directory_path() /
                  ("quorvane-cli-test-" + std::to_string(::getpid()) + "-" + name);
        // A run that was killed before TearDown may have left a folder with the same process id
        // and test name. Its files would upset the tests that count the folder's entries or expect
        // a file to be absent.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Path("") names the folder itself, with a trailing separator; the tests that list the
    // folder's entries use it that way.
    fs::path Path(const std::string& name) const { return folder_ / name; }
    void Write(const std::string& name, const std::string& bytes) const {
        WriteFile(Path(name), bytes);
    }

    // Runs the tool with `arguments` (each passed as one word) and `input` on standard input.
    Result Run(const std::vector<std::string>& arguments, const std::string& input = "") const {
        // The macro expands to a string literal, so the literals around it join into one
        // single-quoted word for the shell, and a path with spaces stays whole.
        return RunCommand("'" QUORVANE_CLI_PATH "'", arguments, input);
    }

    // Runs the tool as Run does, as the ordinary user nobody (uid and gid 65534, no other groups)
    // when the test runs as root: permission bits stop nothing for root.
    Result RunAsOrdinaryUser(const std::vector<std::string>& arguments) const {
        // The prefix goes in front of the quoted tool path in the same shell command. The shell
        // changes folder and opens .in, .out and .err before setpriv gives up root, so the
        // harness's own files work whatever their modes; only the files that the tool opens itself
        // meet the ordinary user's permissions.
        const std::string as_nobody =
            ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        return RunCommand(as_nobody + "'" QUORVANE_CLI_PATH "'", arguments, "");
    }

    // Runs `script` with bash in the test's folder, the tool's path in $Q: `out` and `err` are
    // what the script wrote, `status` its exit status.
    Result RunScript(const std::string& script) const {
        // The script goes through a file instead of bash -c, so it may hold quotes of both kinds
        // without escaping. Q is exported, not just set, because a script may start another bash
        // that uses it, as DevNullAndDevStdoutStayWhatTheyAre does inside unshare.
        Write(".script", "export Q='" QUORVANE_CLI_PATH "'\n" + script);
        const std::string command =
            "cd '" + folder_.string() + "' && bash .script < /dev/null > .out 2> .err";
        const int status = std::system(command.c_str());
        return {WEXITSTATUS(status), ReadFile(Path(".out")), ReadFile(Path(".err"))};
    }

    // A refusal: nothing on standard output, exit status `status`, and on standard error `error`:
    // the whole of it when `error` ends a line (a run's error), else a part of it (the usage
    // error's reason, followed by the usage).
    static void ExpectRefused(const Result& result, int status, const std::string& error) {
        // For example, "quorvane-cli: missing.txt: No such file or directory\n" must be the whole
        // of standard error, while "--keywords requires --reference" has no line end and only has
        // to occur in it. Leaving off the final line break is therefore how a case loosens its
        // check.
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.out, "");
        if (error.ends_with('\n')) {
            EXPECT_EQ(result.err, error);
        } else {
            EXPECT_NE(result.err.find(error), std::string::npos) << result.err;
        }
    }

    // Lets every user create and remove files in the test's folder.
    void OpenFolderToEveryone() const { fs::permissions(folder_, fs::perms::all); }

    // Runs the tool as Run does, but with standard error on a terminal, as in a user's shell: `err`
    // is every byte that the terminal received.
    Result RunOnTerminal(const std::vector<std::string>& arguments,
                         const std::string& input) const {
        Write(".in", input);
        // A raw terminal passes the bytes on as written, without turning LF into CR LF.
        termios raw{};
        ::cfmakeraw(&raw);
        int terminal = -1;
        int terminal_side = -1;
        // openpty hands back both ends at once: `terminal` is the side this process reads,
        // `terminal_side` the one that becomes the tool's standard error. The raw settings are in
        // force from the start, before a byte can pass through.
        if (::openpty(&terminal, &terminal_side, nullptr, &raw, nullptr) != 0) {
            ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
            return {-1, "", ""};
        }
        // Everything the child needs is made before fork: between fork and exec it only calls
        // functions that are safe there.
        const std::string in_path = Path(".in").string();
        const std::string out_path = Path(".out").string();
        // Both files are close-on-exec, but the copies that dup2 makes in the child are not. After
        // exec the tool holds them as descriptors 0 and 1 only, as it would when started from a
        // shell.
        const int in = ::open(in_path.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::vector<std::string> words = {QUORVANE_CLI_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // The pointers lead into the strings of `words`, so that vector must not change or go away
        // before execv has used them. execv needs the array to end in a null pointer.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string folder = folder_.string();

        const pid_t child = ::fork();
        // The child leaves through _exit when a step fails, so that it never returns into the test
        // program, runs its exit handlers or flushes copies of its buffers. The codes follow the
        // shell's habit: 126 when the setup failed, 127 when the program could not be started. A
        // test sees them as the status of the run.
        if (child == 0) {
            if (::chdir(folder.c_str()) != 0 || ::dup2(in, STDIN_FILENO) < 0 ||
                ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(terminal_side, STDERR_FILENO) < 0)
                ::_exit(126);
            ::close(terminal);
            ::close(terminal_side);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in);
        ::close(out);
        ::close(terminal_side);
        // Read while the tool runs, so that it never waits on a full terminal; reading fails with
        // EIO once the tool has closed its side.
        std::string received;
        char buffer[4096];
        for (;;) {
            // The parent closed its own copy of terminal_side before this loop. While that copy
            // was open, the terminal would still have had a writer, and this read would block for
            // ever after the tool had ended. An interrupted read is tried again; a result of zero
            // or another error ends the loop.
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n > 0) {
                received.append(buffer, static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        ::close(terminal);
        int status = 0;
        // When fork failed, child is -1, and waitpid(-1) would wait for some other child, so that
        // case is tested first. The wait comes after the read loop: waiting first could hang on a
        // tool that is itself blocked on a full terminal.
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "the tool did not run";
            return {-1, "", received};
        }
        return {WEXITSTATUS(status), ReadFile(Path(".out")), received};
    }

  private:
    Result RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input) const {
        // Each argument is wrapped in single quotes and nothing inside it is escaped. Spaces,
        // semicolons and empty strings reach the tool unchanged, so {"--concordance", ", ;"}
        // passes two words, but an argument must not contain a single quote itself.
        Write(".in", input);
        std::string command = "cd '" + folder_.string() + "' && " + program;
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        // Input and outputs are files in the test's folder, so large data cannot block on a pipe,
        // and neither output of the tool is a terminal. The three files count as entries of the
        // folder: tests that check for leftovers expect them beside their own files.
        command += " < .in > .out 2> .err";
        int status = std::system(command.c_str());
        return {WEXITSTATUS(status), ReadFile(Path(".out")), ReadFile(Path(".err"))};
    }

    fs::path folder_;
};

// The three spellings of "the" make one word, shown as THE because the last occurrence decides.
// The other four words occur once each; ties are listed in reverse alphabetical order without
// regard to case: saw, END, dog, cat. They still get ranks of their own, 2 to 5.
constexpr const char* kExample = "The cat saw the dog. THE END";

TEST_F(CliTest, ListsWordsInEachFormatAndMode) {
    // The Seek List case expects rows for THE and dog alone: zebra is in the list but not in the
    // text, and gets no row with a zero. "The" in the list finds the word whatever its case, and
    // the row shows the text's spelling.
    Write("example.seek", "The\r\ndog\r\nzebra\r\n");
    Write("empty.seek", "");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string expected;
    };
    // Some expected values follow from rules that are easy to miss. "\xC3\xA9t\xC3\xA9" is three
    // letters but five bytes, so --exact-length 5 keeps it beside abcde. The y of "rhythm" counts
    // as a vowel, while "psst" and "hmm" have none. With --ignore-numbers digits separate words:
    // "3b" leaves "b" and "101" leaves nothing. The NUL case passes its length, 11, because a
    // std::string made from the bare literal would stop at the NUL.
    const std::vector<Case> cases = {
        {"csv by default",
         {},
         kExample,
         "Word;Frequency;Rank\r\nTHE;3;1\r\nsaw;1;2\r\nEND;1;3\r\ndog;1;4\r\ncat;1;5\r\n"},
        {"text format",
         {"--format", "text"},
         "b a b c a",
         "Word\t\tFrequency\t\tRank\r\nb\t\t2\t\t1\r\na\t\t2\t\t2\r\nc\t\t1\t\t3\r\n"},
        {"tsv format",
         {"--format", "tsv"},
         "b a b",
         "Word\tFrequency\tRank\r\nb\t2\t1\r\na\t1\t2\r\n"},
        {"seek list",
         {"--seek-list", "example.seek"},
         kExample,
         "Word;Frequency;Rank\r\nTHE;3;1\r\ndog;1;2\r\n"},
        {"standard input named -",
         {"-"},
         "one one two",
         "Word;Frequency;Rank\r\none;2;1\r\ntwo;1;2\r\n"},
        {"empty input", {}, "", "Word;Frequency;Rank\r\n"},
        {"separators only", {}, " ,;\t\r\n", "Word;Frequency;Rank\r\n"},
        {"no word passes", {"--min-length", "30"}, kExample, "Word;Frequency;Rank\r\n"},
        {"ignore numbers",
         {"--ignore-numbers"},
         "Room 101, floor 3b",
         "Word;Frequency;Rank\r\nRoom;1;1\r\nfloor;1;2\r\nb;1;3\r\n"},
        {"numbers kept",
         {},
         "Room 101, floor 3b",
         "Word;Frequency;Rank\r\nRoom;1;1\r\nfloor;1;2\r\n3b;1;3\r\n101;1;4\r\n"},
        {"require vowel",
         {"--require-vowel"},
         "rhythm psst hmm",
         "Word;Frequency;Rank\r\nrhythm;1;1\r\n"},
        {"minimum only",
         {"--min-length", "2"},
         "I saw a cat",
         "Word;Frequency;Rank\r\nsaw;1;1\r\ncat;1;2\r\n"},
        {"maximum only",
         {"--max-length", "1"},
         "I saw a cat",
         "Word;Frequency;Rank\r\nI;1;1\r\na;1;2\r\n"},
        {"lengths in bytes",
         {"--exact-length", "5"},
         "\xC3\xA9t\xC3\xA9 abcde ab",
         "Word;Frequency;Rank\r\n\xC3\xA9t\xC3\xA9;1;1\r\nabcde;1;2\r\n"},
        {"byte order mark kept",
         {},
         "\xEF\xBB\xBFword word",
         "Word;Frequency;Rank\r\n\xEF\xBB\xBFword;1;1\r\nword;1;2\r\n"},
        {"text ends at NUL",
         {},
         std::string("ab ab\0cd cd", 11),
         "Word;Frequency;Rank\r\nab;2;1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result result = Run(c.arguments, c.input);
        EXPECT_EQ(result.status, 0) << result.err;
        // Comparing the whole output also fixes the header, the CR LF at each line's end and the
        // order of ties. The empty standard error shows that a run that succeeds prints no notice
        // of its own.
        EXPECT_EQ(result.out, c.expected);
        EXPECT_EQ(result.err, "");
    }
}

// Stop lists leave words out, and phrases whose first or last word they hold; phrases are
// runs of words that no line break or end of a sentence or clause interrupts.
TEST_F(CliTest, ListsWithStopListsAndPhrases) {
    // The list opens with a byte order mark, has spaces around "cat", an empty line and both kinds
    // of line end. Its "DON'T" has capitals and the ASCII apostrophe, yet must match the text's
    // "don\xE2\x80\x99t".
    Write("extra.stop", "\xEF\xBB\xBF  cat \r\n\r\nDON'T\n");
    Write("a.seek", "the\r\n");
    // The full stop, the line break and the semicolon cut the text into four runs: "The cat saw
    // the dog", "THE END of the cat", "the end" and "cat don\xE2\x80\x99t go!". Pairs are formed
    // inside a run only, which gives "the cat" and "the end" twice and seven other pairs once.
    // Single words give "the" five times, "cat" three times and "end" twice.
    const std::string text =
        "The cat saw the dog. THE END of the cat\r\nthe end; cat don\xE2\x80\x99t go!";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string expected;
    };
    // A stop word inside a phrase does no harm: with --phrases 3 and the English list "saw the
    // dog" stays, while "cat saw the" goes because of its last word. The length filter acts
    // differently. With --min-length 3 "of" is dropped, and "END" and "the" on either side of it
    // do not become a pair: a dropped word breaks the run.
    const std::vector<Case> cases = {
        {"English stop list",
         {"--stop-list", "en"},
         "Word;Frequency;Rank\r\ncat;3;1\r\nend;2;2\r\nsaw;1;3\r\ngo!;1;4\r\n"
         "don\xE2\x80\x99t;1;5\r\ndog;1;6\r\n"},
        {"a file: trimmed, mark ignored, ' for the text's U+2019",
         {"--stop-list", "extra.stop", "--format", "tsv"},
         "Word\tFrequency\tRank\r\nthe\t5\t1\r\nend\t2\t2\r\nsaw\t1\t3\r\nof\t1\t4\r\n"
         "go!\t1\t5\r\ndog\t1\t6\r\n"},
        {"lists add up",
         {"--stop-list", "en", "--stop-list", "extra.stop"},
         "Word;Frequency;Rank\r\nend;2;1\r\nsaw;1;2\r\ngo!;1;3\r\ndog;1;4\r\n"},
        {"phrases of two: none across a line break, '.' or ';'",
         {"--phrases", "2"},
         "Word;Frequency;Rank\r\nthe end;2;1\r\nthe cat;2;2\r\nthe dog;1;3\r\nsaw the;1;4\r\n"
         "of the;1;5\r\nEND of;1;6\r\ndon\xE2\x80\x99t go!;1;7\r\ncat saw;1;8\r\n"
         "cat don\xE2\x80\x99t;1;9\r\n"},
        {"phrases of three, as spelled last",
         {"--phrases", "3"},
         "Word;Frequency;Rank\r\nTHE END of;1;1\r\nThe cat saw;1;2\r\nsaw the dog;1;3\r\n"
         "of the cat;1;4\r\nEND of the;1;5\r\ncat saw the;1;6\r\n"
         "cat don\xE2\x80\x99t go!;1;7\r\n"},
        {"phrases whose first or last word is a stop word go",
         {"--phrases", "3", "--stop-list", "en"},
         "Word;Frequency;Rank\r\nsaw the dog;1;1\r\ncat don\xE2\x80\x99t go!;1;2\r\n"},
        {"each word of a phrase passes the length filter",
         {"--phrases", "2", "--min-length", "3"},
         "Word;Frequency;Rank\r\nthe end;2;1\r\nthe cat;2;2\r\nthe dog;1;3\r\nsaw the;1;4\r\n"
         "don\xE2\x80\x99t go!;1;5\r\ncat saw;1;6\r\ncat don\xE2\x80\x99t;1;7\r\n"},
        {"phrases of one are words",
         {"--phrases", "1", "--seek-list", "a.seek"},
         "Word;Frequency;Rank\r\nthe;5;1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = Run(c.arguments, text);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.expected);
        EXPECT_EQ(result.err, "");
    }
    // Phrases of one word, and no list, print what the plain listing prints.
    EXPECT_EQ(Run({"--phrases", "1"}, text).out, Run({}, text).out);
}

TEST_F(CliTest, NamesTheBuiltInStopListsAndRefusesListsItCannotRead) {
    const Result names = Run({"--stop-lists"});
    EXPECT_EQ(names.status, 0);
    // The three languages are looked for as one string, so their order and the TAB between code
    // and name are fixed as well. Turkish is checked apart, which leaves the languages between
    // them free to change.
    EXPECT_NE(names.out.find("da\tDanish\nde\tGerman\nen\tEnglish\n"), std::string::npos)
        << names.out;
    EXPECT_NE(names.out.find("tr\tTurkish\n"), std::string::npos);

    // 0xE9 opens a three-byte sequence in UTF-8, but a "j" follows it, so the second line is
    // invalid. The error for a stop list counts lines, unlike the one for a text, which gives a
    // byte offset.
    Write("latin1.stop", "the\nde\xE9j\xE0\n");
    Write("text.txt", "the cat");
    // A file named like a language code. The last checks tell the two readings apart by the word
    // that remains of "the cat": the built-in English list removes "the", the file removes "cat".
    Write("en", "cat\n");
    fs::create_directory(Path("folder"));
    struct Case {
        std::vector<std::string> arguments;
        std::string expected_error;
    };
    // "xx" is no built-in code, so it is taken as a file name and fails like any missing file. In
    // the second case a good list comes first: one usable list does not save the run.
    const std::vector<Case> cases = {
        {{"--stop-list", "none.stop", "text.txt"},
         "quorvane-cli: none.stop: No such file or directory\n"},
        {{"--stop-list", "en", "--stop-list", "latin1.stop", "text.txt"},
         "quorvane-cli: latin1.stop: line 2: invalid UTF-8\n"},
        {{"--stop-list", "folder", "text.txt"}, "quorvane-cli: folder: Is a directory\n"},
        {{"--stop-list", "xx", "text.txt"}, "quorvane-cli: xx: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected_error);
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.expected_error);
        EXPECT_EQ(result.out, "");
    }
    // A language's code names the built-in list; "./en" the file.
    EXPECT_EQ(Run({"--stop-list", "en", "text.txt"}).out, "Word;Frequency;Rank\r\ncat;1;1\r\n");
    EXPECT_EQ(Run({"--stop-list", "./en", "text.txt"}).out, "Word;Frequency;Rank\r\nthe;1;1\r\n");
    Write("secret.stop", "the\n");
    // Only the owner may read the list. The folder is then opened to everyone, so that the refusal
    // comes from the mode of the list itself and not from the folder around it.
    fs::permissions(Path("secret.stop"), fs::perms::owner_read | fs::perms::owner_write);
    OpenFolderToEveryone();
    const Result refused = RunAsOrdinaryUser({"--stop-list", "secret.stop", "text.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quorvane-cli: secret.stop: Permission denied\n");
}

TEST_F(CliTest, ColumnsAddPercentsOfTheItemsCounted) {
    // "b" stands in the list twice and gives two rows, each with its full count; "zz" is not in
    // the text and gives none. In "b a b c" the two b's are 50 percent of four items, so the
    // cumulative column goes 50, then 100, although a and c are not listed.
    Write("a.seek", "b\r\nzz\r\nb\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string expected;
    };
    // The shares are taken of the items that were counted. In "a bb bb ccc" with --min-length 2
    // the "a" is not among them, so bb is 2 of 3, 66.6667 percent, and not 2 of 4. In "x y y" the
    // rounded shares 66.6667 and 33.3333 add up to a cumulative 100.0000.
    const std::vector<Case> cases = {
        {"every column, in the order given",
         {"--columns", "rank,word,frequency,percent,per-million,cumulative"},
         "b a b b",
         "Rank;Word;Frequency;Percent;Per million;Cumulative percent\r\n"
         "1;b;3;75.0000;750000.00;75.0000\r\n2;a;1;25.0000;250000.00;100.0000\r\n"},
        {"rounded half up; the last cumulative is 100",
         {"--columns", "word,percent,per-million,cumulative", "--format", "text"},
         "x y y",
         "Word\t\tPercent\t\tPer million\t\tCumulative percent\r\n"
         "y\t\t66.6667\t\t666666.67\t\t66.6667\r\nx\t\t33.3333\t\t333333.33\t\t100.0000\r\n"},
        {"of the items after filters and stop lists",
         {"--columns", "word,percent", "--min-length", "2"},
         "a bb bb ccc",
         "Word;Percent\r\nbb;66.6667\r\nccc;33.3333\r\n"},
        {"with the Seek List, of all words",
         {"--columns", "word,frequency,percent,cumulative", "--seek-list", "a.seek"},
         "b a b c",
         "Word;Frequency;Percent;Cumulative percent\r\nb;2;50.0000;50.0000\r\n"
         "b;2;50.0000;100.0000\r\n"},
        {"one column", {"--columns", "word"}, "b a b", "Word\r\nb\r\na\r\n"},
        {"no rows", {"--columns", "percent"}, "", "Percent\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = Run(c.arguments, c.input);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.expected);
    }
    // Naming the three default columns in their default order must change nothing: --columns goes
    // through the same table as a plain run.
    EXPECT_EQ(Run({"--columns", "word,frequency,rank"}, kExample).out, Run({}, kExample).out);
    // A large table: formatted on several threads, cumulative across their parts.
    std::string text;
    // The text has 20,000 different words, each written twice, and one more w0 after each third
    // step: 40,000 + 13,334 items in all. With that many rows a running total that restarted in a
    // later thread's part, or lost the part before it, would make the two outputs differ.
    for (int i = 0; i < 40000; ++i)
        text += "w" + std::to_string(i % 20000) + (i % 3 == 0 ? " w0 " : " ");
    const Result one = Run({"--columns", "word,cumulative", "--threads", "1"}, text);
    const Result two = Run({"--columns", "word,cumulative", "--threads", "2"}, text);
    EXPECT_EQ(one.out, two.out);
    EXPECT_TRUE(one.out.ends_with(";100.0000\r\n"));
}

// The cells of TAB-separated lines ended by CR LF, as --format tsv writes them.
std::vector<std::vector<std::string>> TsvCells(const std::string& lines) {
    // getline cuts at LF and the CR is taken off by hand; the final line end starts no further
    // row. The inner loop keeps empty cells, so "a\t\tb" gives "a", "" and "b", and a line with n
    // TABs always gives n + 1 cells.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        std::vector<std::string> cells;
        std::size_t begin = 0;
        for (std::size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1)
            cells.push_back(line.substr(begin, tab - begin));
        cells.push_back(line.substr(begin));
        rows.push_back(cells);
    }
    return rows;
}

// Expects the first sheet of the workbook at `path` to hold `rows` under a frozen header row, the
// columns in `text_columns` as text and every other cell below the header as a number.
void ExpectWorkbookHolds(const fs::path& path, const std::vector<std::vector<std::string>>& rows,
                         const std::vector<std::size_t>& text_columns) {
    // An ASSERT here leaves this helper but not the test that called it; the test is marked as
    // failed and goes on. The header is row 0 of `rows`, so both the row count and the cell
    // positions include it.
    const XlsxReader workbook(path.string());
    ASSERT_EQ(workbook.SheetCount(), 1u);
    const XlsxSheetRead sheet = workbook.Sheet(0);
    EXPECT_TRUE(sheet.header_frozen);
    EXPECT_EQ(sheet.rows, rows.size());
    std::size_t cells = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
            const auto found = sheet.cells.find({row, column});
            // A missing cell must stop the check, since the lines below use what `found` points
            // to.
            ASSERT_NE(found, sheet.cells.end());
            const std::string& expected = rows[row][column];
            const bool text =
                row == 0 || std::count(text_columns.begin(), text_columns.end(), column) > 0;
            EXPECT_EQ(found->second.number, !text);
            if (text) {
                EXPECT_EQ(found->second.text, expected);
            } else {
                // A number: its value, shown with the decimals it was written with.
                EXPECT_EQ(std::stod(found->second.text), std::stod(expected));
                // The places after the point are compared on both sides. "75.0000" has its point
                // at index 2 of 7 characters, so 4 decimals, and a format such as "0.0000" shows 6
                // - 1 - 1 = 4. A value without a point, such as a count, needs a format without
                // one.
                const std::size_t point = expected.find('.');
                const std::size_t decimals =
                    point == std::string::npos ? 0 : expected.size() - point - 1;
                const std::string& format = found->second.format;
                const std::size_t shown = format.find('.') == std::string::npos
                                              ? 0
                                              : format.size() - format.find('.') - 1;
                EXPECT_EQ(shown, decimals) << format;
            }
            ++cells;
        }
    }
    // Each expected cell was found above, so equal totals mean that the sheet holds no cell beyond
    // them.
    EXPECT_EQ(sheet.cells.size(), cells);
}

TEST_F(CliTest, XlsxFormatWritesTheTableAsAWorkbook) {
    Write("a.seek", "b\r\n101\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::size_t> text_columns;
    };
    // text_columns holds the position of the word column, which moves with --columns: in
    // "rank,percent,word,..." it is 2. The other columns must be stored as numbers.
    const std::vector<Case> cases = {
        {"the default columns; words that read as numbers stay words", {}, {0}},
        {"columns in any order, fixed decimals",
         {"--columns", "rank,percent,word,per-million,cumulative"},
         {2}},
        {"the Seek List", {"--seek-list", "a.seek"}, {0}},
        {"phrases", {"--phrases", "2"}, {0}},
    };
    // "101" is counted as a word and has to stay text in the workbook although it looks like a
    // number. The accented word, '&' and '<' check the encoding and the escaping that the
    // workbook's XML needs.
    const std::string text = "b a b 101 a b x. 101 b \xC3\xA9t\xC3\xA9 & <b>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> tsv = c.arguments;
        tsv.insert(tsv.end(), {"--format", "tsv"});
        // The tool's own tsv output for the same options serves as the expected table, so this
        // test checks only that the two formats agree. The values themselves are checked by the
        // tests of the text formats.
        const Result expected = Run(tsv, text);
        ASSERT_EQ(expected.status, 0) << expected.err;
        std::vector<std::string> xlsx = c.arguments;
        xlsx.insert(xlsx.end(), {"--format", "xlsx", "--output", "out.xlsx"});
        const Result result = Run(xlsx, text);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out + result.err, "");
        ExpectWorkbookHolds(Path("out.xlsx"), TsvCells(expected.out), c.text_columns);
    }
}

TEST_F(CliTest, XlsxFormatNeedsAFileAndWritesAllOrNothing) {
    // Standard output is no place for a workbook.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--format", "xlsx"},
          std::vector<std::string>{"--format", "xlsx", "--output", "-"}}) {
        // The refusal is a usage error, status 2, given for a missing --output as well as for "-",
        // which names standard output. Nothing may be written there before the error.
        const Result refused = Run(arguments, kExample);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("--format xlsx: a workbook is written to a file: name it with "
                                   "--output FILE"),
                  std::string::npos)
            << refused.err;
    }
    // The cases below must leave these bytes alone, whether the run fails on reading, on opening
    // the output or only while the workbook is being made.
    Write("kept.xlsx", "an earlier file");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string error;
    };
    // The long word has 32,768 letters, one more than a cell may hold. It is reported in row 2
    // because it ties with "short" at one occurrence and comes first in reverse alphabetical
    // order, right below the header. This error turns up late, when rows are already being
    // produced.
    const std::vector<Case> cases = {
        {"an input that is missing",
         {"--output", "kept.xlsx", "missing.txt"},
         "",
         "quorvane-cli: missing.txt: No such file or directory\n"},
        {"a missing folder",
         {"--output", "missing/out.xlsx"},
         kExample,
         "quorvane-cli: missing/out.xlsx: No such file or directory\n"},
        {"a word longer than a cell holds",
         {"--output", "kept.xlsx"},
         "short " + std::string(32768, 'w'),
         "quorvane-cli: kept.xlsx: row 2, column 1: more than 32,767 characters, the most a "
         "spreadsheet cell holds\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--format", "xlsx"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Result result = Run(arguments, c.input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(ReadFile(Path("kept.xlsx")), "an earlier file");
        // The count is taken after each failed run, so a temporary file left beside the target
        // would show as a fifth entry.
        EXPECT_EQ(std::distance(fs::directory_iterator(Path("")), fs::directory_iterator()), 4)
            << "only kept.xlsx and the harness's .in, .out and .err";
    }
}

// A target and a reference whose keyness is worked out by hand (8 items each): "bee" and "ant"
// only in the target, tied, in the order of the plain listing; "CAT" relatively more frequent in
// the target, spelled as there; "dog" and "fish" less; "bird" only in the reference.
constexpr const char* kKeywordTarget = "Cat cat CAT dog dog fish ant bee";
constexpr const char* kKeywordReference = "cat dog dog dog fish fish bird bird";
// With 8 items on each side the expected count is the mean of the two. For cat that is 2, so the
// log-likelihood is 2 * (3 ln(3/2) + 1 ln(1/2)) = 1.0465 and the log ratio log2(3/1) = 1.5850. For
// dog the value 0.2014 gets a minus sign because the target has fewer. A count of 0 enters the log
// ratio as 0.5: bee gives log2(1/0.5) = 1.
constexpr const char* kKeywords =
    "Word;Frequency;Reference frequency;Log-likelihood;Log ratio\r\n"
    "bee;1;0;1.3863;1.0000\r\n"
    "ant;1;0;1.3863;1.0000\r\n"
    "CAT;3;1;1.0465;1.5850\r\n"
    "dog;2;3;-0.2014;-0.5850\r\n"
    "fish;1;2;-0.3398;-1.0000\r\n";

TEST_F(CliTest, KeywordsAgainstATextOrATableSortedBySignedLogLikelihood) {
    Write("target.txt", kKeywordTarget);
    Write("reference.txt", kKeywordReference);
    Write("ref-a.txt", "cat dog dog dog");
    Write("ref-b.txt", "fish fish bird bird");
    // The table gets part number 4 while the text is counted as a text without one: the
    // reference's part numbers must not matter to the comparison.
    const Result table = Run({"--partial", "--part", "4", "reference.txt"});
    Write("reference.table", table.out);
    Write("ref-b.table", Run({"--partial", "ref-b.txt"}).out);
    Write("target-a.txt", "Cat cat");
    Write("target-b.txt", "CAT dog dog fish ant bee");
    // The part numbers 0 and 1 place target-b.txt after target-a.txt. "CAT" in the second part is
    // then the last spelling, as it is in the undivided target.txt.
    Write("target-a.table", Run({"--partial", "--part", "0", "target-a.txt"}).out);
    Write("target-b.table", Run({"--partial", "--part", "1", "target-b.txt"}).out);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string expected;
    };
    // An item that only the reference has comes last and only with --negative. For bird the
    // expected count is 1, so 2 * 2 ln(2/1) = 2.7726, negative since the target lacks it, and the
    // log ratio is log2(0.5/2) = -2.
    const std::string negative = std::string(kKeywords) + "bird;0;2;-2.7726;-2.0000\r\n";
    const std::vector<Case> cases = {
        {"a text", {"--reference", "reference.txt"}, kKeywords},
        {"a partial table", {"--reference", "reference.table"}, kKeywords},
        {"texts and tables together",
         {"--reference", "ref-a.txt", "--reference", "ref-b.table"},
         kKeywords},
        {"items only in the reference follow",
         {"--reference", "reference.txt", "--negative"},
         negative},
        {"the text on standard input", {"--reference", "reference.table", "-"}, kKeywords},
        {"the text's tables merged",
         {"--reference", "reference.txt", "--merge", "target-a.table", "target-b.table"},
         kKeywords},
        {"tsv",
         {"--reference", "reference.txt", "--format", "tsv"},
         "Word\tFrequency\tReference frequency\tLog-likelihood\tLog ratio\r\n"
         "bee\t1\t0\t1.3863\t1.0000\r\nant\t1\t0\t1.3863\t1.0000\r\nCAT\t3\t1\t1.0465\t1.5850\r\n"
         "dog\t2\t3\t-0.2014\t-0.5850\r\nfish\t1\t2\t-0.3398\t-1.0000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--keywords"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Cases that end in "-" or in a table get no target.txt. For --merge the tables are the
        // text. The cases that end in a reference table name no text at all and so read standard
        // input, which carries the same words in each run.
        if (arguments.back() != "-" && !arguments.back().ends_with(".table"))
            arguments.push_back("target.txt");
        const Result result = Run(arguments, kKeywordTarget);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.expected);
        EXPECT_EQ(result.err, "");
    }
    // A workbook holds the same cells, the numbers as numbers.
    const Result tsv = Run({"--keywords", "--reference", "reference.txt", "--negative", "--format",
                            "tsv", "target.txt"});
    const Result xlsx = Run({"--keywords", "--reference", "reference.txt", "--negative", "--format",
                             "xlsx", "-o", "keywords.xlsx", "target.txt"});
    EXPECT_EQ(xlsx.status, 0) << xlsx.err;
    // The expected cells come from the tsv run with the same options. Only the word column is
    // text; the frequencies and both measures have to be numbers with the same decimals.
    ExpectWorkbookHolds(Path("keywords.xlsx"), TsvCells(tsv.out), {0});
    EXPECT_EQ(XlsxReader(Path("keywords.xlsx").string()).Sheet(0).name, "Keywords");
}

// Filters, stop lists and phrases apply to both sides: the table equals the one of texts from
// which the dropped items were taken out by hand.
TEST_F(CliTest, KeywordFiltersApplyToTheTextAndTheReferenceAlike) {
    Write("target.txt", "the cat and the dog saw a big cat. The cat ran");
    Write("reference.txt", "a dog and the cat, the dog and a big dog ran to the cat");
    Write("target-stopped.txt", "cat dog saw big cat. cat ran");
    Write("reference-stopped.txt", "dog cat, dog big dog ran cat");
    // The shortened texts were made by hand: with --min-length 3 the target loses "a", and the
    // reference loses "a" twice and "to". The filters must change the totals of both sides as well
    // as the rows, or the measures would differ from those of these texts.
    Write("target-long.txt", "the cat and the dog saw big cat. The cat ran");
    Write("reference-long.txt", "dog and the cat, the dog and big dog ran the cat");
    struct Case {
        const char* name;
        std::vector<std::string> filters;
        std::string target;
        std::string reference;
    };
    const std::vector<Case> cases = {
        {"stop list", {"--stop-list", "en"}, "target-stopped.txt", "reference-stopped.txt"},
        {"length", {"--min-length", "3"}, "target-long.txt", "reference-long.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool table : {false, true}) {
            SCOPED_TRACE(table ? "reference as a table" : "reference as a text");
            std::string reference = "reference.txt";
            if (table) {
                // Counted without the filter: the filter applies when the table is read.
                Write("reference.table", Run({"--partial", "reference.txt"}).out);
                reference = "reference.table";
            }
            std::vector<std::string> filtered = {"--keywords", "--negative", "--reference",
                                                 reference};
            filtered.insert(filtered.end(), c.filters.begin(), c.filters.end());
            filtered.push_back("target.txt");
            const Result result = Run(filtered);
            const Result by_hand =
                Run({"--keywords", "--negative", "--reference", c.reference, c.target});
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.out, by_hand.out);
            // Two runs that both printed nothing would also compare equal; finding a row for cat
            // shows that there was a table to compare.
            EXPECT_NE(result.out.find("\r\ncat;"), std::string::npos) << result.out;
        }
    }
    // Phrases: "big cat" twice in the text, once in the reference; "saw the" and "of the" never
    // across the '.'.
    Write("phrases.txt", "saw the big cat. the big cat");
    Write("phrases-reference.txt", "the big cat. the big dog. of the");
    const Result phrases = Run({"--keywords", "--phrases", "2", "--negative", "--reference",
                                "phrases-reference.txt", "phrases.txt"});
    EXPECT_EQ(phrases.status, 0) << phrases.err;
    const std::string out = phrases.out;
    // Cuts the two frequencies out of an item's row: for "big cat;2;1;..." it returns "2;1". The
    // line break in front of the item keeps "cat the" from being found at the end of a longer
    // phrase. `start` skips that break, the item and its semicolon; `second` is the semicolon
    // after the reference frequency. An item without a row gives "none".
    auto frequencies = [&out](const std::string& item) {
        const std::size_t at = out.find("\n" + item + ";");
        if (at == std::string::npos)
            return std::string("none");
        const std::size_t start = at + item.size() + 2;
        const std::size_t second = out.find(';', out.find(';', start) + 1);
        return out.substr(start, second - start);
    };
    EXPECT_EQ(frequencies("big cat"), "2;1");
    EXPECT_EQ(frequencies("the big"), "2;2");
    EXPECT_EQ(frequencies("saw the"), "1;0");
    EXPECT_EQ(frequencies("big dog"), "0;1");
    EXPECT_EQ(frequencies("of the"), "0;1");
    EXPECT_EQ(frequencies("cat the"), "none");
}

TEST_F(CliTest, KeywordsRefuseWhatCannotBeCompared) {
    Write("target.txt", kKeywordTarget);
    Write("reference.txt", kKeywordReference);
    // Three reference tables, each counted with one option that the text is counted without. A
    // table made with a stop list or phrases lacks the counts that a comparison with the plain
    // text would need.
    Write("stopped.table", Run({"--partial", "--stop-list", "en", "reference.txt"}).out);
    Write("phrases.table", Run({"--partial", "--phrases", "2", "reference.txt"}).out);
    Write("digits.table", Run({"--partial", "--ignore-numbers", "reference.txt"}).out);
    // The words of this text are all in the English stop list, so the filter leaves nothing. It is
    // used once as the reference and once as the text, since a share of zero items cannot be
    // computed on either side.
    Write("only-the.txt", "the a of");
    Write("a.seek", "cat\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string error;  // the error's line, or a part of a usage error's
    };
    // Status 1 stands for inputs that cannot be used, status 2 for options that do not go
    // together. The stop-list case ends its text before the line does, because the error goes on
    // with a description of the list that the case does not spell out. The last case names
    // standard input as the reference and no file for the text, which would then need standard
    // input too.
    const std::vector<Case> cases = {
        {"a table counted with a stop list the text is not",
         {"--reference", "stopped.table", "target.txt"},
         1,
         "quorvane-cli: stopped.table: counted with --stop-list "},
        {"a table of phrases",
         {"--reference", "phrases.table", "target.txt"},
         1,
         "quorvane-cli: phrases.table: counted with --phrases 2: the text is counted with no "
         "filter\n"},
        {"a table with digits as separators",
         {"--reference", "digits.table", "target.txt"},
         1,
         "quorvane-cli: digits.table: counted with --ignore-numbers: the text is counted with no "
         "filter\n"},
        {"a reference left empty by the filters",
         {"--reference", "only-the.txt", "--stop-list", "en", "target.txt"},
         1,
         "quorvane-cli: the reference holds no item to compare with\n"},
        {"a text left empty by the filters",
         {"--reference", "reference.txt", "only-the.txt", "--stop-list", "en"},
         1,
         "quorvane-cli: the text holds no item to compare\n"},
        {"a missing reference",
         {"--reference", "missing.txt", "target.txt"},
         1,
         "quorvane-cli: missing.txt: No such file or directory\n"},
        {"no reference", {"target.txt"}, 2, "--keywords requires --reference"},
        {"the Seek List", {"--reference", "reference.txt", "--seek-list", "a.seek"}, 2, "--help"},
        {"a concordance", {"--reference", "reference.txt", "--concordance", "cat"}, 2, "--help"},
        {"columns", {"--reference", "reference.txt", "--columns", "word"}, 2, "--help"},
        {"a partial table", {"--reference", "reference.txt", "--partial"}, 2, "--help"},
        {"standard input twice",
         {"--reference", "-"},
         2,
         "--reference -: standard input is read once: name the text's files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--keywords"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ExpectRefused(Run(arguments, kKeywordTarget), c.status, c.error);
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--reference", "reference.txt", "target.txt"},
          std::vector<std::string>{"--negative", "target.txt"}}) {
        SCOPED_TRACE(arguments.front() + " without --keywords");
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("requires --keywords"), std::string::npos) << result.err;
    }
}

// The published example: an item's counts 0, 0, 1, 2, 5 in five parts of 1,000 items give range
// 3, DP 0.475, DPnorm 0.59375 and Juilland's D 0.4204; the other item fills the parts.
TEST_F(CliTest, DispersionColumnsOverTheFilesOrTheMergedTables) {
    // The 8 occurrences of x fall into equal parts, each expected to hold a fifth. The shares 0,
    // 0, 0.125, 0.25 and 0.625 differ from 0.2 by 0.95 in all, and half of that is DP 0.475.
    // Divided by 1 - 0.2 it gives DPnorm 0.59375, printed as 0.5938.
    const int counts[] = {0, 0, 1, 2, 5};
    std::vector<std::string> files;
    std::vector<std::string> tables;
    for (int part = 0; part < 5; ++part) {
        std::string text;
        // The x's come first and y fills the part up to 1,000 items, so y occurs 5,000 - 8 = 4,992
        // times.
        for (int i = 0; i < 1000; ++i)
            text += i < counts[part] ? "x " : "y ";
        files.push_back("part" + std::to_string(part) + ".txt");
        Write(files.back(), text);
        tables.push_back("part" + std::to_string(part) + ".table");
        Write(tables.back(), Run({"--partial", "--part", std::to_string(part), files.back()}).out);
    }
    // With the English stop list "the" is gone, and the parts hold 1 and 3 items, shares 0.25 and
    // 0.75. Dog is only in the second: DP is (0.25 + 0.25) / 2 = 0.25 and DPnorm 0.25 / 0.75 =
    // 0.3333. Sizes taken before the stop list, 2 and 4, would give other values.
    Write("a.txt", "the cat");
    Write("b.txt", "cat dog dog the");
    const std::string all = "word,frequency,range,dp,dp-norm,juilland-d";
    const std::string example =
        "Word;Frequency;Range;DP;DPnorm;Juilland's D\r\n"
        "y;4992;5;0.0008;0.0010;0.9991\r\n"
        "x;8;3;0.4750;0.5938;0.4204\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string expected;
    };
    // The same columns are asked for twice, once over the files and once over their partial tables
    // with --merge. In both forms the order of the arguments is the order of the parts, and the
    // results must be equal.
    std::vector<std::string> from_files = {"--columns", all};
    from_files.insert(from_files.end(), files.begin(), files.end());
    std::vector<std::string> from_tables = {"--merge", "--columns", all};
    from_tables.insert(from_tables.end(), tables.begin(), tables.end());
    const std::vector<Case> cases = {
        {"five files", from_files, example},
        {"five tables merged", from_tables, example},
        {"parts sized after the stop list, in any order with other columns",
         {"--stop-list", "en", "--columns", "juilland-d,word,rank,dp,range,dp-norm", "a.txt",
          "b.txt"},
         "Juilland's D;Word;Rank;DP;Range;DPnorm\r\n"
         "0.0000;dog;1;0.2500;1;0.3333\r\n"
         "0.5000;cat;2;0.2500;2;0.3333\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.expected);
        EXPECT_EQ(result.err, "");
    }
    // A workbook holds them as numbers.
    std::vector<std::string> tsv = from_files;
    tsv.insert(tsv.end(), {"--format", "tsv"});
    std::vector<std::string> xlsx = from_files;
    xlsx.insert(xlsx.end(), {"--format", "xlsx", "--output", "dispersion.xlsx"});
    EXPECT_EQ(Run(xlsx).status, 0);
    ExpectWorkbookHolds(Path("dispersion.xlsx"), TsvCells(Run(tsv).out), {0});
}

// Counted one part at a time and merged, the files give the list of one run over them: counts,
// spellings (the last occurrence's), phrases and ranks.
TEST_F(CliTest, DispersionCountsThePartsAsOneRunCounts) {
    Write("a.txt", "The cat saw the dog.\nthe END of the cat");
    Write("b.txt", "THE CAT; the end\r\nof it");
    // An empty part in the middle adds no item and no range, and must not disturb the counts or
    // spellings of its neighbours.
    Write("c.txt", "");
    Write("d.txt", "cat the the The");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--phrases", "2"},
          std::vector<std::string>{"--min-length", "3", "--threads", "1", "--chunk-size", "5"}}) {
        SCOPED_TRACE(testing::PrintToString(options));
        std::vector<std::string> plain = options;
        plain.insert(plain.end(), {"a.txt", "b.txt", "c.txt", "d.txt"});
        std::vector<std::string> parts = plain;
        // Asking for the range makes the tool keep the files apart as parts, which the plain run
        // does not. The range is put first so that the loop below can cut it off at the first
        // semicolon.
        parts.insert(parts.begin(), {"--columns", "range,word,frequency,rank"});
        const Result one_run = Run(plain);
        const Result in_parts = Run(parts);
        EXPECT_EQ(in_parts.status, 0) << in_parts.err;
        // Without the range column, line by line.
        std::string without_range;
        std::istringstream lines(in_parts.out);
        // getline takes off the LF but leaves the CR in the line, so adding "\n" restores the CR
        // LF that the plain run prints.
        for (std::string line; std::getline(lines, line);)
            without_range += line.substr(line.find(';') + 1) + "\n";
        EXPECT_EQ(without_range, one_run.out);
    }
}

TEST_F(CliTest, DispersionNeedsSeveralPartsThatHoldItems) {
    Write("a.txt", "the cat");
    Write("b.txt", "the dog");
    Write("empty.txt", "");
    Write("a.table", Run({"--partial", "a.txt"}).out);
    // This table is counted with a filter that a.table lacks, for the case that merges tables
    // counted unlike.
    Write("b.table", Run({"--partial", "--min-length", "3", "b.txt"}).out);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string error;  // the error's line, or a part of a usage error's
    };
    // Too few files or tables is a usage error, status 2, known from the arguments alone. Whether
    // the parts hold items shows only after counting, so that refusal has status 1. Two empty
    // files beside a.txt do not help: three parts are given, but only one holds items.
    const std::vector<Case> cases = {
        {"one file",
         {"--columns", "word,dp", "a.txt"},
         2,
         "--columns dp: dispersion compares the parts of a corpus, and one text is one part: give "
         "two or more FILEs (with --merge, tables), each one part"},
        {"standard input", {"--columns", "range"}, 2, "--columns range: dispersion compares"},
        {"one table",
         {"--merge", "--columns", "juilland-d", "a.table"},
         2,
         "--columns juilland-d: dispersion compares"},
        {"one part that holds items",
         {"--columns", "dp-norm", "a.txt", "empty.txt", "empty.txt"},
         1,
         "quorvane-cli: dispersion needs at least two parts that hold items: the others hold "
         "none after the filters\n"},
        {"one part that holds items after the filters",
         {"--columns", "dp", "--min-length", "4", "a.txt", "b.txt"},
         1,
         "quorvane-cli: dispersion needs at least two parts that hold items: the others hold "
         "none after the filters\n"},
        {"tables counted unlike",
         {"--merge", "--columns", "dp", "a.table", "b.table"},
         1,
         "quorvane-cli: b.table: made with --min-length 3, unlike the tables before it (no "
         "filter)\n"},
        {"a missing file",
         {"--columns", "dp", "a.txt", "missing.txt"},
         1,
         "quorvane-cli: missing.txt: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(Run(c.arguments, "the cat"), c.status, c.error);
    }
}

TEST_F(CliTest, CountsInPartsWithStopListsAndPhrases) {
    Write("a.txt", "The end of the day. The end\nof it all");
    Write("b.txt", "the end of the road; the end of the day");
    // The list of one run over both files is what each way of merging must print: with the stop
    // list applied at the merge, or applied to the tables one by one before it.
    const Result direct = Run({"--phrases", "2", "--stop-list", "en", "a.txt", "b.txt"});
    ASSERT_EQ(direct.status, 0) << direct.err;
    // Commands that must succeed are joined by "&&", so a failure stops the chain and its label is
    // missing from the output. The refused ones are separated by ";" so that each of them runs.
    // The first merge names b.table before a.table: the part numbers, not the arguments, set the
    // order. "<(echo end)" needs bash, which RunScript uses.
    const std::string script =
        "\"$Q\" --partial --part 0 --phrases 2 a.txt > a.table &&\n"
        "\"$Q\" --partial --part 1 --phrases 2 --stop-list en b.txt > b-stopped.table &&\n"
        "\"$Q\" --partial --part 1 --phrases 2 b.txt > b.table &&\n"
        "\"$Q\" --partial --part 1 --phrases 3 b.txt > b3.table &&\n"
        "\"$Q\" --partial --part 1 b.txt > b1.table &&\n"
        "echo merged && \"$Q\" --merge --stop-list en b.table a.table &&\n"
        "echo narrowed && \"$Q\" --merge --partial --stop-list en a.table > a-stopped.table &&\n"
        "\"$Q\" --merge a-stopped.table b-stopped.table &&\n"
        "echo refused && \"$Q\" --merge a.table b-stopped.table;\n"
        "\"$Q\" --merge a.table b3.table;\n"
        "\"$Q\" --merge --phrases 3 a.table;\n"
        "\"$Q\" --merge --seek-list /dev/null b.table;\n"
        "\"$Q\" --merge --seek-list <(echo end) a.table\n";
    Write("x", "");
    const Result result = RunScript(script);
    // Nothing may follow "refused": the five commands after that label print on standard error
    // alone.
    const std::string merged = "merged\n" + direct.out + "narrowed\n" + direct.out + "refused\n";
    EXPECT_EQ(result.out, merged);
    // The header line records the filters a table was made with, and later merges compare that
    // record. The stop list appears there in a form the test does not fix, so only the text before
    // it is looked for.
    const std::string stop_digest = ReadFile(Path("b-stopped.table")).substr(0, 200);
    EXPECT_NE(stop_digest.find("filters=--phrases 2 --stop-list "), std::string::npos)
        << stop_digest;
    EXPECT_NE(result.err.find("quorvane-cli: b-stopped.table: line 1: made with --phrases 2 "
                              "--stop-list "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(", unlike the tables before it (--phrases 2)"), std::string::npos);
    EXPECT_NE(result.err.find("quorvane-cli: b3.table: line 1: made with --phrases 3, unlike the "
                              "tables before it (--phrases 2)"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("quorvane-cli: a.table: a table of phrases of 2 words, not of "
                              "phrases of 3 words"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("quorvane-cli: a.table: counted with --phrases 2: the Seek List "
                              "needs tables counted without filters"),
              std::string::npos)
        << result.err;
}

TEST_F(CliTest, CountsSeveralFilesAsOneTextWithALineBreakBetween) {
    // Neither file ends in a line break, so the separation has to come from the tool.
    Write("a.txt", "apple pear");
    Write("b.txt", "plum apple");
    Result result = Run({"a.txt", "b.txt"});
    EXPECT_EQ(result.status, 0);
    // "pearplum" would mean the files ran together.
    EXPECT_EQ(result.out, "Word;Frequency;Rank\r\napple;2;1\r\nplum;1;2\r\npear;1;3\r\n");

    // Standard input takes its place in the row of files where "-" stands, and its "pear" is added
    // to the one from a.txt.
    Result with_stdin = Run({"a.txt", "-"}, "pear");
    EXPECT_EQ(with_stdin.out, "Word;Frequency;Rank\r\npear;2;1\r\napple;1;2\r\n");
}

TEST_F(CliTest, OutputFileHoldsExactlyWhatStandardOutputWould) {
    // The output file exists beforehand, so a run that appended to it or left old bytes behind
    // would fail the comparison.
    Write("old.csv", "earlier content");
    Result result = Run({"--output", "old.csv"}, kExample);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(Path("old.csv")), Run({}, kExample).out);
}

TEST_F(CliTest, ReportsEachProblemAsOneLineWithTheFileAndTheReasonAndStatusOne) {
    // 0xE9 is byte 3 of "caf\xE9", counting from 0. The offset is reported within the file that
    // holds the byte: good.txt before it adds nothing.
    Write("latin1.txt", "caf\xE9 au lait");
    Write("good.txt", "fine words");
    // The length 10 takes in the NUL and what follows. The NUL ends the text right after 0xC3,
    // which opens a two-byte sequence, so the error points at that byte, offset 4.
    Write("cut.txt", std::string("abc \xC3\0 def", 10));
    Write("empty.seek", "");
    Write("plain", "a plain file, not a folder");
    fs::create_directory(Path("folder"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string expected_error;
    };
    // The two cases with latin1.txt and missing.txt in either order show that the order of the
    // arguments decides which error is reported, even if a later input fails sooner. On standard
    // input the two accented letters take two bytes each, which puts the stray 0xC3 at byte 6.
    const std::vector<Case> cases = {
        {"missing file",
         {"good.txt", "missing.txt"},
         "",
         "quorvane-cli: missing.txt: No such file or directory\n"},
        {"folder as input", {"folder"}, "", "quorvane-cli: folder: Is a directory\n"},
        {"not UTF-8: the offset of the first bad byte in that file",
         {"good.txt", "latin1.txt"},
         "",
         "quorvane-cli: latin1.txt: invalid UTF-8 at byte 3\n"},
        {"a sequence cut short by the NUL that ends the text",
         {"cut.txt"},
         "",
         "quorvane-cli: cut.txt: invalid UTF-8 at byte 4\n"},
        {"not UTF-8 on standard input",
         {"good.txt", "-"},
         "ok \xFF",
         "quorvane-cli: standard input: invalid UTF-8 at byte 3\n"},
        {"not UTF-8 on standard input, no file named",
         {},
         "\xC3\xA9t\xC3\xA9 \xC3",
         "quorvane-cli: standard input: invalid UTF-8 at byte 6\n"},
        {"the first failing input in order: not UTF-8, then missing",
         {"latin1.txt", "missing.txt"},
         "",
         "quorvane-cli: latin1.txt: invalid UTF-8 at byte 3\n"},
        {"the first failing input in order: missing, then not UTF-8",
         {"missing.txt", "latin1.txt"},
         "",
         "quorvane-cli: missing.txt: No such file or directory\n"},
        {"missing seek list",
         {"--seek-list", "none.seek", "good.txt"},
         "",
         "quorvane-cli: none.seek: No such file or directory\n"},
        {"empty seek list",
         {"--seek-list", "empty.seek", "good.txt"},
         "",
         "quorvane-cli: empty.seek: \"Seek List\" is empty\n"},
        {"output through a plain file",
         {"--output", "plain/out.csv", "good.txt"},
         "",
         "quorvane-cli: plain/out.csv: Not a directory\n"},
        {"output into a missing folder",
         {"-o", "missing/out.csv", "good.txt"},
         "",
         "quorvane-cli: missing/out.csv: No such file or directory\n"},
        {"output onto a folder",
         {"-o", "folder", "good.txt"},
         "",
         "quorvane-cli: folder: Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result result = Run(c.arguments, c.input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.expected_error);
        EXPECT_EQ(result.out, "");
    }
    // Naming a folder as the output must not leave a file inside it either.
    EXPECT_TRUE(fs::is_empty(Path("folder")));
}

TEST_F(CliTest, ReadsNothingAfterTheFirstNul) {
    // Bytes after the NUL need not be UTF-8: they are never read.
    Write("nul.txt", std::string("one two one\0three \xFF\xFE", 19));
    // The same list is expected from the file and from standard input. Both texts have invalid
    // bytes after the NUL, and their lengths are passed explicitly, since a bare literal would end
    // at the NUL.
    const std::string expected = "Word;Frequency;Rank\r\none;2;1\r\ntwo;1;2\r\n";
    Result file = Run({"nul.txt"});
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, expected);
    Result standard_input = Run({}, std::string("one two one\0\xFF", 13));
    EXPECT_EQ(standard_input.status, 0) << standard_input.err;
    EXPECT_EQ(standard_input.out, expected);
    // An endless input that begins with a NUL ends at once.
    Result zeros = Run({"/dev/zero"});
    EXPECT_EQ(zeros.status, 0) << zeros.err;
    EXPECT_EQ(zeros.out, "Word;Frequency;Rank\r\n");
}

TEST_F(CliTest, OutputIsTheSameForAnyNumberOfThreadsAndChunkSize) {
    // Case variants of one word far apart, long words, multi-byte letters and CR LF, in several
    // files: chunks end everywhere with small chunk sizes.
    std::string text;
    // Step 0 writes "The", step 11 "THE" with a line break, and most others "the", so which
    // spelling comes last depends on keeping the chunks in order. The long words have 40 to 52
    // letters, all 'L' or all 'l': those of equal length are one word and also take the last
    // spelling. The two-byte letters give small chunks characters to cut through.
    for (int i = 0; i < 3000; ++i) {
        text += i % 7 == 0 ? "The " : i % 11 == 0 ? "THE\r\n" : "the ";
        text += "w" + std::to_string(i % 97) + (i % 5 == 0 ? "\xC3\xA9t\xC3\xA9, " : " ");
        if (i % 101 == 0)
            text += std::string(40 + i % 13, i % 2 ? 'L' : 'l') + " ";
    }
    Write("a.txt", text);
    // The second file repeats the start of the first, so most of its words must join entries that
    // the first file made.
    Write("b.txt", text.substr(0, 10007));
    const Result one = Run({"--threads", "1", "a.txt", "b.txt", "--format", "tsv"});
    ASSERT_EQ(one.status, 0) << one.err;
    // Guards against comparing tables that are trivially small.
    EXPECT_GT(std::count(one.out.begin(), one.out.end(), '\n'), 100);
    // Chunk sizes 1 and 17 are far below the length of the long words, so a word may stretch over
    // several chunks and has to be put together again. The sizes are tried with two threads, where
    // neighbouring pieces may be counted at the same time.
    const std::vector<std::vector<std::string>> tunings = {{"--threads", "2"},
                                                           {"--threads", "3"},
                                                           {"--threads", "2", "--chunk-size", "1"},
                                                           {"--threads", "2", "--chunk-size", "17"},
                                                           {"--chunk-size", "4096"}};
    for (std::vector<std::string> arguments : tunings) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        arguments.insert(arguments.end(), {"a.txt", "b.txt", "--format", "tsv"});
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        // The outputs are compared inside EXPECT_TRUE and only the first 300 characters are
        // printed; EXPECT_EQ would print both tables in full when they differ.
        EXPECT_TRUE(result.out == one.out) << result.out.substr(0, 300);
    }
    // Phrases and stop lists: a chunk's edge inside a line loses or doubles no phrase.
    for (const std::vector<std::string>& items :
         {std::vector<std::string>{"--phrases", "2", "--stop-list", "en"},
          std::vector<std::string>{"--phrases", "5"}}) {
        // The expected phrases come from one thread with the default chunk size. Five words is the
        // longest phrase the tool accepts, so it reaches furthest across a chunk's edge.
        std::vector<std::string> base = items;
        base.insert(base.end(), {"--threads", "1", "a.txt", "b.txt"});
        const Result phrases = Run(base);
        ASSERT_EQ(phrases.status, 0) << phrases.err;
        EXPECT_GT(std::count(phrases.out.begin(), phrases.out.end(), '\n'), 30);
        for (std::vector<std::string> arguments : tunings) {
            SCOPED_TRACE(testing::PrintToString(arguments));
            arguments.insert(arguments.end(), items.begin(), items.end());
            arguments.insert(arguments.end(), {"a.txt", "b.txt"});
            const Result result = Run(arguments);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(result.out == phrases.out) << result.out.substr(0, 300);
        }
    }
}

TEST_F(CliTest, FailedRunLeavesAnExistingOutputFileIntact) {
    // The missing input is found after the output was named, so a tool that truncated its output
    // file at the start would lose these bytes.
    Write("result.csv", "keep me");
    Result result = Run({"--output", "result.csv", "missing.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFile(Path("result.csv")), "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("")), fs::directory_iterator()), 4)
        << "only result.csv and the harness's .in, .out and .err";
}

TEST_F(CliTest, RejectsBadUsageWithStatusTwo) {
    // The files a.seek and a.txt are never made in this test. Status 2 instead of 1 therefore also
    // shows that the options are judged before a file is opened.
    const std::vector<std::vector<std::string>> cases = {
        {"--unknown"},
        {"--format", "xml"},
        {"--format", "1"},  // a format's number inside the program is no format name
        {"--min-length", "two"},
        {"--exact-length", "3", "--min-length", "2"},
        {"--seek-list", "a.seek", "--require-vowel"},
        {"--output"},
        {"-o"},
        {"--threads", "0"},
        {"--threads", "many"},
        {"--part", "1", "a.txt"},                              // a part number without --partial
        {"--partial", "--part", "3", "--partial=0", "a.txt"},  // ... turned off again
        {"--partial", "--part", "16777216"},                   // past the last part number
        {"--partial", "--part", "-1"},
        {"--merge", "--partial", "--part", "2"},  // a merged table belongs to no one part
        {"--partial", "--seek-list", "a.seek"},   // the Seek List applies at the merge
        {"--partial", "--format", "tsv"},
        {"--format", "xlsx", "--partial", "--output", "t.xlsx"},
        {"--phrases", "0"},
        {"--phrases", "6"},
        {"--phrases", "two"},
        {"--seek-list", "a.seek", "--phrases", "2"},  // the Seek List is one of words
        {"--seek-list", "a.seek", "--stop-list", "en"},
        {"--stop-list"},
        {"--columns", "word,bogus"},
        {"--columns", "word,word"},
        {"--columns", ""},
        {"--columns", "word,"},
        {"--partial", "--columns", "word"},  // a partial table has its own columns
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        Result result = Run(arguments, kExample);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // "--help" stands in the hint that ends a usage error, so finding it tells such an error
        // from one about a file.
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    }
}

TEST_F(CliTest, AnswersVersionAndHelp) {
    EXPECT_EQ(Run({"--version"}).out, "Quorvane 2.0.0\n");
    Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--seek-list"), std::string::npos);
    EXPECT_NE(help.out.find("--threads"), std::string::npos);
    for (const char* option :
         {"--partial", "--merge", "--part", "--stop-list", "--stop-lists", "--phrases", "--columns",
          "--concordance", "--context", "--keywords", "--reference", "--negative", "xlsx"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(CliTest, LargeInputKeepsProgressOffStandardOutput) {
    // A line has 24 bytes and is added whole, so the size divided by 24 is the number of lines:
    // that is how often beta and gamma occur. Alpha is there twice a line, hence the division by
    // 12. Gamma ranks above beta by the reverse alphabetical order of ties.
    std::string text;
    while (text.size() < (9u << 20))
        text += "alpha beta gamma alpha\r\n";
    Result result = Run({"--format", "tsv"}, text);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Word\tFrequency\tRank\r\nalpha\t" + std::to_string(text.size() / 12) +
                              "\t1\r\ngamma\t" + std::to_string(text.size() / 24) +
                              "\t2\r\nbeta\t" + std::to_string(text.size() / 24) + "\t3\r\n");
    // Standard error is a file, no terminal: no progress.
    EXPECT_EQ(result.err, "");
}

// A large text and the tool's tsv output for it.
struct LargeText {
    std::string text;
    std::string tsv;
};

// A text of at least `bytes` bytes that goes through the words "w0" to "w<vocabulary - 1>" a
// whole number of times, and the tool's tsv output for it: every word as often, ties in reverse
// alphabetical order.
LargeText CycledText(std::size_t vocabulary, std::size_t bytes) {
    // `cycle` holds each word once, with a line break after each sixteenth, and is added whole
    // until the text is long enough. `times` is then the frequency of every word.
    std::vector<std::string> words;
    std::string cycle;
    for (std::size_t i = 0; i < vocabulary; ++i) {
        words.push_back("w" + std::to_string(i));
        cycle += words.back() + (i % 16 == 15 ? "\r\n" : " ");
    }
    LargeText cycled;
    std::size_t times = 0;
    for (; cycled.text.size() < bytes; ++times)
        cycled.text += cycle;
    // The tool's order of ties is a plain descending sort here, since the words are lower-case
    // ASCII: w9 comes before w89, and w1 before w0. Ranks count on through the ties.
    std::sort(words.begin(), words.end(), std::greater<>());
    cycled.tsv = "Word\tFrequency\tRank\r\n";
    for (std::size_t i = 0; i < words.size(); ++i)
        cycled.tsv +=
            words[i] + "\t" + std::to_string(times) + "\t" + std::to_string(i + 1) + "\r\n";
    return cycled;
}

// The percentage of one progress report "Counting words: NN%" (NN as printf's "%2u" writes
// it), or -1 for any other text.
int ProgressPercentage(std::string_view report) {
    // The length check leaves exactly two characters for the number and one for '%'. " 5%" gives 5
    // and "42%" gives 42, while "05%" gives -1, since printf pads with a space, and "100%" is too
    // long.
    constexpr std::string_view kLabel = "Counting words: ";
    if (report.size() != kLabel.size() + 3 || !report.starts_with(kLabel) || !report.ends_with('%'))
        return -1;
    const char tens = report[kLabel.size()];
    const char ones = report[kLabel.size() + 1];
    if ((tens != ' ' && (tens < '1' || tens > '9')) || ones < '0' || ones > '9')
        return -1;
    return (tens == ' ' ? 0 : tens - '0') * 10 + (ones - '0');
}

TEST_F(CliTest, LargeInputShowsProgressOnATerminal) {
    // Progress shows every 100 ms of counting: the text keeps the tool counting for several
    // times that. An optimised build counts a few words over and over too fast for that, so it
    // gets a text of a million different words.
#ifdef NDEBUG
    const LargeText large = CycledText(1'200'000, 9u << 20);
#else
    const LargeText large = CycledText(1000, 9u << 20);
#endif
    // The words arrive in a file and leave in a file; only standard error is a terminal here, and
    // that alone must turn the progress on.
    Result result = RunOnTerminal({"--format", "tsv"}, large.text);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out == large.tsv)
        << "standard output differs from the expected " << large.tsv.size()
        << " bytes: " << result.out.substr(0, 200);

    // "Counting words: NN%" at the start of the line, again and again with a percentage that
    // never goes down, and at the end the line blanked out for the shell's prompt.
    const std::string blank_line = "\r                     \r";
    // This has to be an ASSERT: the next line subtracts the length of blank_line, which would wrap
    // around if the output were shorter.
    ASSERT_TRUE(result.err.ends_with(blank_line)) << testing::PrintToString(result.err);
    const std::string shown = result.err.substr(0, result.err.size() - blank_line.size());
    ASSERT_FALSE(shown.empty()) << "no progress shown";
    ASSERT_EQ(shown.front(), '\r') << testing::PrintToString(result.err);
    std::vector<int> percentages;
    // A carriage return comes before each report. Skipping the first one makes each piece that
    // getline returns a full report; otherwise the first piece would be empty and count as
    // malformed.
    std::istringstream reports(shown.substr(1));
    std::string report;
    while (std::getline(reports, report, '\r')) {
        const int percentage = ProgressPercentage(report);
        ASSERT_GE(percentage, 0) << testing::PrintToString(report);
        percentages.push_back(percentage);
    }
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()))
        << testing::PrintToString(percentages);
    // The reports stay at two digits: 100 is never shown, the line is blanked instead.
    EXPECT_LE(percentages.back(), 99);
}

TEST_F(CliTest, SmallInputShowsNoProgressOnATerminal) {
    // The terminal must receive nothing at all, not even the blank line that clears a progress
    // report which was never shown.
    Result result = RunOnTerminal({}, kExample);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "Word;Frequency;Rank\r\nTHE;3;1\r\nsaw;1;2\r\nEND;1;3\r\ndog;1;4\r\ncat;1;5\r\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CliTest, OutputOptionNamesAFileOrStandardOutput) {
    Write("book.txt", kExample);
    const std::string expected = Run({}, kExample).out;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool to_standard_output;
    };
    const std::vector<Case> cases = {
        {"--output FILE", {"--output", "out.csv", "book.txt"}, false},
        {"--output=FILE", {"--output=out.csv", "book.txt"}, false},
        {"-o FILE", {"-o", "out.csv", "book.txt"}, false},
        {"-o -", {"-o", "-", "book.txt"}, true},
        {"--output -", {"--output", "-", "book.txt"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name. Removing the file first makes its presence afterwards
        // speak for the current case alone.
        fs::remove(Path("out.csv"));
        Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, c.to_standard_output ? expected : "");
        EXPECT_EQ(fs::exists(Path("out.csv")), !c.to_standard_output);
        if (!c.to_standard_output) {
            EXPECT_EQ(ReadFile(Path("out.csv")), expected);
        }
    }
    // Two cases passed "-" as the output, which must not have been taken as a file name.
    EXPECT_FALSE(fs::exists(Path("-")));
}

// Names each instance of a table test after its case: letters and digits, "_" for the rest.
struct CaseName {
    // GoogleTest accepts only letters, digits and underscores in such a name, and the names in a
    // suite must differ. "a new file in an open folder" becomes "a_new_file_in_an_open_folder", so
    // two cases may not differ in punctuation alone.
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& instance) const {
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        for (const char c : std::string(instance.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

// What an ordinary user may do with files of their own and of root's in a folder open to all.
struct PermissionCase {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> make;  // makes `file` before the run, if at all
    std::string error;                          // "" for success
};
// GoogleTest finds this function by its name and argument. Without it the struct, which has no
// stream operator, would be printed as raw bytes.
void PrintTo(const PermissionCase& c, std::ostream* out) {
    *out << c.name;
}

class CliPermissionTest : public CliTest, public testing::WithParamInterface<PermissionCase> {};

TEST_P(CliPermissionTest, AnOrdinaryUserIsRefusedAnOutputTheyMayNotWrite) {
    const PermissionCase& c = GetParam();
    // The folder is opened so that a refusal can come only from the file or the subfolder that the
    // case makes, and so that the ordinary user can create the new file of the last case.
    OpenFolderToEveryone();
    Write("book.txt", kExample);
    const fs::path file = Path(c.file);
    if (c.make)
        c.make(file);
    // Read before the run: after a refusal the file must still hold these bytes. A case whose file
    // does not exist starts from "".
    const std::string before = fs::exists(file) ? ReadFile(file) : "";

    Result result = RunAsOrdinaryUser({"--output", c.file, "book.txt"});

    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.status, c.error.empty() ? 0 : 1);
    EXPECT_EQ(result.out, "");
    if (c.error.empty()) {
        EXPECT_EQ(ReadFile(file), Run({"book.txt"}).out);
    } else if (fs::exists(file)) {
        EXPECT_EQ(ReadFile(file), before);
    }
    // The search goes through subfolders as well, as a temporary file would be expected beside its
    // target, which is in "closed" for one case. A refused run must clean up as well as a
    // successful one.
    for (const auto& entry : fs::recursive_directory_iterator(Path("")))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".quorvane")) << entry.path();
}

// The open folder has no sticky bit, so its mode alone would let an ordinary user put a new file
// in the place of root's. The first two cases expect a refusal all the same: the permissions of
// the file itself decide. The mode of "closed" is set explicitly, so that the umask has no say in
// it.
const std::vector<PermissionCase> kPermissionCases = {
    {"a read-only file of root's", "root.csv",
     [](const fs::path& f) {
         WriteFile(f, "root's results");
         fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     "quorvane-cli: root.csv: Permission denied\n"},
    {"a file of root's that others may read", "root.csv",
     [](const fs::path& f) { WriteFile(f, "root's results"); },
     "quorvane-cli: root.csv: Permission denied\n"},
    {"a new file in a folder of root's", "closed/new.csv",
     [](const fs::path& f) {
         fs::create_directory(f.parent_path());
         fs::permissions(f.parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
     },
     "quorvane-cli: closed/new.csv: Permission denied\n"},
    {"a new file in an open folder", "new.csv", nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(CliTest, CliPermissionTest, testing::ValuesIn(kPermissionCases),
                         CaseName());

TEST_F(CliTest, OutputThroughASymbolicLinkReplacesTheFileItLeadsTo) {
    Write("book.txt", kExample);
    fs::create_directory(Path("kept"));
    Write("kept/results.csv", "earlier results");
    // The link's target is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("kept/results.csv", Path("results.csv"));

    Result result = Run({"--output", "results.csv", "book.txt"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadFile(Path("kept/results.csv")), Run({"book.txt"}).out);
    // Writing a new file and renaming it over the given name would have replaced the link with a
    // plain file and left kept/results.csv as it was. The checks around this line rule out both.
    EXPECT_TRUE(fs::is_symlink(Path("results.csv")));
    EXPECT_EQ(fs::read_symlink(Path("results.csv")), "kept/results.csv");
}

TEST_F(CliTest, OutputIntoAFifoGoesToItsReader) {
    // Output larger than a pipe holds: the tool writes while the reader reads.
    const LargeText large = CycledText(20000, 200000);
    Write("book.txt", large.text);
    ASSERT_EQ(::mkfifo(Path("results.fifo").c_str(), 0644), 0);
    // The reader is started before the tool, because opening a FIFO for writing waits until
    // somebody has opened it for reading.
    FifoReader reader(Path("results.fifo"));

    Result result = Run({"--format", "tsv", "--output", "results.fifo", "book.txt"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string& received = reader.Finish();
    EXPECT_TRUE(received == large.tsv)
        << "received " << received.size() << " of " << large.tsv.size() << " bytes";
    // The FIFO must still be there: a tool that replaced its output by renaming would have left a
    // regular file under this name, and the reader without data.
    EXPECT_TRUE(fs::is_fifo(Path("results.fifo")));
}

TEST_F(CliTest, DevNullAndDevStdoutStayWhatTheyAre) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a private /dev";
    Write("book.txt", kExample);
    // This text's table is much larger than a pipe can hold, so the tool is still writing when
    // head has taken its four bytes and gone.
    Write("big.txt", CycledText(200000, 2u << 20).text);
    Write("log.txt", "earlier line\n");
    // A private mount namespace with a /dev of its own: the real /dev/null is never at risk.
    const Result result = RunScript(R"(
unshare -m bash -c '
mount -t tmpfs quorvane-dev /dev || exit 99
mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/urandom c 1 9 || exit 99
ln -s /proc/self/fd /dev/fd && ln -s /proc/self/fd/1 /dev/stdout || exit 99
"$Q" --output /dev/null book.txt > null.out 2>&1; echo "null: $?"
"$Q" --output /dev/stdout book.txt > stdout.out 2> stdout.err; echo "stdout: $?"
"$Q" --output /dev/stdout book.txt >> log.txt 2>> stdout.err; echo "appended: $?"
"$Q" --output /dev/stdout book.txt 2>> stdout.err | cat > piped.out; echo "piped: $?"
(trap "" PIPE; "$Q" --output /dev/stdout big.txt 2>> stdout.err | head -c 4 > /dev/null
 echo "closed: ${PIPESTATUS[0]}")
test -c /dev/null && echo "/dev/null is a character device"
test -L /dev/stdout && echo "/dev/stdout is a link"
ls -A /dev
'
)");
    // The script leaves with 99 when it could not mount or fill its own /dev; there is then
    // nothing to test, which is no failure.
    if (result.status == 99)
        GTEST_SKIP() << "no private mount namespace here: " << result.err;
    // "closed: 141" is 128 + 13, the end by SIGPIPE, expected although the subshell ignores that
    // signal. The listing of /dev holds just the four entries that the script made, so neither run
    // left a temporary file there or replaced a device or link.
    EXPECT_EQ(result.out,
              "null: 0\nstdout: 0\nappended: 0\npiped: 0\nclosed: 141\n"
              "/dev/null is a character device\n"
              "/dev/stdout is a link\nfd\nnull\nstdout\nurandom\n");
    EXPECT_EQ(ReadFile(Path("null.out")), "");
    EXPECT_EQ(ReadFile(Path("stdout.err")), "");
    const std::string expected = Run({"book.txt"}).out;
    EXPECT_EQ(ReadFile(Path("stdout.out")), expected);
    EXPECT_EQ(ReadFile(Path("piped.out")), expected);
    // The earlier line is still there because the shell opened log.txt for appending and the tool
    // wrote through that open file. Opening it anew through /dev/stdout with truncation would have
    // erased the line.
    EXPECT_EQ(ReadFile(Path("log.txt")), "earlier line\n" + expected);
}

TEST_F(CliTest, AClosedPipeEndsTheToolQuietly) {
    // Output of some megabytes, far more than a pipe holds.
    Write("book.txt", CycledText(200000, 2u << 20).text);
    struct Case {
        const char* name;
        std::string script;
    };
    // Status 141 is 128 + SIGPIPE: the tool ends as cat does when its reader goes away. With
    // -o /dev/stdout: DevNullAndDevStdoutStayWhatTheyAre.
    const std::vector<Case> cases = {
        {"standard output", R"("$Q" book.txt | head -c 10; echo " ${PIPESTATUS[0]}")"},
        {"-o -", R"("$Q" -o - book.txt | head -c 10; echo " ${PIPESTATUS[0]}")"},
        {"SIGPIPE ignored",
         R"(trap '' PIPE; "$Q" book.txt | head -c 10; echo " ${PIPESTATUS[0]}")"},
    };
    // bash's PIPESTATUS[0] is the status of the tool and not of head. In the last case the shell
    // ignores SIGPIPE and the tool inherits that, yet the same end is expected, with no message
    // about the failed write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = RunScript(c.script);
        // "Word;Frequ" is the ten bytes that head let through; the status follows after a space.
        EXPECT_EQ(result.out, "Word;Frequ 141\n");
        EXPECT_EQ(result.err, "");
    }
}

// The options of a filter, as a user gives them.
std::vector<std::string> FilterArguments(std::optional<std::int64_t> min,
                                         std::optional<std::int64_t> max, bool vowel) {
    // A limit that is not set adds no option at all, which is different from passing 0.
    std::vector<std::string> arguments;
    if (min)
        arguments.insert(arguments.end(), {"--min-length", std::to_string(*min)});
    if (max)
        arguments.insert(arguments.end(), {"--max-length", std::to_string(*max)});
    if (vowel)
        arguments.push_back("--require-vowel");
    return arguments;
}

std::optional<std::int64_t> MaybeLength(quorvane::test::TextMaker& maker) {
    if (maker.Below(3) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(maker.Below(12));
}

// The first list is taken by value and extended, so the caller's list stays as it was and calls
// can be nested.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Random texts cut into random parts, each part counted with --partial --part N, the tables
// merged by random trees of --merge --partial (files, or tables joined on standard input) and
// ranked by --merge: the output is that of one run over the parts in part order, byte for byte.
// Filters are given when counting, when merging, or both; or a Seek List at the end.
TEST_F(CliTest, PartsMergedByRandomTreesPrintWhatOneRunOverThePartsPrints) {
    quorvane::test::TextMaker maker(2026);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string text = maker.Text(maker.Below(3000));
        // Parts cut between characters, some of them empty.
        std::vector<std::size_t> cuts{0, text.size()};
        // Random cuts are added to the two ends of the text. Equal cuts are kept and make empty
        // parts.
        for (std::size_t n = maker.Below(7); n > 0; --n) {
            std::size_t at = maker.Below(text.size() + 1);
            // Bytes of the form 10xxxxxx continue a character. For "\xC3\xA9" a cut in front of A9
            // moves on behind it, since each part is counted as a text of its own and half a
            // character would be invalid UTF-8.
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                ++at;
            cuts.push_back(at);
        }
        std::sort(cuts.begin(), cuts.end());
        std::vector<std::string> parts;
        // Neighbouring cuts enclose one part, so n cuts give n - 1 parts, and joined in order they
        // are the text again.
        for (std::size_t p = 0; p + 1 < cuts.size(); ++p) {
            parts.push_back("part" + std::to_string(p) + ".txt");
            Write(parts.back(), text.substr(cuts[p], cuts[p + 1] - cuts[p]));
        }

        std::vector<std::string> counting;
        std::vector<std::string> merging;
        std::vector<std::string> whole;
        if (maker.Below(4) == 0) {
            const std::vector<std::string> items = maker.SeekList();
            std::string seek;
            for (const std::string& item : items)
                seek += item + "\r\n";
            Write("words.seek", seek);
            // A Seek List is given to the final merge and to the one run only. `counting` stays
            // empty because the tool refuses it for tables counted with filters.
            merging = whole = {"--seek-list", "words.seek"};
        } else {
            const bool ignore_numbers = maker.Below(3) == 0;
            const auto count_min = MaybeLength(maker);
            const auto count_max = MaybeLength(maker);
            const bool count_vowel = maker.Below(4) == 0;
            const auto merge_min = MaybeLength(maker);
            const auto merge_max = MaybeLength(maker);
            const bool merge_vowel = maker.Below(4) == 0;
            counting = FilterArguments(count_min, count_max, count_vowel);
            merging = FilterArguments(merge_min, merge_max, merge_vowel);
            // One run keeps what both keep.
            auto both = [](auto a, auto b, auto pick) { return a && b ? pick(*a, *b) : a ? a : b; };
            // Filters given in two steps act like one that demands both: the larger minimum, the
            // smaller maximum and a vowel if either asks for it. Minimum 3 when counting and 5
            // when merging make 5; a limit given once stands as it is.
            whole = FilterArguments(
                both(count_min, merge_min, [](auto x, auto y) { return std::max(x, y); }),
                both(count_max, merge_max, [](auto x, auto y) { return std::min(x, y); }),
                count_vowel || merge_vowel);
            // This option changes how the text is split into words, so it cannot be added at the
            // merge; it must be there when the parts are counted. Repeating it at the merge is
            // allowed and changes nothing.
            if (ignore_numbers) {
                counting.push_back("--ignore-numbers");
                whole.push_back("--ignore-numbers");
                if (maker.Below(2) == 0)
                    merging.push_back("--ignore-numbers");
            }
        }
        const std::vector<std::string> format = {"--format", maker.Below(2) ? "csv" : "tsv"};

        // Part numbers rise with gaps.
        std::vector<std::string> tables;
        // The parts must be merged in the order of their numbers, which rise with p but are
        // neither consecutive nor start at 0.
        std::uint64_t number = maker.Below(100);
        for (std::size_t p = 0; p < parts.size(); ++p, number += 1 + maker.Below(1000)) {
            tables.push_back("t" + std::to_string(p));
            const Result counted = Run(Joined(
                {"--partial", "--part", std::to_string(number), parts[p], "-o", tables.back()},
                counting));
            ASSERT_EQ(counted.status, 0) << counted.err;
        }
        // Each round takes two or three tables and puts one back, so the number falls until one is
        // left. A single part skips the loop and goes straight to the final merge.
        for (int merges = 0; tables.size() > 1; ++merges) {
            // After the shuffle, tables that were not neighbours in the text get merged together.
            // The result can only be right if a table remembers the part and place of each
            // spelling.
            std::shuffle(tables.begin(), tables.end(), maker.Random());
            const std::size_t group = std::min<std::size_t>(tables.size(), 2 + maker.Below(2));
            std::vector<std::string> inputs(tables.end() - static_cast<std::ptrdiff_t>(group),
                                            tables.end());
            tables.resize(tables.size() - group);
            // The result has a name of its own, so a merge never writes to a table that it is
            // reading.
            tables.push_back("m" + std::to_string(merges));
            Result merged;
            if (maker.Below(3) == 0) {
                std::string names;
                for (const std::string& input : inputs)
                    names += " " + input;
                merged =
                    RunScript("cat" + names + " | \"$Q\" --merge --partial - > " + tables.back());
            } else {
                merged = Run(Joined({"--merge", "--partial", "-o", tables.back()}, inputs));
            }
            ASSERT_EQ(merged.status, 0) << merged.err;
        }
        const Result merged = Run(Joined(Joined({"--merge", tables.front()}, merging), format));
        // The parts are passed as separate files in part order, not as the uncut text: the tool
        // puts a line break between files, just as the parts are apart in the tables.
        const Result one_run = Run(Joined(Joined(parts, whole), format));
        ASSERT_EQ(one_run.status, 0) << one_run.err;
        EXPECT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(merged.out, one_run.out);
    }
}

TEST_F(CliTest, PartialTablesRecordThePartThePositionsAndTheFilters) {
    Write("a.txt", "The cat. THE");
    Write("b.txt", "Dog the 42");
    // Two files in one run form one part, here number 7. "42" has two bytes and falls to
    // --min-length 3.
    const Result table = Run({"--partial", "--part", "7", "--min-length", "3", "a.txt", "b.txt"});
    EXPECT_EQ(table.status, 0) << table.err;
    // b.txt follows a.txt and one line break: its first byte is byte 13 of the part.
    EXPECT_EQ(table.out,
              "#quorvane-partial-table\tversion=1\tfilters=--min-length 3\n"
              "cat\t1\t7\t4\tcat\n"
              "dog\t1\t7\t13\tDog\n"
              "the\t3\t7\t17\tthe\n");
    // --exact-length 2 is recorded as a minimum and a maximum of 2, so tables made in either way
    // count as alike. Without --part the number is 0.
    const Result exact = Run({"--partial", "--exact-length", "2", "--ignore-numbers"}, "ab 12");
    EXPECT_EQ(exact.out,
              "#quorvane-partial-table\tversion=1\tfilters=--ignore-numbers --min-length 2 "
              "--max-length 2\n"
              "ab\t1\t0\t0\tab\n");
}

// Each refusal: one line naming the table (and the line where one is at fault), status 1, no
// output.
TEST_F(CliTest, MergeRefusesTablesCountedUnlikeOrMalformedNamingTheFileAndTheLine) {
    Write("a.txt", "apple pear 7up");
    ASSERT_EQ(Run({"--partial", "a.txt", "-o", "plain"}).status, 0);
    ASSERT_EQ(Run({"--partial", "--part", "1", "--require-vowel", "a.txt", "-o", "vowel"}).status,
              0);
    ASSERT_EQ(Run({"--partial", "--part", "2", "--ignore-numbers", "a.txt", "-o", "digits"}).status,
              0);
    // A copy that differs from a valid table in the version alone, so the refusal can have no
    // other reason.
    std::string later = ReadFile(Path("plain"));
    later.replace(later.find("version=1"), 9, "version=2");
    Write("later", later);
    Write("broken", ReadFile(Path("plain")) + "plum\t1\t5\n");
    Write("words.seek", "pear\r\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--merge", "plain", "vowel"},
         "",
         "quorvane-cli: vowel: line 1: made with --require-vowel, unlike the tables before it "
         "(no filters): tables to merge must be counted alike\n"},
        {{"--merge", "--partial", "digits", "plain"},
         "",
         "quorvane-cli: plain: line 1: made with no filters, unlike the tables before it "
         "(--ignore-numbers): tables to merge must be counted alike\n"},
        {{"--merge", "later"},
         "",
         "quorvane-cli: later: line 1: format version 2; this program reads version 1\n"},
        {{"--merge", "broken"},
         "",
         "quorvane-cli: broken: line 5: 3 fields; a line holds 5: word, count, part, byte "
         "offset, spelling, separated by TAB\n"},
        {{"--merge", "-"},
         "apple\t1\t0\t0\tApple\n",
         "quorvane-cli: standard input: no header line: not a table of quorvane-cli --partial\n"},
        {{"--merge", "plain", "plain"},
         "",
         "quorvane-cli: plain: line 2: the occurrence at part 0, byte 11 is in the merge already "
         "(a part merged twice?)\n"},
        {{"--merge", "--ignore-numbers", "plain"},
         "",
         "quorvane-cli: plain: counted without --ignore-numbers: count the parts with it\n"},
        {{"--merge", "--seek-list", "words.seek", "vowel"},
         "",
         "quorvane-cli: vowel: counted with --require-vowel: the Seek List needs tables counted "
         "without filters\n"},
        {{"--merge", "missing"}, "", "quorvane-cli: missing: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const Result result = Run(Joined(c.arguments, {"-o", "result"}), c.input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        // The output file must not even be created when a table is refused.
        EXPECT_FALSE(fs::exists(Path("result")));
    }
    // Tables joined on standard input, a header each.
    const Result joined =
        RunScript("\"$Q\" --partial --part 3 a.txt | cat plain - | \"$Q\" --merge");
    EXPECT_EQ(joined.status, 0) << joined.err;
    // The same text as parts 0 and 3 must give the list of the file named twice.
    EXPECT_EQ(joined.out, Run({"a.txt", "a.txt"}).out);
}

}  // namespace

// --concordance: one line per occurrence, file, line, byte offset, left, hit, right; the same
// lines for any size of the blocks read.
TEST_F(CliTest, ConcordancePrintsEachOccurrenceWithItsPlaceAndContext) {
    Write("a.txt", "The cat saw the dog.\r\nthe END\r\nTHE");
    Write("b.txt", "one\rtwo\nthe\tthree");
    Write("accents.txt", "\xC3\xA9t\xC3\xA9 \xE8\xAA\x9E\xE8\xAA\x9E word \xF0\x9F\x98\x80x");
    Write("nul.txt", std::string("word\0word \xFF", 11));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a word in every case; lines after CR LF",
         {"--concordance", "the", "--context", "8", "a.txt"},
         "",
         "a.txt\t1\t0\t\tThe\t cat saw\n"
         "a.txt\t1\t12\tcat saw \tthe\t dog. t\n"
         "a.txt\t2\t22\te dog. \tthe\t END TH\n"
         "a.txt\t3\t31\the END \tTHE\t\n"},
        {"a phrase; several files; lone CR and LF end lines; TAB as a space",
         {"--concordance", "THE Three", "--context", "4", "a.txt", "b.txt"},
         "",
         "b.txt\t3\t8\ttwo \tthe three\t\n"},
        {"a phrase never spans a sentence end or a line break",
         {"--concordance", "dog the", "a.txt"},
         "",
         ""},
        {"standard input is named -",
         {"--concordance", "b", "--context", "2"},
         "a b c",
         "-\t1\t2\ta \tb\t c\n"},
        {"contexts cut between whole characters",
         {"--concordance", "word", "--context", "3", "accents.txt"},
         "",
         "accents.txt\t1\t13\t\xE8\xAA\x9E\xE8\xAA\x9E \tword\t \xF0\x9F\x98\x80x\n"},
        {"the default context is 40 characters",
         {"--concordance", "x"},
         std::string(50, 'a') + " x " + std::string(50, 'b'),
         "-\t1\t51\t" + std::string(39, 'a') + " \tx\t " + std::string(39, 'b') + "\n"},
        {"no context", {"--concordance", "x", "--context", "0"}, "a x b", "-\t1\t2\t\tx\t\n"},
        {"digits split words with --ignore-numbers",
         {"--concordance", "room", "--ignore-numbers", "--context", "3"},
         "Room101 room 101",
         "-\t1\t0\t\tRoom\t101\n-\t1\t8\t01 \troom\t 10\n"},
        {"nothing after the first NUL",
         {"--concordance", "word", "nul.txt"},
         "",
         "nul.txt\t1\t0\t\tword\t\n"},
        {"no occurrence: no line", {"--concordance", "zebra", "a.txt"}, "", ""},
    };
    for (const Case& c : cases) {
        // With chunks of 1 and 5 bytes the hit, its context and even single characters are split
        // over several reads; the last size takes each of these inputs in one. The place and
        // context printed may not depend on it.
        for (const char* chunk : {"1", "5", "262144"}) {
            SCOPED_TRACE(testing::Message() << c.name << ", chunk size " << chunk);
            std::vector<std::string> arguments = c.arguments;
            arguments.insert(arguments.begin(), {"--chunk-size", chunk});
            const Result result = Run(arguments, c.input);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.out, c.expected);
            EXPECT_EQ(result.err, "");
        }
    }
}

// Each word of the list has as many concordance lines as its frequency.
TEST_F(CliTest, ConcordanceOfEachListedWordHasItsFrequencyInLines) {
    quorvane::test::TextMaker maker(22);
    Write("book.txt", maker.Text(30000));
    // The list and the concordance find words by separate commands, so each checks the other on
    // random text.
    const Result list = Run({"--format", "tsv", "book.txt"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::istringstream rows(list.out);
    std::string row;
    std::getline(rows, row);  // the header
    for (int n = 0; n < 25 && std::getline(rows, row); ++n) {
        const std::string word = row.substr(0, row.find('\t'));
        // The frequency lies between the first and the second TAB. In "the\t12\t1" the word has 3
        // characters, the second TAB is at 6, and 6 - 3 - 1 = 2 characters from index 4 give "12".
        const std::string frequency =
            row.substr(word.size() + 1, row.find('\t', word.size() + 1) - word.size() - 1);
        SCOPED_TRACE(word);
        const Result lines = Run({"--concordance", word, "book.txt"});
        ASSERT_EQ(lines.status, 0) << lines.err;
        EXPECT_EQ(std::to_string(std::count(lines.out.begin(), lines.out.end(), '\n')), frequency);
    }
}

TEST_F(CliTest, ConcordanceReportsAnInputItCannotUseAfterTheLinesBefore) {
    Write("good.txt", "word one\nword two");
    Write("latin1.txt", "a word caf\xE9");
    Write("result.txt", "keep me");
    const std::string good_lines =
        "good.txt\t1\t0\t\tword\t one\ngood.txt\t2\t9\tone \tword\t two\n";
    // A concordance is printed as it is found: the lines of good.txt are already out when the
    // missing file is met. Counting differs, since it prints nothing unless the inputs were read
    // to the end.
    Result printed = Run({"--concordance", "word", "--context", "4", "good.txt", "missing.txt"});
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.out, good_lines);
    EXPECT_EQ(printed.err, "quorvane-cli: missing.txt: No such file or directory\n");
    Result bad = Run({"--concordance", "word", "latin1.txt"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "quorvane-cli: latin1.txt: invalid UTF-8 at byte 10\n");
    Result input = Run({"--concordance", "word", "-"}, "word \xFF");
    EXPECT_EQ(input.err, "quorvane-cli: standard input: invalid UTF-8 at byte 5\n");
    // A file is written all or nothing.
    Result saved = Run({"--concordance", "word", "-o", "result.txt", "good.txt", "latin1.txt"});
    EXPECT_EQ(saved.status, 1);
    // With -o the finished lines of good.txt are given up too: they appear neither on standard
    // output nor in the file, which keeps its old content.
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(ReadFile(Path("result.txt")), "keep me");
    saved = Run({"--concordance", "word", "--context", "4", "-o", "result.txt", "good.txt"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(ReadFile(Path("result.txt")), good_lines);
}

// Far more lines than one block of standard output: a file gets them all, standard output none.
TEST_F(CliTest, ConcordanceOutputFileHoldsExactlyWhatStandardOutputWould) {
    Write("book.txt", CycledText(1000, 2u << 20).text);
    const Result printed = Run({"--concordance", "w5", "--context", "1000", "book.txt"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    // Makes sure that the output is long enough for the comparison to mean something; a short one
    // might fit into a single block.
    ASSERT_GT(printed.out.size(), 256u << 10);
    const Result saved =
        Run({"--concordance", "w5", "--context", "1000", "-o", "lines.txt", "book.txt"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_TRUE(ReadFile(Path("lines.txt")) == printed.out);
}

TEST_F(CliTest, ConcordanceRefusesOptionsOfTheListAndQueriesWithoutWords) {
    Write("a.seek", "word\r\n");
    // The input holds the words that are searched for, so a refusal cannot come from an empty
    // text. The queries at the end fail on the words themselves: ", ;" has separators only, "101"
    // has no word left once digits separate, and six words are one more than a phrase may have.
    // 10001 is one past the widest context.
    const std::vector<std::vector<std::string>> cases = {
        {"--concordance", "a", "--min-length", "2"},
        {"--concordance", "a", "--max-length", "2"},
        {"--concordance", "a", "--exact-length", "2"},
        {"--concordance", "a", "--require-vowel"},
        {"--concordance", "a", "--seek-list", "a.seek"},
        {"--concordance", "a", "--format", "tsv"},
        {"--concordance", "a", "--partial"},
        {"--concordance", "a", "--merge"},
        {"--concordance", "a", "--stop-list", "en"},
        {"--concordance", "a", "--phrases", "2"},
        {"--concordance", "a", "--columns", "word"},
        {"--context", "5"},
        {"--concordance", "a", "--context", "-1"},
        {"--concordance", "a", "--context", "10001"},
        {"--concordance"},
        {"--concordance", ""},
        {"--concordance", ", ;"},
        {"--concordance", "101", "--ignore-numbers"},
        {"--concordance", "a b c d e f"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Result result = Run(arguments, "a b c d e f");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Run({"--concordance", ""}).err,
              "quorvane-cli: --concordance: no word to look for\n"
              "Run with --help for more information.\n");
}

TEST_F(CliTest, ConcordanceEndsQuietlyWhenItsReaderGoesAway) {
    Write("book.txt", CycledText(1000, 2u << 20).text);
    // The nine bytes are "book.txt" and its TAB, the start of the first line. The wide context
    // makes the output far larger than a pipe holds, so the tool is still writing when head leaves
    // and ends by SIGPIPE, status 141.
    const Result result = RunScript(
        R"("$Q" --concordance w5 --context 1000 book.txt | head -c 9; echo " ${PIPESTATUS[0]}")");
    EXPECT_EQ(result.out, "book.txt\t 141\n");
    EXPECT_EQ(result.err, "");
}
