// English-like sample texts of any size for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane::bench {

// About `bytes` bytes (at least that many, ending at a line end) of sentences made of a
// 20,000-word vocabulary drawn with a Zipf-like skew, with capitals, punctuation, numbers and
// CR LF line breaks. The same arguments always give the same text.
std::string MakeEnglishLikeText(std::size_t bytes, std::uint32_t seed = 1);

}  // namespace quorvane::bench
