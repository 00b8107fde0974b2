// Counting words with a hash index that ignores the case of ASCII letters.
#include "words/word_counts.h"

#include <cstring>

#include "words/word_scanner.h"

namespace quorvane {

namespace {

// Turns the bytes 'A'..'Z' of eight packed bytes into 'a'..'z', all at once.
std::uint64_t LowerAsciiPacked(std::uint64_t bytes) {
    // The sums below work on the low seven bits of each byte, so no addition carries into the
    // neighbouring byte: the largest sum is 0x7f + 0x3f = 0xbe.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t low7 = bytes & ~kHigh;
    std::uint64_t at_least_a = low7 + kOnes * (0x80 - 'A');
    std::uint64_t above_z = low7 + kOnes * (0x7f - 'Z');
    // A byte's high bit survives the XOR when it reached 'A' but did not pass 'Z'; ~bytes rules
    // out non-ASCII bytes. Shifted right by two, 0x80 becomes 0x20, the bit that turns 'A' (0x41)
    // into 'a' (0x61).
    std::uint64_t upper = (at_least_a ^ above_z) & ~bytes & kHigh;
    return bytes | (upper >> 2);
}

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace

std::size_t WordCounts::FoldedHash::operator()(std::string_view word) const {
    // Starting from the length keeps a zero-padded tail apart from a word that really ends in NUL
    // bytes.
    std::uint64_t h = word.size() * 0x9e3779b97f4a7c15ull;
    while (word.size() >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, word.data(), 8);
        h = (h ^ LowerAsciiPacked(chunk)) * 0x9fb21c651e98df25ull;
        word.remove_prefix(8);
    }
    if (!word.empty()) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, word.data(), word.size());
        h = (h ^ LowerAsciiPacked(chunk)) * 0x9fb21c651e98df25ull;
    }
    return static_cast<std::size_t>(Mix(h));
}

bool WordCounts::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    return EqualIgnoringAsciiCase(a, b);
}

const WordCount* WordCounts::Find(std::string_view word) const {
    auto found = index_.find(word);
    return found == index_.end() ? nullptr : &entries_[found->second];
}

bool WordCounts::CountAgain(std::string_view word) {
    auto found = index_.find(word);
    if (found == index_.end()) return false;
    WordCount& entry = entries_[found->second];
    ++entry.count;
    // Only the entry takes the new spelling. The key in index_ keeps the first one, which folds to
    // the same hash.
    if (entry.word != word) entry.word.assign(word);
    return true;
}

void WordCounts::Add(std::string_view word) {
    // The index must be taken before push_back: size() is then the new entry's position.
    index_.emplace(std::string(word), entries_.size());
    entries_.push_back(WordCount{std::string(word), 1});
}

}  // namespace quorvane
