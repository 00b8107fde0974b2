// The window's table and the command-line tool's output on the same text: byte for byte the same,
// with filters and with a Seek List, on texts of several counting parts.
#include <stdio.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "core/io/seek_list_file.h"
#include "core/table/grid_export.h"
#include "gui/main_window_fixture.h"

namespace quorvane::test {
namespace {

// Words in case variants, with letters beyond ASCII and digits, stop words, apostrophes of both
// kinds and the marks that end a phrase, in lines ended by CR LF, LF or a lone CR; repeated past
// several parts of the window's count (1 MiB each) and several blocks of the tool's (256 KiB).
// Counts are uneven so that ranks and ties both show.
std::string MixedText() {
    const std::vector<std::string> words = {"The",
                                            "the",
                                            "THE",
                                            "caf\xC3\xA9",
                                            "CAF\xC3\x89",
                                            "Caf\xC3\xA9",
                                            "stra\xC3\x9F"
                                            "e",
                                            "\xC3\x84rger",
                                            "\xC3\xA4rger",
                                            "rhythm",
                                            "x1y",
                                            "42",
                                            "2024-05",
                                            "a",
                                            "I",
                                            "I'm",
                                            "\xD0\x94\xD0\xBE\xD0\xBC",
                                            "\xD0\xB4\xD0\xBE\xD0\xBC",
                                            "na\xC3\xAFve",
                                            "naive",
                                            "Zoe",
                                            "zo\xC3\xAB",
                                            "psst",
                                            "queue",
                                            "QUEUE",
                                            "of,",
                                            "AND(",
                                            "the)",
                                            "In",
                                            "end.",
                                            "time;",
                                            "Don't",
                                            "don\xE2\x80\x99t",
                                            "there?"};
    const std::array<const char*, 4> ends = {" ", "\r\n", "\n", "\r"};
    std::string text;
    for (std::size_t i = 0; text.size() < 2'500'000; ++i) {
        text += words[(i * i + 7 * i) % words.size()];
        text += std::to_string(i % 1500 == 0 ? i : i % 3);  // every 1500th word is new
        text += ends[i % 7 == 6 ? (i / 7) % 4 : 0];
    }
    return text;
}

struct ParityCase {
    const char* name;
    std::vector<const char*> checked = {};  // check boxes of the Preferences page
    const char* min = "2";
    const char* max = "20";
    std::vector<std::string> cli_options = {};
    bool seek_list = false;
    const char* stop_list = "no list";  // ComboBoxStopList's item; "a file...": kStopListFile
    const char* phrases = "1";          // ComboBoxPhrases' item
};

// A stop list of the user's own: "don't" stops both spellings.
constexpr const char* kStopListFile = "caf\xC3\xA9\r\nDON'T\r\n  and\r\n";

const std::vector<ParityCase> kParityCases = {
    {.name = "all words"},
    {.name = "length limits and vowels",
     .checked = {"CheckBox1", "CheckBox3"},
     .min = "3",
     .max = "9",
     .cli_options = {"--min-length", "3", "--max-length", "9", "--require-vowel"}},
    {.name = "numbers ignored", .checked = {"CheckBox6"}, .cli_options = {"--ignore-numbers"}},
    {.name = "only the Seek List", .seek_list = true},
    {.name = "English stop list", .cli_options = {"--stop-list", "en"}, .stop_list = "English"},
    {.name = "stop list file", .cli_options = {"--stop-list", "FILE"}, .stop_list = "a file..."},
    {.name = "phrases of 2", .cli_options = {"--phrases", "2"}, .phrases = "2"},
    {.name = "phrases of 3 with a stop list and filters",
     .checked = {"CheckBox1", "CheckBox3"},
     .min = "2",
     .max = "9",
     .cli_options = {"--min-length", "2", "--max-length", "9", "--require-vowel", "--stop-list",
                     "en", "--phrases", "3"},
     .stop_list = "English",
     .phrases = "3"},
    {.name = "phrases of 5", .cli_options = {"--phrases", "5"}, .phrases = "5"},
};

void PrintTo(const ParityCase& c, std::ostream* out) {
    *out << c.name;
}

class CliParityTest : public WindowCaseTest<ParityCase> {
  protected:
    void SetUp() override {
        WindowCaseTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorvane-cli-parity-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        WindowCaseTest::TearDown();
    }

    // What quorvane-cli prints for `text` with `options`.
    std::string CliOutput(const std::string& text, std::vector<std::string> options) {
        const std::filesystem::path input = folder_ / "text.txt";
        const std::filesystem::path output = folder_ / "out.txt";
        std::ofstream(input, std::ios::binary) << text;
        std::string command = std::string(QUORVANE_CLI_PATH) + " --format text";
        for (const std::string& option : options)
            command += " '" + option + "'";
        command += " -o '" + output.string() + "' '" + input.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder_;
};

TEST_P(CliParityTest, WindowTableIsByteForByteTheToolsOutput) {
    const ParityCase& c = GetParam();
    const std::string text = MixedText();
    std::vector<std::string> options = c.cli_options;
    if (c.seek_list) {
        const std::vector<std::string> items = {"the2",
                                                "CAF\xC3\x89"
                                                "1",
                                                "\xD0\xB4\xD0\xBE\xD0\xBC"
                                                "0",
                                                "missing",
                                                "The2",
                                                "x1y1"};
        const std::string seek_file = (folder_ / "words.seek").string();
        WriteSeekListFile(seek_file, items);
        options = {"--seek-list", seek_file};
        SetSeekList(items);
        Find<QRadioButton>("RadioButton2")->setChecked(true);
    }
    for (std::string& option : options) {
        if (option == "FILE") {
            option = (folder_ / "mine.stop").string();
            std::ofstream(option, std::ios::binary) << kStopListFile;
            script_.files.push_back(QString::fromStdString(option));
        }
    }
    auto* stop_lists = Find<QComboBox>("ComboBoxStopList");
    stop_lists->setCurrentIndex(stop_lists->findText(QString::fromUtf8(c.stop_list)));
    form().ComboBoxStopListSelect();
    auto* phrases = Find<QComboBox>("ComboBoxPhrases");
    phrases->setCurrentIndex(phrases->findText(QString::fromUtf8(c.phrases)));
    for (const char* box : c.checked)
        Find<QCheckBox>(box)->setChecked(true);
    Find<QComboBox>("ComboBox1")->setEditText(QString::fromLatin1(c.min));
    Find<QComboBox>("ComboBox2")->setEditText(QString::fromLatin1(c.max));
    SetMemoText(text);

    Click("Button5");

    const std::string window = FormatGridAsText(Results().grid());
    const std::string tool = CliOutput(text, options);
    ASSERT_GT(Results().grid().RowCount(), 3u);
    EXPECT_TRUE(window == tool) << "the window's table differs from the tool's output; "
                                << window.size() << " bytes against " << tool.size();
}

INSTANTIATE_TEST_SUITE_P(CliParityTest, CliParityTest, testing::ValuesIn(kParityCases), CaseName());

}  // namespace
}  // namespace quorvane::test
