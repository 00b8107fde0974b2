// The chunk scanner: where the words of a block of text lie, found sixteen bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// SSE2 is part of every x86-64 processor; elsewhere the same results come a byte at a time.
#if defined(__SSE2__) && defined(__x86_64__)
#define QUORVANE_SSE2 1
#include <emmintrin.h>
#else
#define QUORVANE_SSE2 0
#endif

#include "core/text/word_scanner.h"

namespace quorvane {

// Bytes that must be readable after a chunk given to ChunkScan::Scan and after a word given to
// FoldBlock: the scanner reads whole blocks and never takes what lies past the chunk as text.
inline constexpr std::size_t kChunkPadding = 64;

// The words of one chunk of text under one separator rule, as a bitmap of its separator bytes
// (the same words as WordCursor finds). Scanning also finds the first byte from 128 up, where a
// UTF-8 check has to begin, and whether the chunk holds a NUL or 0xFF byte (never in UTF-8 text
// read from a file, where the text ends at its first NUL; possible in other bytes).
class ChunkScan {
  public:
    // Scans `chunk`; kChunkPadding readable bytes must follow it.
    void Scan(std::string_view chunk, Separators separators);

    // The offset of the first byte from 128 up, or the chunk's size when it has none.
    std::size_t FirstNonAscii() const { return first_non_ascii_; }

    // True when the chunk holds a byte 0x00 or 0xFF.
    bool HasNulOrFF() const { return has_nul_or_ff_; }

    // Calls word(start, length) for each word of the chunk in text order; `start` is the word's
    // offset in the chunk, `length` at least 1.
    template <class WordFunction>
    void ForEachWord(WordFunction&& word) const;

  private:
    // Bit i of bits_[w] is set when byte 64 * w + i separates words; the bits from the chunk's
    // end on are set, and one more word of set bits ends every search for a word's end.
    std::vector<std::uint64_t> bits_;
    std::size_t windows_ = 0;
    std::size_t first_non_ascii_ = 0;
    bool has_nul_or_ff_ = false;
};

template <class WordFunction>
void ChunkScan::ForEachWord(WordFunction&& word) const {
    std::size_t w = 0;
    std::uint64_t from = ~std::uint64_t{0};  // the bits of window w not passed yet
    for (;;) {
        std::uint64_t word_bits = ~bits_[w] & from;
        while (word_bits == 0) {
            if (++w >= windows_)
                return;
            word_bits = ~bits_[w];
        }
        const std::size_t start = 64 * w + static_cast<std::size_t>(__builtin_ctzll(word_bits));
        std::uint64_t end_bits = bits_[w] & (~std::uint64_t{0} << (start & 63));
        while (end_bits == 0)
            end_bits = bits_[++w];
        const std::size_t end = 64 * w + static_cast<std::size_t>(__builtin_ctzll(end_bits));
        from = ~std::uint64_t{0} << (end & 63);
        word(start, end - start);
    }
}

// Up to 16 bytes of a word with A-Z turned into a-z, zero filled: byte i of the word is byte i of
// the 16 bytes in memory (`low` the first eight, `high` the last eight). Bit i of `upper` is set
// when byte i was one of A-Z.
struct FoldedBlock {
    std::uint64_t low;
    std::uint64_t high;
    std::uint32_t upper;
};

// Folds the first `length` (at most 16) bytes at `p`; 16 bytes at `p` must be readable.
[[gnu::always_inline]] inline FoldedBlock FoldBlock(const char* p, std::size_t length) {
#if QUORVANE_SSE2
    const __m128i kIota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    bytes = _mm_and_si128(bytes, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)), kIota));
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
    const __m128i folded = _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
    return FoldedBlock{
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(folded)),
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded))),
        static_cast<std::uint32_t>(_mm_movemask_epi8(upper))};
#else
    unsigned char bytes[16] = {};
    std::uint32_t upper = 0;
    for (std::size_t i = 0; i < length && i < 16; ++i) {
        unsigned char byte = static_cast<unsigned char>(p[i]);
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<unsigned char>(byte + 32);
            upper |= std::uint32_t{1} << i;
        }
        bytes[i] = byte;
    }
    FoldedBlock block;
    std::memcpy(&block.low, bytes, 8);
    std::memcpy(&block.high, bytes + 8, 8);
    block.upper = upper;
    return block;
#endif
}

// True when the `length` bytes at `a` and `b` are equal, read 16 at a time: the length rounded up
// to 16 must be readable at both (what lies past the length does not count).
[[gnu::always_inline]] inline bool EqualInBlocks(const char* a, const char* b, std::size_t length) {
    for (std::size_t done = 0; done < length; done += 16) {
        const std::size_t bytes = length - done < 16 ? length - done : 16;
#if QUORVANE_SSE2
        const std::uint32_t within = (std::uint32_t{1} << bytes) - 1;
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + done));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + done));
        const auto equal = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if ((equal & within) != within)
            return false;
#else
        if (std::memcmp(a + done, b + done, bytes) != 0)
            return false;
#endif
    }
    return true;
}

}  // namespace quorvane
