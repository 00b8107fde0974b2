// quorvane-cli run as a user runs it: arguments, standard input, files, output and exit status.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test works in a folder of its own, which the tool sees as its working folder.
class CliTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quorvane-cli-test-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Path(const std::string& name) const { return folder_ / name; }
    void Write(const std::string& name, const std::string& bytes) const {
        WriteFile(Path(name), bytes);
    }

    // Runs the tool with `arguments` (each passed as one word) and `input` on standard input.
    Result Run(const std::vector<std::string>& arguments, const std::string& input = "") const {
        Write(".in", input);
        std::string command = "cd '" + folder_.string() + "' && '" QUORVANE_CLI_PATH "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        command += " < .in > .out 2> .err";
        int status = std::system(command.c_str());
        return {WEXITSTATUS(status), ReadFile(Path(".out")), ReadFile(Path(".err"))};
    }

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
        if (::openpty(&terminal, &terminal_side, nullptr, &raw, nullptr) != 0) {
            ADD_FAILURE() << "openpty failed: " << std::strerror(errno);
            return {-1, "", ""};
        }
        // Everything the child needs is made before fork: between fork and exec it only calls
        // functions that are safe there.
        const std::string in_path = Path(".in").string();
        const std::string out_path = Path(".out").string();
        const int in = ::open(in_path.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::vector<std::string> words = {QUORVANE_CLI_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string folder = folder_.string();

        const pid_t child = ::fork();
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
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "the tool did not run";
            return {-1, "", received};
        }
        return {WEXITSTATUS(status), ReadFile(Path(".out")), received};
    }

  private:
    fs::path folder_;
};

constexpr const char* kExample = "The cat saw the dog. THE END";

TEST_F(CliTest, ListsWordsInEachFormatAndMode) {
    Write("example.seek", "The\r\ndog\r\nzebra\r\n");
    Write("empty.seek", "");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string expected;
    };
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
        EXPECT_EQ(result.out, c.expected);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(CliTest, CountsSeveralFilesAsOneTextWithALineBreakBetween) {
    Write("a.txt", "apple pear");
    Write("b.txt", "plum apple");
    Result result = Run({"a.txt", "b.txt"});
    EXPECT_EQ(result.status, 0);
    // "pearplum" would mean the files ran together.
    EXPECT_EQ(result.out, "Word;Frequency;Rank\r\napple;2;1\r\nplum;1;2\r\npear;1;3\r\n");

    Result with_stdin = Run({"a.txt", "-"}, "pear");
    EXPECT_EQ(with_stdin.out, "Word;Frequency;Rank\r\npear;2;1\r\napple;1;2\r\n");
}

TEST_F(CliTest, OutputFileHoldsExactlyWhatStandardOutputWould) {
    Write("old.csv", "earlier content");
    Result result = Run({"--output", "old.csv"}, kExample);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(Path("old.csv")), Run({}, kExample).out);
}

TEST_F(CliTest, ReportsInputProblemsWithStatusOne) {
    Write("latin1.txt", "caf\xE9 au lait");
    Write("good.txt", "fine words");
    Write("empty.seek", "");
    Write("plain", "a plain file, not a folder");
    fs::create_directory(Path("folder"));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string expected_error;
    };
    const std::vector<Case> cases = {
        {"missing file", {"good.txt", "missing.txt"}, "Unable to open file \"missing.txt\"\n"},
        {"folder as input", {"folder"}, "Unable to open file \"folder\"\n"},
        {"not UTF-8", {"good.txt", "latin1.txt"}, "latin1.txt: invalid characters in text\n"},
        {"missing seek list",
         {"--seek-list", "none.seek", "good.txt"},
         "Unable to open file \"none.seek\"\n"},
        {"empty seek list",
         {"--seek-list", "empty.seek", "good.txt"},
         "empty.seek: \"Seek List\" is empty\n"},
        {"output through a plain file",
         {"--output", "plain/out.csv", "good.txt"},
         "Unable to create file \"plain/out.csv\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.expected_error);
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CliTest, FailedRunLeavesAnExistingOutputFileIntact) {
    Write("result.csv", "keep me");
    Result result = Run({"--output", "result.csv", "missing.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFile(Path("result.csv")), "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("")), fs::directory_iterator()), 4)
        << "only result.csv and the harness's .in, .out and .err";
}

TEST_F(CliTest, RejectsBadUsageWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--unknown"},
        {"--format", "xml"},
        {"--format", "1"},  // a format's number inside the program is no format name
        {"--min-length", "two"},
        {"--exact-length", "3", "--min-length", "2"},
        {"--seek-list", "a.seek", "--require-vowel"},
        {"--output"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        Result result = Run(arguments, kExample);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    }
}

TEST_F(CliTest, AnswersVersionAndHelp) {
    EXPECT_EQ(Run({"--version"}).out, "Quorvane 2.0.0\n");
    Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--seek-list"), std::string::npos);
}

TEST_F(CliTest, LargeInputKeepsProgressOffStandardOutput) {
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
    Result result = RunOnTerminal({"--format", "tsv"}, large.text);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out == large.tsv)
        << "standard output differs from the expected " << large.tsv.size()
        << " bytes: " << result.out.substr(0, 200);

    // "Counting words: NN%" at the start of the line, again and again with a percentage that
    // never goes down, and at the end the line blanked out for the shell's prompt.
    const std::string blank_line = "\r                     \r";
    ASSERT_TRUE(result.err.ends_with(blank_line)) << testing::PrintToString(result.err);
    const std::string shown = result.err.substr(0, result.err.size() - blank_line.size());
    ASSERT_FALSE(shown.empty()) << "no progress shown";
    ASSERT_EQ(shown.front(), '\r') << testing::PrintToString(result.err);
    std::vector<int> percentages;
    std::istringstream reports(shown.substr(1));
    std::string report;
    while (std::getline(reports, report, '\r')) {
        const int percentage = ProgressPercentage(report);
        ASSERT_GE(percentage, 0) << testing::PrintToString(report);
        percentages.push_back(percentage);
    }
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()))
        << testing::PrintToString(percentages);
    EXPECT_LE(percentages.back(), 99);
}

TEST_F(CliTest, SmallInputShowsNoProgressOnATerminal) {
    Result result = RunOnTerminal({}, kExample);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "Word;Frequency;Rank\r\nTHE;3;1\r\nsaw;1;2\r\nEND;1;3\r\ndog;1;4\r\ncat;1;5\r\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
