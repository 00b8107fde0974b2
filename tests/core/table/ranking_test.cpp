// Tests of the ranking's order on large tables: counts of every size (most of them small, a few
// of hundreds and more), phrases that share long beginnings, capitals, and words that need ICU,
// ranked on one and two threads, from a table kept or freed as its rows are made.
#include "core/table/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/count/stop_list.h"
#include "core/count/word_table.h"
#include "core/table/collation.h"

namespace quorvane {
namespace {

struct Item {
    std::string spelling;  // the last one
    std::uint64_t count = 0;
};

std::string Folded(std::string word) {
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return word;
}

// About `size` items added to `table` occurrence by occurrence in a shuffled order, and the same
// items as the table should hold them (by folded word).
std::map<std::string, Item> AddItems(WordTable& table, std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<std::string> starts = {"of the",
                                             "one of the",
                                             "at the end of the day",
                                             "at the end of the night",
                                             "the",
                                             "The",
                                             "a",
                                             "über",
                                             "zebra"};
    const std::vector<std::string> words = {"day", "Day", "night", "é", "e", "Zebra", "x-y", "ab"};
    struct Occurrences {
        std::string spelling;
        std::uint64_t count;
    };
    std::vector<Occurrences> added;
    for (std::size_t i = 0; i < size; ++i) {
        std::string spelling = starts[random() % starts.size()];
        for (std::size_t n = random() % 3; n > 0; --n)
            spelling += " " + words[random() % words.size()];
        if (random() % 4 != 0)
            spelling += " " + std::to_string(random() % (size / 2));
        const auto dice = random() % 100;
        const std::uint64_t count = dice < 60   ? 1
                                    : dice < 80 ? 2 + random() % 9
                                    : dice < 95 ? 11 + random() % 244
                                                : 255 + random() % 100000;
        added.push_back(Occurrences{spelling, count});
    }
    std::shuffle(added.begin(), added.end(), random);
    std::map<std::string, Item> items;
    TextPosition position = 0;
    for (const Occurrences& occurrences : added) {
        table.Add(occurrences.spelling, occurrences.count, ++position);
        Item& item = items[Folded(occurrences.spelling)];
        item.spelling = occurrences.spelling;
        item.count += occurrences.count;
    }
    return items;
}

// The results table as text: descending count, then descending sort key, then descending bytes;
// each item `times` times.
std::string ReferenceRanking(const std::map<std::string, Item>& items, const Collation& collation,
                             int times = 1) {
    std::vector<const Item*> rows;
    std::map<const Item*, std::string> keys;
    for (const auto& [folded, item] : items) {
        for (int n = 0; n < times; ++n)
            rows.push_back(&item);
        keys[&item] = collation.SortKey(item.spelling);
    }
    std::sort(rows.begin(), rows.end(), [&](const Item* a, const Item* b) {
        if (a->count != b->count)
            return a->count > b->count;
        if (keys[a] != keys[b])
            return keys[a] > keys[b];
        return a->spelling > b->spelling;
    });
    std::string text = "Word;Frequency;Rank\r\n";
    for (std::size_t rank = 1; rank <= rows.size(); ++rank) {
        text += rows[rank - 1]->spelling + ";" + std::to_string(rows[rank - 1]->count) + ";" +
                std::to_string(rank) + "\r\n";
    }
    return text;
}

// Where two texts of many lines first differ: a whole ranking compared at once would be printed
// whole.
std::string FirstDifference(std::string_view got, std::string_view want) {
    std::size_t line = 1;
    for (std::size_t at = 0;; ++line) {
        const std::size_t got_end = got.find('\n', at);
        const std::size_t want_end = want.find('\n', at);
        if (got.substr(at, got_end - at) != want.substr(at, want_end - at)) {
            return "line " + std::to_string(line) + ": " +
                   std::string(got.substr(at, got_end - at)) + " instead of " +
                   std::string(want.substr(at, want_end - at));
        }
        if (got_end == std::string_view::npos)
            return "";
        at = got_end + 1;
    }
}

TEST(RankingTest, RanksLargeTablesByCountThenInReverseCollationOrder) {
    // Root and German weigh ASCII words through the weight table; Danish needs ICU for every tie.
    for (const char* locale : {"", "de_DE.UTF-8", "da_DK.UTF-8"}) {
        const Collation collation(locale);
        WordTable table;
        const std::map<std::string, Item> items = AddItems(table, 40000, 11);
        const std::string want = ReferenceRanking(items, collation);
        for (unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(std::string(locale) + ", threads " + std::to_string(threads));
            EXPECT_EQ(
                FirstDifference(
                    Ranking(table, WordFilter{}, collation, threads).Format(";", threads).View(),
                    want),
                "");
            WordTable freed;
            AddItems(freed, 40000, 11);
            EXPECT_EQ(FirstDifference(Ranking(std::move(freed), WordFilter{}, collation, threads)
                                          .Format(";", threads)
                                          .View(),
                                      want),
                      "");
        }
    }
}

// A Seek List that names each word twice ranks it twice, on two threads as on one.
TEST(RankingTest, RanksEachListedEntryEachTimeItIsListed) {
    const Collation collation("");
    WordTable table;
    const std::map<std::string, Item> items = AddItems(table, 20000, 5);
    std::vector<std::uint32_t> entries;
    table.ForEachEntry(0, table.End(), [&](std::size_t entry, std::size_t) {
        entries.push_back(static_cast<std::uint32_t>(entry));
        entries.push_back(static_cast<std::uint32_t>(entry));
    });
    const std::string want = ReferenceRanking(items, collation, 2);
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(
            FirstDifference(Ranking(table, entries, collation, threads).Format(";", threads).View(),
                            want),
            "");
    }
}

// The window's table of a large ranking, filled in on several threads, holds its rows in order.
TEST(RankingTest, WritesALargeRankingToTheGridRowForRow) {
    const Collation collation("");
    WordTable table;
    AddItems(table, 40000, 7);
    const Ranking ranking(table, WordFilter{}, collation, 2);
    Grid grid;
    WriteRankingToGrid(grid, ranking);
    ASSERT_EQ(grid.Rows().size(), ranking.Size() + 1);
    EXPECT_EQ(grid.Rows()[0], (Grid::Row{"Word", "Frequency", "Rank"}));
    std::string text;  // the header as well
    for (const Grid::Row& row : grid.Rows())
        text += row[0] + ";" + row[1] + ";" + row[2] + "\r\n";
    EXPECT_EQ(FirstDifference(text, ranking.Format(";", 1).View()), "");
}

// A stop list leaves out of a table of words what its filter leaves out when asked of each entry:
// the entries of its words are found in the table, each apostrophe written either way. A table
// that may hold phrases, and a list whose words have too many forms, are filtered entry by entry.
TEST(RankingTest, LeavesOutTheWordsOfAStopListAsItsFilterDoes) {
    const std::string typeset = "\xE2\x80\x99";  // U+2019
    const std::vector<std::string> stop_words = {"the", "DON'T", "o" + typeset + "clock",
                                                 "rock'n" + typeset + "roll", "absent"};
    // 40 apostrophes: 2^40 forms.
    std::string listed_apostrophes = "a";
    std::string spelled_apostrophes = "a";
    for (int i = 0; i < 40; ++i) {
        listed_apostrophes += "'b";
        spelled_apostrophes += (i % 3 == 0 ? typeset : "'") + "b";
    }
    std::vector<std::string> many_apostrophes = stop_words;
    many_apostrophes.push_back(listed_apostrophes);
    const std::vector<std::string> spellings = {"The",
                                                "the",
                                                "don't",
                                                "don" + typeset + "t",
                                                "DON" + typeset + "T",
                                                "o'clock",
                                                "O" + typeset + "clock",
                                                "rock'n'roll",
                                                "rock" + typeset + "n" + typeset + "roll",
                                                "rock'n" + typeset + "roll",
                                                "rock" + typeset + "n'roll",
                                                "rocknroll",
                                                "clock",
                                                spelled_apostrophes,
                                                "theme"};
    struct Case {
        std::string name;
        std::vector<std::string> list;
        std::vector<std::string> phrases;  // added to the table, or merged into it
        bool merge_phrases;
    };
    const std::vector<Case> cases = {
        {"words", stop_words, {}, false},
        {"a word of forty apostrophes", many_apostrophes, {}, false},
        {"phrases added", stop_words, {"the end", "end of time", "the", "of the"}, false},
        {"phrases merged", stop_words, {"the end", "end don't"}, true},
    };
    const Collation collation("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordTable table;
        TextPosition position = 0;
        for (int i = 0; i < 20000; ++i)
            table.Add("w" + std::to_string(i), 1 + i % 7, ++position);
        for (const std::string& spelling : spellings)
            table.Add(spelling, 3, ++position);
        WordTable phrases;
        for (const std::string& phrase : c.phrases)
            (c.merge_phrases ? phrases : table).Add(phrase, 2, ++position);
        table.MergeFrom(phrases);
        auto list = std::make_shared<StopList>();
        list->AddList(c.list);
        WordFilter filter;
        filter.stop_list = list;
        std::vector<std::uint32_t> passing;
        table.ForEachEntry(0, table.End(), [&](std::size_t entry, std::size_t) {
            if (filter.Passes(table.FoldedKey(entry)))
                passing.push_back(static_cast<std::uint32_t>(entry));
        });
        ASSERT_LT(passing.size(), table.Size());
        for (unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(FirstDifference(
                          Ranking(table, filter, collation, threads).Format(";", threads).View(),
                          Ranking(table, passing, collation, threads).Format(";", threads).View()),
                      "");
        }
    }
}

}  // namespace
}  // namespace quorvane
