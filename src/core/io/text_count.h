// Counting the words of a text held in memory, in chunks on several threads, as inputs are counted.
#pragma once

#include <string_view>

#include "core/io/input_count.h"

namespace quorvane {

// Counts the words (or phrases of options.phrase_words words) of `text` as CountInputs counts one
// input that holds these bytes: the text ends at its first NUL byte, up to there it must be
// well-formed UTF-8 (a failure names input 0 and its first bad byte, with system_error 0), and it
// is counted in chunks of about options.chunk_bytes on options.threads threads, with
// options.progress and options.stop asked as there. `text` is read, never changed,
// and must stay as it is until the count returns.
InputCount CountText(std::string_view text, const InputCountOptions& options);

}  // namespace quorvane
