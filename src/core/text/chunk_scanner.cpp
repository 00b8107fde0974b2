// The chunk scanner's bitmap pass: SSE2 range checks, or the separator table a byte at a time.
#include "core/text/chunk_scanner.h"

namespace quorvane {

namespace {

// Bit i of each mask describes byte i of 64 bytes.
struct WindowMasks {
    std::uint64_t separators;
    std::uint64_t non_ascii;
    std::uint64_t nul_or_ff;
};

#if QUORVANE_SSE2

// Bytes in [kLo, kHi] as 0xFF, others 0: one add and one signed compare.
template <unsigned char kLo, unsigned char kHi>
__m128i InRange(__m128i bytes) {
    static_assert(kLo <= kHi && kHi < 0x80);
    const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - kLo)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(kHi - kLo + 1 - 0x80)));
}

// The separator bytes of 16 bytes as 0xFF. The separators are the blanks and five ranges of
// ASCII punctuation, '-' excepted (with the digits, four); bytes from 128 up compare as negative
// and never fall in a range. The table test holds this to WordSeparators byte for byte.
template <bool kDigits>
__m128i SeparatorBytes(__m128i bytes) {
    const __m128i hyphen = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
    __m128i punctuation;
    if constexpr (kDigits) {
        punctuation = _mm_andnot_si128(hyphen, InRange<0x22, 0x3F>(bytes));
    } else {
        punctuation = _mm_or_si128(_mm_andnot_si128(hyphen, InRange<0x22, 0x2F>(bytes)),
                                   InRange<0x3A, 0x3F>(bytes));
    }
    const __m128i brackets = _mm_or_si128(InRange<0x5B, 0x60>(bytes), InRange<0x7B, 0x7E>(bytes));
    const __m128i blanks = _mm_or_si128(InRange<'\t', '\n'>(bytes),
                                        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
    return _mm_or_si128(_mm_or_si128(punctuation, brackets), blanks);
}

template <bool kDigits>
WindowMasks MasksOf64(const char* p) {
    WindowMasks masks{0, 0, 0};
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const auto separators =
            static_cast<std::uint32_t>(_mm_movemask_epi8(SeparatorBytes<kDigits>(bytes)));
        const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8(-1)));
        const auto nul_or_ff = static_cast<std::uint32_t>(_mm_movemask_epi8(special));
        masks.separators |= std::uint64_t{separators} << (16 * part);
        masks.non_ascii |= std::uint64_t{high} << (16 * part);
        masks.nul_or_ff |= std::uint64_t{nul_or_ff} << (16 * part);
    }
    return masks;
}

#else

template <bool kDigits>
WindowMasks MasksOf64(const char* p) {
    const SeparatorSet& set = kDigits ? WordSeparatorsWithDigits : WordSeparators;
    WindowMasks masks{0, 0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (set[byte])
            masks.separators |= bit;
        if (byte >= 0x80)
            masks.non_ascii |= bit;
        if (byte == 0 || byte == 0xFF)
            masks.nul_or_ff |= bit;
    }
    return masks;
}

#endif

// Fills `bits` (windows + 1 words) for the `size` bytes at `p`; returns the offset of the first
// byte from 128 up, or `size`.
template <bool kDigits>
std::size_t FillBits(const char* p, std::size_t size, std::size_t windows, std::uint64_t* bits,
                     bool& nul_or_ff) {
    std::size_t first_non_ascii = size;
    std::uint64_t special = 0;
    for (std::size_t w = 0; w < windows; ++w) {
        WindowMasks masks = MasksOf64<kDigits>(p + 64 * w);
        const std::size_t inside = size - 64 * w;
        if (inside < 64) {
            // What lies past the chunk separates, and is neither text nor special.
            const std::uint64_t beyond = ~std::uint64_t{0} << inside;
            masks.separators |= beyond;
            masks.non_ascii &= ~beyond;
            masks.nul_or_ff &= ~beyond;
        }
        bits[w] = masks.separators;
        special |= masks.nul_or_ff;
        if (masks.non_ascii != 0 && first_non_ascii == size)
            first_non_ascii = 64 * w + static_cast<std::size_t>(__builtin_ctzll(masks.non_ascii));
    }
    bits[windows] = ~std::uint64_t{0};
    nul_or_ff = special != 0;
    return first_non_ascii;
}

}  // namespace

void ChunkScan::Scan(std::string_view chunk, Separators separators) {
    windows_ = chunk.size() / 64 + 1;
    bits_.resize(windows_ + 1);
    if (separators == Separators::kWithDigits) {
        first_non_ascii_ =
            FillBits<true>(chunk.data(), chunk.size(), windows_, bits_.data(), has_nul_or_ff_);
        return;
    }
    first_non_ascii_ =
        FillBits<false>(chunk.data(), chunk.size(), windows_, bits_.data(), has_nul_or_ff_);
}

}  // namespace quorvane
