// The keywords of a text against a reference: each item's frequency in both and its keyness.
#pragma once

#include <string>
#include <string_view>

#include "core/count/word_table.h"
#include "core/table/ranking.h"

namespace quorvane {

// The two corpora of a keyword table: for each, its word table and the ranking of the items of
// that table that pass the filters (both under the same filters, so an item passes in one exactly
// when it passes in the other). The sizes of the corpora are the rankings' total counts.
struct KeywordCorpora {
    const WordTable& target_table;
    const Ranking& target;
    const WordTable& reference_table;
    const Ranking& reference;
};

// The keyword table as text: the header line "Word", "Frequency", "Reference frequency",
// "Log-likelihood", "Log ratio", then one line per item of the target: its spelling there, its
// frequencies in the target and the reference (the same item: equal but for ASCII case), the
// signed log-likelihood and the Log ratio (core/count/keyness.h), both with 4 decimals and a point
// as the decimal mark. The lines run from the highest log-likelihood to the lowest; items of
// equal log-likelihood keep the order of the target's ranking. With `negative`, the items found
// only in the reference follow, with frequency 0 and their spelling there, in the same order
// (log-likelihood, then the reference's ranking). Cells joined by `separator`, every line ended
// by CR LF.
// Throws std::invalid_argument when either corpus holds no item.
std::string FormatKeywordTable(const KeywordCorpora& corpora, bool negative,
                               std::string_view separator);

}  // namespace quorvane
