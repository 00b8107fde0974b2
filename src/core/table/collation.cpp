// ICU collators for the alphabetical orders of the results table, and their ASCII weight table.
#include "core/table/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "core/text/word_scanner.h"

namespace quorvane {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> "".
std::string IcuLocaleName(std::string_view posix_name) {
    std::string_view name = posix_name.substr(0, posix_name.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return {};
    return std::string(name);
}

// True when `set` holds an ASCII character or a string of ASCII characters only.
bool HasAsciiItem(const icu::UnicodeSet& set) {
    if (set.containsSome(0, 0x7f))
        return true;
    icu::UnicodeSetIterator item(set);
    while (item.next()) {
        if (!item.isString())
            continue;
        const icu::UnicodeString& text = item.getString();
        bool ascii = true;
        for (std::int32_t i = 0; i < text.length() && ascii; ++i)
            ascii = text.charAt(i) < 0x80;
        if (ascii)
            return true;
    }
    return false;
}

}  // namespace

Collation::Collation(std::string_view locale_name) {
    std::string name = IcuLocaleName(locale_name);
    icu::Locale locale = name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str());
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator_)
        throw Error("The collation data of ICU is missing.");
    collator_->setStrength(icu::Collator::SECONDARY);
    LearnAsciiWeights();
}

Collation::~Collation() = default;

std::string Collation::EnvironmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

int Collation::Compare(std::string_view a, std::string_view b) const {
    // Texts of ignorable characters only (a byte-order mark, a soft hyphen, control bytes) weigh
    // as much as the empty text in ICU; the empty text must still come first.
    if (a.empty() || b.empty())
        return static_cast<int>(!a.empty()) - static_cast<int>(!b.empty());
    UErrorCode status = U_ZERO_ERROR;
    return collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
                                  status);
}

std::string Collation::SortKey(std::string_view text) const {
    std::string key;
    AppendSortKey(text, key);
    return key;
}

void Collation::AppendSortKey(std::string_view text, std::string& keys) const {
    // Every other text's key holds at least the level separator, so "" comes first (see Compare).
    if (text.empty())
        return;
    // UTF-16 for ICU: ASCII widens byte by byte, the rest goes through ICU's converter. A UTF-8
    // text never takes more UTF-16 units than it has bytes.
    std::vector<char16_t> utf16(text.size());
    std::int32_t units = 0;
    if (std::none_of(text.begin(), text.end(), [](char c) { return c & 0x80; })) {
        std::copy(text.begin(), text.end(), utf16.begin());
        units = static_cast<std::int32_t>(text.size());
    } else {
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(utf16.data()),
                             static_cast<std::int32_t>(utf16.size()), &units, text.data(),
                             static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr, &status);
    }
    const std::size_t old = keys.size();
    std::size_t room = std::max<std::size_t>(32, text.size() * 2 + 8);
    for (;;) {
        keys.resize(old + room);
        const std::int32_t length = collator_->getSortKey(
            reinterpret_cast<const UChar*>(utf16.data()), units,
            reinterpret_cast<std::uint8_t*>(keys.data() + old), static_cast<std::int32_t>(room));
        if (static_cast<std::size_t>(length) <= room) {
            keys.resize(old + static_cast<std::size_t>(length));
            return;
        }
        room = static_cast<std::size_t>(length);
    }
}

// Sort keys of ASCII words compare as the sequences of their characters' weights when each
// character has one weight or none: no contraction or expansion among ASCII characters, no
// punctuation made ignorable ("shifted"), no numeric or case level. Then the single characters'
// keys give the weights' order, and the secondary level is equal wherever the primary one is.
void Collation::LearnAsciiWeights() {
    UErrorCode status = U_ZERO_ERROR;
    if (collator_->getAttribute(UCOL_ALTERNATE_HANDLING, status) != UCOL_NON_IGNORABLE ||
        collator_->getAttribute(UCOL_CASE_LEVEL, status) != UCOL_OFF ||
        collator_->getAttribute(UCOL_NUMERIC_COLLATION, status) != UCOL_OFF || U_FAILURE(status)) {
        return;
    }
    // The root collation has no contraction or expansion among ASCII characters; a tailoring
    // that touches an ASCII character or adds an ASCII-only contraction ("ch", "aa") is left to
    // ICU. (Listing every contraction instead takes ICU longer than counting a large text.)
    std::unique_ptr<icu::UnicodeSet> tailored(collator_->getTailoredSet(status));
    if (U_FAILURE(status) || !tailored || HasAsciiItem(*tailored))
        return;

    std::vector<std::pair<std::string, std::uint8_t>> primaries;  // of the weighing bytes
    std::string common_secondary;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        // Never inside a word; but the space joins the words of a phrase.
        if (WordSeparators[byte] && byte != ' ')
            continue;
        const char text = static_cast<char>(byte);
        const std::string key = SortKey(std::string_view(&text, 1));
        // primary weights, 01, secondary weights, 00 (strength secondary ends there)
        const std::size_t level = key.find('\x01');
        if (level == std::string::npos || key.back() != '\0')
            return;
        std::string primary = key.substr(0, level);
        std::string secondary = key.substr(level + 1, key.size() - level - 2);
        if (primary.empty()) {
            if (!secondary.empty())
                return;  // weighs at the secondary level only
            continue;    // ignorable: weight 0
        }
        if (secondary.empty() || secondary.find('\x01') != std::string::npos)
            return;
        if (common_secondary.empty())
            common_secondary = secondary;
        if (secondary != common_secondary)
            return;
        primaries.emplace_back(std::move(primary), static_cast<std::uint8_t>(byte));
    }
    std::sort(primaries.begin(), primaries.end());
    std::uint8_t weights[128] = {};
    unsigned weight = 0;
    for (std::size_t i = 0; i < primaries.size(); ++i) {
        if (i == 0 || primaries[i].first != primaries[i - 1].first)
            ++weight;
        if (weight > 127)
            return;  // AsciiPrefix packs weights in seven bits
        weights[primaries[i].second] = static_cast<std::uint8_t>(weight);
    }
    // Words are compared as written: a capital must weigh as its small letter.
    for (unsigned char c = 'A'; c <= 'Z'; ++c) {
        if (weights[c] != weights[c + 32])
            return;
    }
    std::copy(std::begin(weights), std::end(weights), weights_);
    ascii_weights_ = true;
}

std::uint64_t Collation::AsciiPrefix(std::string_view word) const {
    return AsciiPrefix(word, 0);
}

std::uint64_t Collation::AsciiPrefix(std::string_view word, unsigned skip) const {
    std::uint64_t prefix = 0;
    int taken = 0;
    for (std::size_t i = 0; i < word.size() && taken < 9; ++i) {
        const std::uint8_t weight = weights_[static_cast<unsigned char>(word[i]) & 0x7f];
        if (weight == 0)
            continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        prefix |= std::uint64_t{weight} << (56 - 7 * taken);
        ++taken;
    }
    return prefix;
}

std::pair<std::uint64_t, std::uint64_t> Collation::AsciiPrefixes(std::string_view word) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
    if (word.size() >= 18) {
        // Nearly every word weighs each of its characters: the first 18 of a longer one (most
        // phrases) then make the prefixes as they stand, without a branch per character.
        std::uint64_t prefixes[2] = {0, 0};
        std::uint64_t weightless = 0;  // top bit set by a weight of 0
#pragma GCC unroll 18
        for (int k = 0; k < 18; ++k) {
            const std::uint64_t weight = weights_[bytes[k] & 0x7f];
            weightless |= weight - 1;
            prefixes[k / 9] |= weight << (56 - 7 * (k % 9));
        }
        if ((weightless >> 63) == 0)
            return {prefixes[0], prefixes[1]};
    }
    // Each prefix in a variable of its own: the compiler then keeps it in a register.
    std::size_t i = 0;
    auto take_nine = [&] {
        std::uint64_t prefix = 0;
        for (int shift = 56; i < word.size() && shift >= 0; ++i) {
            const std::uint64_t weight = weights_[bytes[i] & 0x7f];
            if (weight == 0)
                continue;
            prefix |= weight << shift;
            shift -= 7;
        }
        return prefix;
    };
    const std::uint64_t first = take_nine();
    return {first, take_nine()};
}

int Collation::CompareAscii(std::string_view a, std::string_view b) const {
    auto weight = [this](char c) { return weights_[static_cast<unsigned char>(c) & 0x7f]; };
    // Equal bytes weigh alike: the comparison starts where the texts first differ. (Words that
    // tie on their count and prefix, phrases above all, often share a long beginning.)
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(a.begin(),
                      a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())),
                      b.begin())
            .first -
        a.begin());
    std::size_t i = common;
    std::size_t j = common;
    for (;;) {
        while (i < a.size() && weight(a[i]) == 0)
            ++i;
        while (j < b.size() && weight(b[j]) == 0)
            ++j;
        if (i == a.size() || j == b.size())
            return static_cast<int>(i < a.size()) - static_cast<int>(j < b.size());
        const int wa = weight(a[i++]);
        const int wb = weight(b[j++]);
        if (wa != wb)
            return wa - wb;
    }
}

}  // namespace quorvane
