// Alphabetical order of words: the user's locale collation, without regard to case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace quorvane {

// The ICU collation of a locale at secondary strength: accents count, case does not. Where the
// collation gives each ASCII character that can be inside a word one weight of its own or none,
// without contractions among them (the root collation and most locales; checked when the
// collation is made), ASCII words also compare through a table of those weights, without ICU:
// HasAsciiWeights() tells. Const methods may be called from several threads at once.
class Collation {
  public:
    // The collation of the locale named by `locale_name` (a POSIX name such as "de_DE.UTF-8" or
    // an ICU one such as "sv"). "", "C" and "POSIX" name ICU's root collation, since the C
    // locale's tailoring sorts capitals apart from small letters. An unknown name gives the root
    // collation. Throws Error when ICU has no collation data.
    explicit Collation(std::string_view locale_name);
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // The name of the user's locale for collation: the first of LC_ALL, LC_COLLATE and LANG that
    // is set, or "" when none is. Only the programs' entry points read it, once.
    static std::string EnvironmentLocaleName();

    // Negative, zero or positive as `a` sorts before, with or after `b`. "" sorts first.
    int Compare(std::string_view a, std::string_view b) const;

    // A byte string whose plain byte order is the order of Compare. Bytes that are not UTF-8
    // count as U+FFFD.
    std::string SortKey(std::string_view text) const;

    // Appends SortKey(text) to `keys`.
    void AppendSortKey(std::string_view text, std::string& keys) const;

    // True when AsciiPrefix and CompareAscii may be used for words of ASCII bytes.
    bool HasAsciiWeights() const { return ascii_weights_; }

    // The weights of the first nine characters of an ASCII word that weigh anything, seven bits
    // each, first in the high bits, zero filled: a larger prefix sorts later under Compare;
    // equal prefixes need CompareAscii. The top bit is always 0. Only with HasAsciiWeights().
    std::uint64_t AsciiPrefix(std::string_view word) const;

    // The same prefix of the characters after the first `skip` that weigh anything: words whose
    // AsciiPrefix is equal compare as their AsciiPrefix(word, 9) does, where that differs.
    std::uint64_t AsciiPrefix(std::string_view word, unsigned skip) const;

    // {AsciiPrefix(word), AsciiPrefix(word, 9)}, in one reading of the word.
    std::pair<std::uint64_t, std::uint64_t> AsciiPrefixes(std::string_view word) const;

    // Compare for two ASCII words, through the weight table. Only with HasAsciiWeights().
    int CompareAscii(std::string_view a, std::string_view b) const;

  private:
    void LearnAsciiWeights();

    std::unique_ptr<icu::Collator> collator_;
    bool ascii_weights_ = false;
    std::uint8_t weights_[128] = {};  // 0: ignorable
};

}  // namespace quorvane
