// The keywords of a text against a reference.
#include "core/table/keyword_table.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/count/keyness.h"
#include "core/table/table_columns.h"

namespace quorvane {

namespace {

struct KeywordRow {
    std::string_view word;
    std::uint64_t frequency;
    std::uint64_t reference;
    double log_likelihood;
    double log_ratio;
};

KeywordRow RowOf(std::string_view word, std::uint64_t frequency, std::uint64_t reference,
                 std::uint64_t target_size, std::uint64_t reference_size) {
    const KeynessCounts counts{frequency, reference, target_size, reference_size};
    return KeywordRow{word, frequency, reference, LogLikelihood(counts), LogRatio(counts)};
}

// The count of `word` in `table`, 0 when it has no entry there.
std::uint64_t CountIn(const WordTable& table, std::string_view word) {
    const std::optional<std::size_t> entry = table.Find(word);
    return entry ? table.Count(*entry) : 0;
}

// Sorts `rows` by descending log-likelihood, keeping the order they came in for equal values.
void SortByKeyness(std::vector<KeywordRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const KeywordRow& a, const KeywordRow& b) {
        return a.log_likelihood > b.log_likelihood;
    });
}

}  // namespace

std::string FormatKeywordTable(const KeywordCorpora& corpora, bool negative,
                               std::string_view separator) {
    const std::uint64_t target_size = corpora.target.TotalCount();
    const std::uint64_t reference_size = corpora.reference.TotalCount();
    if (target_size == 0 || reference_size == 0)
        throw std::invalid_argument("a keyword table needs items in both corpora");
    std::vector<KeywordRow> rows;
    rows.reserve(corpora.target.Size());
    for (std::size_t i = 0; i < corpora.target.Size(); ++i) {
        const std::string_view word = corpora.target.Word(i);
        rows.push_back(RowOf(word, corpora.target.Count(i), CountIn(corpora.reference_table, word),
                             target_size, reference_size));
    }
    SortByKeyness(rows);
    if (negative) {
        std::vector<KeywordRow> missing;
        for (std::size_t i = 0; i < corpora.reference.Size(); ++i) {
            const std::string_view word = corpora.reference.Word(i);
            if (CountIn(corpora.target_table, word) == 0)
                missing.push_back(
                    RowOf(word, 0, corpora.reference.Count(i), target_size, reference_size));
        }
        SortByKeyness(missing);
        rows.insert(rows.end(), missing.begin(), missing.end());
    }
    std::string text;
    for (const char* header :
         {"Word", "Frequency", "Reference frequency", "Log-likelihood", "Log ratio"}) {
        if (!text.empty())
            text += separator;
        text += header;
    }
    text += "\r\n";
    for (const KeywordRow& row : rows) {
        text += row.word;
        text += separator;
        text += std::to_string(row.frequency);
        text += separator;
        text += std::to_string(row.reference);
        text += separator;
        AppendDecimal(text, row.log_likelihood, 4);
        text += separator;
        AppendDecimal(text, row.log_ratio, 4);
        text += "\r\n";
    }
    return text;
}

}  // namespace quorvane
