// Fuzzes the counting engine: tables counted in small chunks, on threads and from files must equal
// a plain word-by-word count of the same bytes, and the first bad UTF-8 byte must be ICU's.
//
// The input: one byte of flags, one of chunk size, two that split the text into inputs, then the
// text. Flags: bit 0 digits separate words, bits 1 and 5 both set two counting threads (a quarter
// of the runs: a thread costs more than the rest of a run), bits 2-3 the number of inputs less
// one (at most three), bit 4 the pieces are counted into two tables and merged rather than
// through CountChunks.
#include <sys/mman.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/count/chunked_count.h"
#include "core/count/word_table.h"
#include "core/io/input_count.h"
#include "core/text/word_scanner.h"

using namespace quorvane;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

struct Word {
    std::uint64_t count = 0;
    TextPosition position = 0;
    std::string spelling;
};

// Folded word -> what the table must hold for it.
using Words = std::map<std::string, Word>;

std::string Folded(std::string_view word) {
    std::string folded(word);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// The plain count: each word in turn, the later occurrence's spelling kept.
void CountPlainly(std::string_view text, TextPosition base, const SeparatorSet& separators,
                  Words& words) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (separators[static_cast<unsigned char>(text[i])]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !separators[static_cast<unsigned char>(text[end])])
            ++end;
        Word& word = words[Folded(text.substr(i, end - i))];
        ++word.count;
        word.position = base + i;
        word.spelling = text.substr(i, end - i);
        i = end;
    }
}

std::uint64_t Occurrences(const Words& words) {
    std::uint64_t total = 0;
    for (const auto& [folded, word] : words)
        total += word.count;
    return total;
}

void CheckTable(const WordTable& table, const Words& expected) {
    Check(table.Size() == expected.size());
    std::size_t seen = 0;
    std::string spelling;
    for (std::size_t i = 0; i < table.End(); ++i) {
        if (!table.IsEntry(i))
            continue;
        ++seen;
        const auto it = expected.find(std::string(table.FoldedKey(i)));
        Check(it != expected.end());
        spelling.assign(table.Length(i), '\0');
        table.Spell(i, spelling.data());
        Check(table.Count(i) == it->second.count && table.LastPosition(i) == it->second.position &&
              spelling == it->second.spelling);
        Check(table.Find(spelling) == i);
    }
    Check(seen == expected.size());
}

bool IsBoundary(std::string_view text, std::size_t i, const SeparatorSet& separators) {
    return i == 0 || i >= text.size() || separators[static_cast<unsigned char>(text[i - 1])] ||
           separators[static_cast<unsigned char>(text[i])];
}

// The text in pieces of about `size` bytes, each ending at the first word boundary from there.
std::vector<std::string_view> Pieces(std::string_view text, std::size_t size,
                                     const SeparatorSet& separators) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.size(), start + size);
        while (!IsBoundary(text, end, separators))
            ++end;
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

// Hands out the pieces from memory, as a reader of inputs would.
class PieceSource : public ChunkSource {
  public:
    PieceSource(std::string_view text, const std::vector<std::string_view>& pieces)
        : text_(text), pieces_(pieces) {}

    bool Next(ChunkBuffer& buffer, Chunk& chunk) override {
        std::lock_guard lock(mutex_);
        if (next_ == pieces_.size())
            return false;
        const std::string_view piece = pieces_[next_++];
        buffer.Resize(piece.size());
        std::copy(piece.begin(), piece.end(), buffer.Data());
        const auto offset = static_cast<std::uint64_t>(piece.data() - text_.data());
        chunk = Chunk{0, offset, offset, buffer.View()};
        return true;
    }

    void Counted(const Chunk&, const ChunkCount& count) override {
        std::lock_guard lock(mutex_);
        words_ += count.words;
    }

    std::uint64_t Words() const { return words_; }

  private:
    std::mutex mutex_;
    std::string_view text_;
    const std::vector<std::string_view>& pieces_;
    std::size_t next_ = 0;
    std::uint64_t words_ = 0;
};

std::size_t FirstNonAscii(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return i;
    }
    return text.size();
}

// Counts any bytes (NUL and 0xFF included) straight into word tables, in pieces: spread over two
// tables that are then merged, or through CountChunks on `threads` threads.
void CheckTables(std::string_view text, std::size_t piece_size, Separators kind, unsigned threads,
                 bool merge_two) {
    const SeparatorSet& separators = SeparatorSetOf(kind);
    Words expected;
    CountPlainly(text, 0, separators, expected);
    const std::vector<std::string_view> pieces = Pieces(text, piece_size, separators);
    if (!merge_two) {
        PieceSource source(text, pieces);
        const WordTable threaded = CountChunks(source, kind, threads);
        Check(source.Words() == Occurrences(expected));
        CheckTable(threaded, expected);
        return;
    }
    WordTable tables[2];
    ChunkBuffer buffer;
    std::uint64_t words = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        buffer.Resize(pieces[p].size());
        std::copy(pieces[p].begin(), pieces[p].end(), buffer.Data());
        const auto offset = static_cast<TextPosition>(pieces[p].data() - text.data());
        const ChunkCount part = tables[p % 2].CountChunk(buffer.View(), offset, kind);
        Check(part.first_non_ascii == FirstNonAscii(pieces[p]));
        words += part.words;
    }
    Check(words == Occurrences(expected));
    tables[1].MergeFrom(tables[0]);
    CheckTable(tables[1], expected);
}

// The offset of the first byte of the first ill-formed sequence, as ICU decodes, or npos.
std::size_t FirstBadUtf8(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0)
            return static_cast<std::size_t>(start);
    }
    return std::string_view::npos;
}

// Files in memory, made once, that CountInputs opens by their /proc name.
std::vector<std::string> InputFiles(std::span<const std::string_view> contents) {
    static std::vector<int> fds;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (i == fds.size()) {
            fds.push_back(::memfd_create("input", MFD_CLOEXEC));
            Check(fds.back() >= 0);
        }
        Check(::ftruncate(fds[i], 0) == 0);
        Check(::pwrite(fds[i], contents[i].data(), contents[i].size(), 0) ==
              static_cast<ssize_t>(contents[i].size()));
        names.push_back("/proc/self/fd/" + std::to_string(fds[i]));
    }
    return names;
}

// Counts the inputs from files in chunks of `chunk_bytes`: each input ends at its first NUL, the
// first bad UTF-8 byte of the first bad input is reported, else the table is the plain count of
// the inputs joined by line breaks.
void CheckInputs(std::span<const std::string_view> contents, std::size_t chunk_bytes,
                 Separators kind, unsigned threads) {
    InputCountOptions options;
    options.separators = kind;
    options.threads = threads;
    options.chunk_bytes = chunk_bytes;
    std::uint64_t last_read = 0;
    bool ordered = true;
    options.progress = [&](std::uint64_t bytes_read) {
        ordered = ordered && bytes_read >= last_read;
        last_read = bytes_read;
    };
    const InputCount counted = CountInputs(InputFiles(contents), options);

    Words expected;
    TextPosition base = 0;
    std::uint64_t text_bytes = 0;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const std::string_view text = contents[i].substr(0, contents[i].find('\0'));
        const std::size_t bad = FirstBadUtf8(text);
        if (bad != std::string_view::npos) {
            Check(counted.failure ==
                  InputFailure{i, "invalid UTF-8 at byte " + std::to_string(bad)});
            return;
        }
        CountPlainly(text, base, SeparatorSetOf(kind), expected);
        base += text.size() + 1;
        text_bytes += text.size();
    }
    Check(!counted.failure.has_value());
    Check(ordered && last_read == text_bytes);
    CheckTable(counted.table, expected);
}

}  // namespace

// Every run makes several word tables of 32 KB and frees them: with AddressSanitizer's usual
// 256 MB quarantine each table lands on fresh pages, and the page faults take half of a run.
// 4 MB still holds the memory freed by the last dozen runs.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=4";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::uint8_t flags = data[0];
    const Separators kind = (flags & 1) != 0 ? Separators::kWithDigits : Separators::kStandard;
    const unsigned threads = (flags & 0x22) == 0x22 ? 2 : 1;
    const std::size_t inputs = std::min<std::size_t>(3, ((flags >> 2) & 3u) + 1);
    const bool merge_two = (flags & 16) != 0;
    // Mostly a few bytes, at times several 64-byte windows of the scanner.
    const std::size_t chunk_bytes = data[1] < 192 ? 1 + data[1] % 64 : 64 * (data[1] - 191u);
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    CheckTables(text, chunk_bytes, kind, threads, merge_two);

    // Cut points for the inputs, as fractions of the text.
    std::size_t cuts[2] = {text.size() * data[2] / 256, text.size() * data[3] / 256};
    if (cuts[0] > cuts[1])
        std::swap(cuts[0], cuts[1]);
    std::vector<std::string_view> contents;
    if (inputs == 1)
        contents = {text};
    else if (inputs == 2)
        contents = {text.substr(0, cuts[0]), text.substr(cuts[0])};
    else
        contents = {text.substr(0, cuts[0]), text.substr(cuts[0], cuts[1] - cuts[0]),
                    text.substr(cuts[1])};
    CheckInputs(contents, chunk_bytes, kind, threads);
    return 0;
}
