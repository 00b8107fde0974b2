// Stop lists: their entries, how a word is looked up, and their digests.
#include "core/count/stop_list.h"

#include <algorithm>

#include "core/text/utf8.h"
#include "core/text/word_scanner.h"

namespace quorvane {

namespace {

constexpr std::string_view kAsciiApostrophe = "'";
constexpr std::string_view kRightSingleQuotationMark = "\xE2\x80\x99";  // U+2019

// A word as the list compares it: A-Z folded, and every ' written as U+2019 (the apostrophe of
// typeset text, which unlike ' stays inside a word).
std::string ComparedForm(std::string_view word) {
    std::string folded = LowerCaseAscii(word);
    for (std::size_t at = 0; (at = folded.find(kAsciiApostrophe, at)) != std::string::npos;) {
        folded.replace(at, 1, kRightSingleQuotationMark);
        at += kRightSingleQuotationMark.size();
    }
    return folded;
}

bool NeedsComparedForm(std::string_view word) {
    return std::any_of(word.begin(), word.end(),
                       [](char c) { return c == '\'' || (c >= 'A' && c <= 'Z'); });
}

// FNV-1a, 64 bits (Fowler, Noll and Vo): a hash that is the same on every machine and in every
// version, unlike the hash tables' own.
std::uint64_t Fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The digest of a list's words: FNV-1a of the words in byte order, each followed by LF.
std::uint64_t DigestOf(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::string& word : words) {
        hash = Fnv1a(hash, word);
        hash = Fnv1a(hash, "\n");
    }
    return hash;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

template <class Entry>
void AddEntries(std::span<const Entry> entries, absl::flat_hash_set<std::string>& words,
                std::vector<std::uint64_t>& digests) {
    std::vector<std::string> compared;
    for (const Entry& entry : entries) {
        if (!std::string_view(entry).empty())
            compared.push_back(ComparedForm(entry));
    }
    if (compared.empty())
        return;
    words.insert(compared.begin(), compared.end());
    const std::uint64_t digest = DigestOf(std::move(compared));
    const auto at = std::lower_bound(digests.begin(), digests.end(), digest);
    if (at == digests.end() || *at != digest)
        digests.insert(at, digest);
}

}  // namespace

void StopList::AddList(std::span<const std::string> entries) {
    AddEntries(entries, words_, digests_);
}

void StopList::AddList(std::span<const std::string_view> entries) {
    AddEntries(entries, words_, digests_);
}

void StopList::Add(const StopList& other) {
    words_.insert(other.words_.begin(), other.words_.end());
    for (const std::uint64_t digest : other.digests_)
        AddDigest(digest);
}

void StopList::AddDigest(std::uint64_t digest) {
    const auto at = std::lower_bound(digests_.begin(), digests_.end(), digest);
    if (at == digests_.end() || *at != digest)
        digests_.insert(at, digest);
}

bool StopList::Holds(std::string_view word) const {
    if (words_.empty())
        return false;
    if (!NeedsComparedForm(word))
        return words_.contains(absl::string_view(word.data(), word.size()));
    return words_.contains(ComparedForm(word));
}

bool StopList::ForEachFoldedForm(absl::FunctionRef<void(std::string_view)> visit) const {
    auto apostrophes = [](std::string_view word) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; (i = word.find(kRightSingleQuotationMark, i)) != word.npos;
             i += kRightSingleQuotationMark.size())
            at.push_back(i);
        return at;
    };
    for (const std::string& word : words_) {
        if (apostrophes(word).size() > kMaxVariedApostrophes)
            return false;
    }
    std::string form;
    for (const std::string& word : words_) {
        const std::vector<std::size_t> at = apostrophes(word);
        // Bit k of `ascii` set: the k-th apostrophe written as '.
        for (std::uint32_t ascii = 0; ascii < (std::uint32_t{1} << at.size()); ++ascii) {
            form.clear();
            std::size_t from = 0;
            for (std::size_t k = 0; k < at.size(); ++k) {
                form.append(word, from, at[k] - from);
                form += (ascii >> k & 1) != 0 ? kAsciiApostrophe : kRightSingleQuotationMark;
                from = at[k] + kRightSingleQuotationMark.size();
            }
            form.append(word, from);
            visit(form);
        }
    }
    return true;
}

StopListLineError::StopListLineError(std::uint64_t line)
    : Error("line " + std::to_string(line) + ": invalid UTF-8"), line_(line) {}

std::vector<std::string> ParseStopList(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> entries;
    std::uint64_t line_number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = text.substr(0, end);
        ++line_number;
        if (!IsWellFormedUtf8(line))
            throw StopListLineError(line_number);
        if (const std::string_view entry = Trimmed(line); !entry.empty())
            entries.emplace_back(entry);
        const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        text.remove_prefix(std::min(text.size(), end + (crlf ? 2 : 1)));
    }
    return entries;
}

}  // namespace quorvane
