// Tests of Collation: locale names, case-insensitive order, sort keys, the empty text first, and
// the ASCII weight table against ICU.
#include "core/table/collation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quorvane {
namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(CollationTest, LocaleNamesChooseTheirOrder) {
    const std::string a_umlaut = "\xC3\xA4";  // sorts with "a", except in Swedish: after "z"
    struct Row {
        const char* locale;
        bool umlaut_after_z;
    };
    const std::vector<Row> rows = {
        {"", false},
        {"C", false},
        {"POSIX", false},
        {"C.UTF-8", false},
        {"de_DE.UTF-8", false},
        {"de_DE", false},
        {"de_DE.UTF-8@euro", false},
        {"sv_SE.UTF-8", true},
        {"sv_SE", true},
        {"sv", true},
        {"sv_FI.UTF-8@euro", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        Collation collation(row.locale);
        EXPECT_EQ(collation.Compare(a_umlaut, "z") > 0, row.umlaut_after_z);
        // Every one of these ignores case, unlike the C locale's own order.
        EXPECT_EQ(collation.Compare("apple", "APPLE"), 0);
        EXPECT_LT(collation.Compare("apple", "Banana"), 0);
        EXPECT_LT(collation.Compare("Banana", "cherry"), 0);
    }
}

TEST(CollationTest, UnknownLocaleFallsBackToAnOrderThatIgnoresCase) {
    Collation collation("xx_YY.UTF-8");
    EXPECT_EQ(collation.Compare("apple", "APPLE"), 0);
    EXPECT_LT(collation.Compare("apple", "Banana"), 0);
}

TEST(CollationTest, IgnoresCaseButNotAccents) {
    Collation collation("");
    EXPECT_EQ(collation.Compare("\xC3\x89"
                                "cole",
                                "\xC3\xA9"
                                "COLE"),
              0);
    EXPECT_NE(collation.Compare("\xC3\xA9"
                                "cole",
                                "ecole"),
              0);
    EXPECT_LT(collation.Compare("app", "apple"), 0);
}

TEST(CollationTest, EmptyTextSortsFirst) {
    Collation collation("");
    // The byte-order mark, the soft hyphen and control bytes weigh nothing in the collation.
    for (const std::string text : {"a", "-", "0", "\xEF\xBB\xBF", "\xC2\xAD", "\x01", "\x7F"}) {
        SCOPED_TRACE(text);
        EXPECT_LT(collation.Compare("", text), 0);
        EXPECT_GT(collation.Compare(text, ""), 0);
        EXPECT_LT(collation.SortKey(""), collation.SortKey(text));
    }
    EXPECT_EQ(collation.Compare("", ""), 0);
}

TEST(CollationTest, SortKeysOrderAsCompareDoes) {
    const std::vector<std::string> texts = {
        "",
        "a",
        "A",
        "ab",
        "abc",
        "b",
        "\xC3\xA4",
        "\xC3\x84rlig",
        "z",
        "Zebra",
        "0",
        "10",
        "9",
        "-",
        "well-known",
        "\xEF\xBB\xBF",
        "\xE2\x80\x9Cquoted\xE2\x80\x9D",
        std::string(300, 'x'),  // longer than the first sort key buffer
        std::string(300, 'x') + "y",
        "\xFF\xFE invalid"};
    for (const char* locale : {"", "sv_SE.UTF-8"}) {
        Collation collation(locale);
        for (const std::string& a : texts) {
            for (const std::string& b : texts) {
                SCOPED_TRACE(std::string(locale) + ": " + a + " / " + b);
                EXPECT_EQ(Sign(collation.SortKey(a).compare(collation.SortKey(b))),
                          Sign(collation.Compare(a, b)));
            }
        }
    }
}

TEST(CollationTest, AppendSortKeyAppendsWhatSortKeyGives) {
    const Collation collation("");
    std::string keys = "earlier";
    std::string expected = keys;
    for (const std::string text : {"a", "", "\xC3\xA4rlig", "x\xFFy", "Zebra"}) {
        collation.AppendSortKey(text, keys);
        expected += collation.SortKey(text);
    }
    EXPECT_EQ(keys, expected);
}

// The ASCII weight table orders ASCII words exactly as ICU does, for the locales whose
// collation allows it; for the others the table is not used.
TEST(CollationTest, AsciiWeightsOrderAsIcuDoes) {
    struct Row {
        const char* locale;
        bool ascii_weights;
    };
    const std::vector<Row> rows = {
        {"", true},       {"C", true},      {"de_DE.UTF-8", true}, {"ru_RU", true},
        {"ja_JP", true},  {"en_US", true},  {"fr_FR", true},       {"da_DK", false},
        {"lt_LT", false}, {"cs_CZ", false}, {"hu_HU", false},      {"cy_GB", false},
    };
    std::mt19937 random(3);
    // Letters, digits, the marks that stay in words, control bytes (ignorable in ICU), and the
    // space that joins the words of a phrase.
    const std::string alphabet("abcXYZ019!-@\x01\x0b\x7f\0 ", 17);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        const Collation collation(row.locale);
        ASSERT_EQ(collation.HasAsciiWeights(), row.ascii_weights);
        if (!collation.HasAsciiWeights())
            continue;
        for (int i = 0; i < 20000; ++i) {
            std::string a;
            for (std::size_t n = 1 + random() % 24; n > 0; --n)
                a += alphabet[random() % alphabet.size()];
            std::string b = random() % 4 ? a.substr(0, random() % (a.size() + 1)) : "";
            for (std::size_t n = random() % 12; n > 0; --n)
                b += alphabet[random() % alphabet.size()];
            if (b.empty())
                b = "a";  // words are never empty
            SCOPED_TRACE(testing::PrintToString(a) + " " + testing::PrintToString(b));
            const int icu = Sign(collation.Compare(a, b));
            ASSERT_EQ(Sign(collation.CompareAscii(a, b)), icu);
            ASSERT_EQ(collation.AsciiPrefixes(a),
                      std::make_pair(collation.AsciiPrefix(a), collation.AsciiPrefix(a, 9)));
            if (collation.AsciiPrefix(a) != collation.AsciiPrefix(b)) {
                ASSERT_EQ(collation.AsciiPrefix(a) < collation.AsciiPrefix(b) ? -1 : 1, icu);
            } else if (collation.AsciiPrefix(a, 9) != collation.AsciiPrefix(b, 9)) {
                ASSERT_EQ(collation.AsciiPrefix(a, 9) < collation.AsciiPrefix(b, 9) ? -1 : 1, icu);
            }
        }
    }
}

// Sets and restores the locale variables around a test.
class EnvironmentLocaleTest : public ::testing::Test {
  protected:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_COLLATE", "LANG"};

    void SetUp() override {
        for (const char* variable : kVariables) {
            const char* value = std::getenv(variable);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(variable);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

TEST_F(EnvironmentLocaleTest, TakesTheFirstVariableThatIsSet) {
    EXPECT_EQ(Collation::EnvironmentLocaleName(), "");
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(Collation::EnvironmentLocaleName(), "de_DE.UTF-8");
    ::setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
    EXPECT_EQ(Collation::EnvironmentLocaleName(), "sv_SE.UTF-8");
    ::setenv("LC_ALL", "", 1);  // set but empty: passed over
    EXPECT_EQ(Collation::EnvironmentLocaleName(), "sv_SE.UTF-8");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Collation::EnvironmentLocaleName(), "C");
}

}  // namespace
}  // namespace quorvane
