// Counting words with hash indices that ignore the case of ASCII letters.
#include "core/count/word_counts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <absl/hash/hash.h>

#include "core/text/word_scanner.h"

namespace quorvane {

namespace {

using PackedWord = WordCounts::PackedWord;

// Turns the bytes 'A'..'Z' of eight packed bytes into 'a'..'z', all at once.
std::uint64_t LowerAsciiPacked(std::uint64_t bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t low7 = bytes & ~kHigh;
    std::uint64_t at_least_a = low7 + kOnes * (0x80 - 'A');
    std::uint64_t above_z = low7 + kOnes * (0x7f - 'Z');
    std::uint64_t upper = (at_least_a ^ above_z) & ~bytes & kHigh;
    return bytes | (upper >> 2);
}

// The bytes at `p` as a little-endian number, whatever the machine's byte order: byte i of the
// word is byte i of the number.
template <class T>
T Load(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        T swapped = 0;
        for (std::size_t i = 0; i < sizeof value; ++i) {
            swapped = static_cast<T>(swapped << 8) | static_cast<T>((value >> (8 * i)) & 0xff);
        }
        return swapped;
    }
    return value;
}

// Packs a word of at most kMaxPackedLength bytes, byte i of the word as byte i of the number,
// reading only its own bytes: overlapping loads instead of a loop.
PackedWord Pack(std::string_view word) {
    const char* p = word.data();
    const std::size_t n = word.size();
    PackedWord packed;
    if (n >= 8) {
        packed.low = Load<std::uint64_t>(p);
        if (n > 8)
            packed.high = Load<std::uint64_t>(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        std::uint64_t first = Load<std::uint32_t>(p);
        std::uint64_t last = Load<std::uint32_t>(p + n - 4);
        packed.low = first | (last << (8 * (n - 4)));
    } else if (n > 0) {
        auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
        packed.low = byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
    }
    packed.high |= std::uint64_t{n} << 56;
    return packed;
}

PackedWord FoldCase(PackedWord word) {
    return {LowerAsciiPacked(word.low), LowerAsciiPacked(word.high)};
}

}  // namespace

std::size_t WordCounts::PackedHash::operator()(const PackedWord& word) const {
    std::uint64_t h = word.low * 0x9e3779b97f4a7c15ull ^ word.high * 0xc2b2ae3d27d4eb4full;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

std::size_t WordCounts::FoldedHash::operator()(std::string_view word) const {
    if (word.size() < 8)
        return absl::HashOf(LowerCaseAscii(word));
    // Eight folded bytes at a time; the last piece overlaps the one before it.
    std::size_t hash = absl::HashOf(word.size());
    for (std::size_t at = 0; at < word.size(); at += 8) {
        const std::size_t start = std::min(at, word.size() - 8);
        hash = absl::HashOf(hash, LowerAsciiPacked(Load<std::uint64_t>(word.data() + start)));
    }
    return hash;
}

bool WordCounts::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    return EqualIgnoringAsciiCase(a, b);
}

std::optional<std::uint32_t> WordCounts::FindIndex(std::string_view word) const {
    if (word.size() <= kMaxPackedLength) {
        auto found = short_index_.find(FoldCase(Pack(word)));
        if (found == short_index_.end())
            return std::nullopt;
        return found->second;
    }
    auto found = long_index_.find(word);
    if (found == long_index_.end())
        return std::nullopt;
    return found->second;
}

const WordCount* WordCounts::Find(std::string_view word) const {
    const std::optional<std::uint32_t> index = FindIndex(word);
    return index ? &entries_[*index] : nullptr;
}

bool WordCounts::CountAgain(std::string_view word) {
    const std::optional<std::uint32_t> index = FindIndex(word);
    if (!index)
        return false;
    WordCount& entry = entries_[*index];
    ++entry.count;
    if (word.size() <= kMaxPackedLength) {
        PackedWord spelling = Pack(word);
        if (spellings_[*index] == spelling)
            return true;
        spellings_[*index] = spelling;
    }
    if (entry.word != word)
        entry.word.assign(word);
    return true;
}

void WordCounts::Add(std::string_view word) {
    if (entries_.size() == std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many distinct words");
    }
    const auto index = static_cast<std::uint32_t>(entries_.size());
    if (word.size() <= kMaxPackedLength) {
        PackedWord spelling = Pack(word);
        short_index_.emplace(FoldCase(spelling), index);
        spellings_.push_back(spelling);
    } else {
        long_index_.emplace(LowerCaseAscii(word), index);
        spellings_.emplace_back();
    }
    entries_.push_back(WordCount{std::string(word), 1});
}

}  // namespace quorvane
