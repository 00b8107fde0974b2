// Ranking counted words: rows made and sorted on several threads, ties ordered by the collation.
#include "core/table/ranking.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/base/integer.h"
#include "core/base/threads.h"
#include "core/count/dispersion.h"

namespace quorvane {

namespace {

using Row = Ranking::Row;
using Rows = std::vector<Row, UninitializedLargeAllocator<Row>>;
using Bytes = std::vector<char, UninitializedLargeAllocator<char>>;

// In Row::second: the word's place among its ties needs ICU. Larger than any weight prefix, so
// such rows first follow the ASCII rows of their count.
constexpr std::uint64_t kByIcu = std::uint64_t{1} << 63;

std::uint64_t CountOf(const Row& row) {
    return ~row.first;
}

bool ByIcu(const Row& row) {
    return (row.second & kByIcu) != 0;
}

std::string_view WordOf(const Row& row) {
    std::uint32_t length;
    std::memcpy(&length, row.spelled, sizeof length);
    return std::string_view(row.spelled + sizeof length, length);
}

// A function object, not a function: std::sort then inlines it instead of calling through a
// pointer for every comparison.
constexpr auto RowLess = [](const Row& a, const Row& b) {
    if (a.first != b.first)
        return a.first < b.first;
    return a.second != b.second ? a.second < b.second : a.third < b.third;
};

bool SameKey(const Row& a, const Row& b) {
    return a.first == b.first && a.second == b.second && a.third == b.third;
}

// Eight bytes at a time: words are read for every row.
bool IsAscii(std::string_view text) {
    std::uint64_t bytes = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + i, 8);
        bytes |= eight;
    }
    for (; i < text.size(); ++i)
        bytes |= static_cast<unsigned char>(text[i]);
    return (bytes & 0x8080808080808080ull) == 0;
}

// Splits [0, size) into `parts` nearly equal ranges.
std::pair<std::size_t, std::size_t> Part(std::size_t size, unsigned part, unsigned parts) {
    return {size * part / parts, size * (part + 1) / parts};
}

// Fewer threads for little work: a thread costs more than it saves below some thousand rows.
unsigned ThreadsFor(std::size_t items, unsigned threads) {
    return static_cast<unsigned>(std::clamp<std::size_t>(items / 8192, 1, threads));
}

// The entries of `table` that `filter` leaves out, in ascending order, when that is known without
// asking it of every entry: with a stop list as the only filter on a table of single words, the
// list's words are looked up in the table (a few hundred lookups against one per entry).
std::optional<std::vector<std::uint32_t>> StoppedEntries(const WordTable& table,
                                                         const WordFilter& filter) {
    if (!filter.OnlyStops() || filter.stop_list == nullptr || table.MayHoldPhrases())
        return std::nullopt;
    std::vector<std::uint32_t> stopped;
    const bool listed = filter.stop_list->ForEachFoldedForm([&](std::string_view word) {
        if (const std::optional<std::size_t> entry = table.Find(word))
            stopped.push_back(static_cast<std::uint32_t>(*entry));
    });
    if (!listed)
        return std::nullopt;
    std::sort(stopped.begin(), stopped.end());
    stopped.erase(std::unique(stopped.begin(), stopped.end()), stopped.end());
    return stopped;
}

// Makes the rows of the chosen entries, each thread for a part of the candidates in entry order
// (the table is read front to back). The spellings are copied out: the sort and the output then
// read a few hundred kilobytes in row order instead of jumping around the table.
void MakeRows(const WordTable& table, const WordFilter* filter,
              std::span<const std::uint32_t> entries, const Collation& collation, unsigned threads,
              Rows& rows, std::vector<Bytes>& spellings) {
    const std::size_t candidates = filter ? table.End() : entries.size();
    const std::optional<std::vector<std::uint32_t>> stopped =
        filter ? StoppedEntries(table, *filter) : std::nullopt;
    const bool filtering = filter != nullptr && !filter->LetsAllPass() && !stopped;
    const unsigned parts = ThreadsFor(candidates, threads);
    spellings.resize(parts);
    // First each part's entries and the room their spellings take, then the rows and spellings:
    // the rows take no more memory than the chosen entries need, and a spelling buffer must not
    // move once rows point into it.
    std::vector<std::vector<std::uint32_t, LargeAllocator<std::uint32_t>>> chosen(parts);
    RunOnThreads(parts, [&](unsigned part) {
        const auto [begin, end] = Part(candidates, part, parts);
        chosen[part].reserve(end - begin);
        std::size_t bytes = 0;
        // The next stopped entry from `begin` on: entries come in ascending order.
        const std::uint32_t* next_stopped = nullptr;
        const std::uint32_t* stopped_end = nullptr;
        if (stopped) {
            stopped_end = stopped->data() + stopped->size();
            next_stopped = std::lower_bound(stopped->data(), stopped_end, begin);
        }
        auto choose = [&](std::size_t entry, std::size_t length) {
            if (filtering && !filter->Passes(table.FoldedKey(entry)))
                return;
            if (next_stopped != stopped_end && *next_stopped == entry) {
                ++next_stopped;
                return;
            }
            chosen[part].push_back(static_cast<std::uint32_t>(entry));
            bytes += sizeof(std::uint32_t) + length;
        };
        if (filter) {
            table.ForEachEntry(begin, end, choose);
        } else {
            for (std::size_t i = begin; i < end; ++i)
                choose(entries[i], table.Length(entries[i]));
        }
        spellings[part].resize(bytes);
    });
    std::vector<std::size_t> first_rows(parts + 1, 0);
    for (unsigned part = 0; part < parts; ++part)
        first_rows[part + 1] = first_rows[part] + chosen[part].size();
    rows.resize(first_rows[parts]);
    RunOnThreads(parts, [&](unsigned part) {
        const auto& mine = chosen[part];
        char* out = spellings[part].data();
        std::size_t row = first_rows[part];
        constexpr std::size_t kAhead = 16;
        for (std::size_t k = 0; k < mine.size(); ++k) {
            if (k + kAhead < mine.size())
                table.Prefetch(mine[k + kAhead]);
            const std::uint32_t entry = mine[k];
            const std::string_view folded = table.FoldedKey(entry);
            const auto length = static_cast<std::uint32_t>(folded.size());
            std::memcpy(out, &length, sizeof length);
            table.Spell(entry, out + sizeof length);
            // Phrases often share their first nine characters ("one of the"): the next nine
            // are weighed here, where the word is at hand, rather than among the ties.
            if (collation.HasAsciiWeights() && IsAscii(folded)) {
                const auto [prefix, next] = collation.AsciiPrefixes(folded);
                rows[row++] = Row{~table.Count(entry), ~prefix & ~kByIcu, ~next & ~kByIcu, out};
            } else {
                rows[row++] = Row{~table.Count(entry), kByIcu, 0, out};
            }
            out += sizeof length + length;
        }
    });
}

// Where a step of the radix sort of rows looks: a row's count, or the weights of characters of
// its weight prefixes (`second`, then `third`), whole characters of seven bits (see AsciiPrefix:
// character k is in bits 56 - 7k to 62 - 7k).
struct SortPlace {
    int key = 0;        // 0: the count, 1: second, 2: third, 3: nothing left
    int character = 0;  // the first character of the step, in `second` or `third`
};

constexpr int kPrefixCharacters = 9;
// Counts from this one on are one bucket, ordered by comparison: few rows have them.
constexpr std::uint64_t kLargeCount = 255;

// One step of the radix sort of a range of rows at `place`: its buckets, the bucket of a row, and
// where the next step looks. Counts below kLargeCount are told apart in one step (most rows have
// one of a few small counts), larger ones make one bucket sorted by comparison (few rows have
// them); the weights of one character, or of two in larger ranges (phrases share their first
// letters), make the others.
class SortStep {
  public:
    SortStep(SortPlace place, std::size_t size) : place_(place), next_(place) {
        constexpr std::size_t kTwoCharacters = std::size_t{1} << 10;
        field_ = place.key == 1 ? &Row::second : &Row::third;
        if (place.key == 0) {
            buckets_ = kLargeCount + 1;
            next_ = SortPlace{1, 0};
        } else if (place.key == 1 && place.character == 0) {
            // With the top bit, kByIcu.
            buckets_ = 256;
            shift_ = 56;
            next_ = SortPlace{1, 1};
        } else {
            const int characters =
                size > kTwoCharacters && place.character + 1 < kPrefixCharacters ? 2 : 1;
            buckets_ = 1u << (7 * characters);
            shift_ = 56 - 7 * (place.character + characters - 1);
            next_.character += characters;
            if (next_.character == kPrefixCharacters)
                next_ = SortPlace{place.key + 1, 0};
        }
    }

    unsigned Buckets() const { return buckets_; }
    SortPlace Next() const { return next_; }

    unsigned Bucket(const Row& row) const {
        if (place_.key == 0) {
            const std::uint64_t count = CountOf(row);
            return count >= kLargeCount ? 0u : static_cast<unsigned>(kLargeCount - count);
        }
        return static_cast<unsigned>((row.*field_ >> shift_) & (buckets_ - 1));
    }

    // True for the bucket of the counts from kLargeCount on.
    bool ByComparison(unsigned bucket) const { return place_.key == 0 && bucket == 0; }

  private:
    SortPlace place_;
    SortPlace next_;
    unsigned buckets_ = 0;
    const std::uint64_t Row::*field_ = nullptr;
    int shift_ = 0;
};

// Sorts the `size` rows at `rows` by (first, second, third) from `place` on (what comes before
// it is equal), with as many rows of room at `other`: a radix sort from the most significant
// digit, each step spreading a range over its buckets into the other place in a pass of reading
// and one of writing, and the buckets sorted from there; small ranges are sorted by comparison.
// The sorted rows end at `rows`, or at `other` when `to_other`. The order of equal keys is left
// as it comes.
void SortRowsFrom(Row* rows, std::size_t size, Row* other, bool to_other, SortPlace place,
                  bool by_comparison = false) {
    constexpr std::size_t kSmall = 64;
    auto finish = [&] {
        if (to_other)
            std::copy(rows, rows + size, other);
    };
    if (size <= kSmall || by_comparison) {
        std::sort(rows, rows + size, RowLess);
        return finish();
    }
    std::vector<std::size_t> counts;
    for (;;) {
        if (place.key == 3)
            return finish();
        const SortStep step(place, size);
        counts.assign(step.Buckets(), 0);
        for (const Row* row = rows; row != rows + size; ++row)
            ++counts[step.Bucket(*row)];
        const unsigned shared = step.Bucket(*rows);
        if (counts[shared] == size) {
            if (step.ByComparison(shared))
                return SortRowsFrom(rows, size, other, to_other, place, true);
            place = step.Next();
            continue;
        }
        std::vector<Row*> ends(step.Buckets());
        Row* start = other;
        for (unsigned b = 0; b < step.Buckets(); ++b) {
            ends[b] = start;
            start += counts[b];
        }
        for (const Row* row = rows; row != rows + size; ++row)
            *ends[step.Bucket(*row)]++ = *row;
        for (unsigned b = 0; b < step.Buckets(); ++b) {
            if (counts[b] == 0)
                continue;
            Row* const bucket = ends[b] - counts[b];
            SortRowsFrom(bucket, counts[b], rows + (bucket - other), !to_other, step.Next(),
                         step.ByComparison(b));
        }
        return;
    }
}

// A range for SortRowsFrom, with its arguments.
struct SortJob {
    Row* rows;
    std::size_t size;
    Row* other;
    bool to_other;
    SortPlace place;
    bool by_comparison;
};

// The first step of SortRowsFrom for `job` on `threads` threads, each counting and moving a part
// of the rows; adds a job for each bucket to `jobs`.
void SpreadOnThreads(const SortJob& job, unsigned threads, std::vector<SortJob>& jobs) {
    const SortStep step(job.place, job.size);
    const unsigned buckets = step.Buckets();
    std::vector<std::vector<std::size_t>> counts(threads, std::vector<std::size_t>(buckets, 0));
    auto part = [&](unsigned t) {
        return std::pair<Row*, Row*>(job.rows + job.size * t / threads,
                                     job.rows + job.size * (t + 1) / threads);
    };
    RunOnThreads(threads, [&](unsigned t) {
        for (auto [row, end] = part(t); row != end; ++row)
            ++counts[t][step.Bucket(*row)];
    });
    // Bucket b holds the rows of part 0 with its digit, then those of part 1, and so on.
    std::vector<std::vector<Row*>> places(threads, std::vector<Row*>(buckets));
    Row* start = job.other;
    for (unsigned b = 0; b < buckets; ++b) {
        Row* const bucket = start;
        for (unsigned t = 0; t < threads; ++t) {
            places[t][b] = start;
            start += counts[t][b];
        }
        const auto size = static_cast<std::size_t>(start - bucket);
        if (size > 0) {
            jobs.push_back(SortJob{bucket, size, job.rows + (bucket - job.other), !job.to_other,
                                   step.Next(), step.ByComparison(b)});
        }
    }
    RunOnThreads(threads, [&](unsigned t) {
        for (auto [row, end] = part(t); row != end; ++row)
            *places[t][step.Bucket(*row)]++ = *row;
    });
}

// Sorts by (first, second, third) on `threads` threads: the first steps of the radix sort spread
// the rows on all threads (those of the counts, and then of the first character of the buckets
// that hold a large part of the rows, as the rows of count 1 most often do), and each thread then
// takes the largest bucket left to sort.
void SortRows(Rows& rows, unsigned threads) {
    if (rows.empty())
        return;
    Rows scratch(rows.size());
    const unsigned parts = ThreadsFor(rows.size(), threads);
    if (parts == 1)
        return SortRowsFrom(rows.data(), rows.size(), scratch.data(), false, SortPlace{});
    std::vector<SortJob> spread;
    SpreadOnThreads(SortJob{rows.data(), rows.size(), scratch.data(), false, SortPlace{}, false},
                    parts, spread);
    std::vector<SortJob> jobs;
    for (const SortJob& job : spread) {
        if (!job.by_comparison && job.size > rows.size() / 4) {
            SpreadOnThreads(job, parts, jobs);
        } else {
            jobs.push_back(job);
        }
    }
    std::sort(jobs.begin(), jobs.end(),
              [](const SortJob& a, const SortJob& b) { return a.size > b.size; });
    std::atomic<std::size_t> next{0};
    RunOnThreads(parts, [&](unsigned) {
        for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
            const SortJob& job = jobs[j];
            SortRowsFrom(job.rows, job.size, job.other, job.to_other, job.place, job.by_comparison);
        }
    });
}

// Puts in order the runs of ASCII rows whose counts and both weight prefixes are equal:
// descending collation, then descending bytes. Capitals weigh as small letters, so the spellings
// compare as the words do. Most runs are few and short; phrases that begin alike make long ones,
// which the weights of the next nine characters put nearly in order before words are compared.
void OrderPrefixTies(Rows& rows, const Collation& collation, unsigned threads) {
    auto before = [&](const Row& a, const Row& b) {
        if (int c = collation.CompareAscii(WordOf(a), WordOf(b)))
            return c > 0;
        return WordOf(a) > WordOf(b);
    };
    struct Run {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Run> runs;
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && SameKey(rows[end], rows[begin]))
            ++end;
        if (end - begin > 1 && !ByIcu(rows[begin]))
            runs.push_back(Run{begin, end});
        begin = end;
    }
    constexpr std::size_t kLongRun = 8;
    auto order = [&](const Run& run, std::vector<std::pair<std::uint64_t, Row>>& keyed) {
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(run.begin);
        const auto last = rows.begin() + static_cast<std::ptrdiff_t>(run.end);
        if (run.end - run.begin < kLongRun)
            return std::sort(first, last, before);
        keyed.clear();
        for (auto row = first; row != last; ++row) {
            if (last - row > static_cast<std::ptrdiff_t>(kLongRun))
                __builtin_prefetch(row[kLongRun].spelled);
            keyed.emplace_back(collation.AsciiPrefix(WordOf(*row), 18), *row);
        }
        std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : before(a.second, b.second);
        });
        std::transform(keyed.begin(), keyed.end(), first, [](const auto& k) { return k.second; });
    };
    // The spellings of the rows of a few runs ahead are fetched while a run is put in order:
    // rows point into their spellings in table order, all over them.
    constexpr std::size_t kRunsAhead = 4;
    auto prefetch = [&](std::size_t r) {
        if (r >= runs.size())
            return;
        const std::size_t end = std::min(runs[r].end, runs[r].begin + kLongRun);
        for (std::size_t i = runs[r].begin; i < end; ++i)
            __builtin_prefetch(rows[i].spelled);
    };
    std::size_t tied = 0;
    for (const Run& run : runs)
        tied += run.end - run.begin;
    threads = static_cast<unsigned>(std::clamp<std::size_t>(tied / 8192, 1, threads));
    // Each thread takes a batch of runs at a time, so that what it fetched ahead is its own.
    constexpr std::size_t kBatch = 64;
    std::atomic<std::size_t> next{0};
    RunOnThreads(threads, [&](unsigned) {
        std::vector<std::pair<std::uint64_t, Row>> keyed;
        for (std::size_t first; (first = next.fetch_add(kBatch)) < runs.size();) {
            const std::size_t last = std::min(first + kBatch, runs.size());
            for (std::size_t r = first; r < std::min(first + kRunsAhead, last); ++r)
                prefetch(r);
            for (std::size_t r = first; r < last; ++r) {
                if (r + kRunsAhead < last)
                    prefetch(r + kRunsAhead);
                order(runs[r], keyed);
            }
        }
    });
}

// A row whose place among its ties needs ICU, with its sort key.
struct KeyedRow {
    Row row;
    std::uint64_t key_prefix;  // the key's first 8 bytes, big-endian: most ties end there
    std::string_view key;
};

std::uint64_t BigEndianPrefix(std::string_view bytes) {
    unsigned char first[8] = {};
    std::memcpy(first, bytes.data(), std::min<std::size_t>(8, bytes.size()));
    std::uint64_t prefix = 0;
    for (unsigned char b : first)
        prefix = prefix << 8 | b;
    return prefix;
}

// Descending collation, then descending bytes.
bool KeyedBefore(const KeyedRow& a, const KeyedRow& b) {
    if (a.key_prefix != b.key_prefix)
        return a.key_prefix > b.key_prefix;
    if (int c = a.key.compare(b.key))
        return c > 0;
    return WordOf(a.row) > WordOf(b.row);
}

// A run of rows of one count that holds a row to be ordered by ICU.
struct TieGroup {
    std::size_t begin;
    std::size_t icu_begin;  // the rows from here on are ordered by ICU; those before are in order
    std::size_t end;
};

std::vector<TieGroup> IcuGroups(const Rows& rows) {
    std::vector<TieGroup> groups;
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && rows[end].first == rows[begin].first)
            ++end;
        std::size_t icu_begin = begin;
        while (icu_begin < end && !ByIcu(rows[icu_begin]))
            ++icu_begin;
        if (end - begin > 1 && icu_begin < end)
            groups.push_back(TieGroup{begin, icu_begin, end});
        begin = end;
    }
    return groups;
}

// The ICU rows of one group, sorted by their sort keys (each key made once), and the place of
// each among the group's ASCII rows.
struct GroupWork {
    TieGroup group;
    std::vector<KeyedRow> keyed;
    std::string keys;  // what keyed[k].key views
    std::vector<std::size_t> places;
};

void SortIcuRows(const Rows& rows, const Collation& collation, GroupWork& work) {
    const TieGroup& group = work.group;
    for (std::size_t i = group.icu_begin; i < group.end; ++i)
        work.keyed.push_back(KeyedRow{rows[i], 0, {}});
    work.places.resize(work.keyed.size());
    if (work.keyed.size() < 2)
        return;
    std::vector<std::size_t> ends;
    for (const KeyedRow& keyed : work.keyed) {
        collation.AppendSortKey(WordOf(keyed.row), work.keys);
        ends.push_back(work.keys.size());
    }
    std::size_t offset = 0;
    for (std::size_t k = 0; k < work.keyed.size(); ++k) {
        work.keyed[k].key = std::string_view(work.keys).substr(offset, ends[k] - offset);
        work.keyed[k].key_prefix = BigEndianPrefix(work.keyed[k].key);
        offset = ends[k];
    }
    std::sort(work.keyed.begin(), work.keyed.end(), KeyedBefore);
}

// Finds the places of ICU rows [first, last) of `work` among the group's ASCII rows, which are in
// order at the group's start: by a binary search with ICU comparisons (few: ASCII words are the
// most, and most groups have few others). The ASCII rows before a row come before the next.
void PlaceIcuRows(const Rows& rows, const Collation& collation, GroupWork& work, std::size_t first,
                  std::size_t last) {
    std::size_t from = work.group.begin;
    for (std::size_t k = first; k < last; ++k) {
        const std::string_view word = WordOf(work.keyed[k].row);
        auto first_after =
            std::partition_point(rows.begin() + static_cast<std::ptrdiff_t>(from),
                                 rows.begin() + static_cast<std::ptrdiff_t>(work.group.icu_begin),
                                 [&](const Row& ascii) {
                                     const int c = collation.Compare(WordOf(ascii), word);
                                     return c != 0 ? c > 0 : WordOf(ascii) > word;
                                 });
        from = static_cast<std::size_t>(first_after - rows.begin());
        work.places[k] = from;
    }
}

// Puts each ICU row at its place: the ASCII rows are in order at the group's start and the ICU
// rows' places after them are free, so the merge fills the group from its end.
void MergeIcuRows(Rows& rows, const GroupWork& work) {
    std::size_t write = work.group.end;
    std::size_t ascii_end = work.group.icu_begin;
    for (std::size_t k = work.keyed.size(); k-- > 0;) {
        const std::size_t place = work.places[k];
        std::move_backward(rows.begin() + static_cast<std::ptrdiff_t>(place),
                           rows.begin() + static_cast<std::ptrdiff_t>(ascii_end),
                           rows.begin() + static_cast<std::ptrdiff_t>(write));
        write -= ascii_end - place;
        ascii_end = place;
        rows[--write] = work.keyed[k].row;
    }
}

// Orders the groups on the threads: their ICU rows sorted, a group for each thread at a time;
// then the places of the ICU rows found, a batch of rows at a time (a group may hold most of
// them); then the rows merged, a group at a time.
void OrderIcuGroups(Rows& rows, const Collation& collation, unsigned threads) {
    std::vector<TieGroup> groups = IcuGroups(rows);
    if (groups.empty())
        return;
    std::vector<GroupWork> works(groups.size());
    std::size_t icu_rows = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        works[g].group = groups[g];
        icu_rows += groups[g].end - groups[g].icu_begin;
    }
    threads = static_cast<unsigned>(std::clamp<std::size_t>(icu_rows / 1024, 1, threads));
    constexpr std::size_t kBatch = 64;
    struct Batch {
        std::size_t work;
        std::size_t first;
        std::size_t last;
    };
    std::vector<Batch> batches;
    for (std::size_t g = 0; g < works.size(); ++g) {
        const std::size_t size = groups[g].end - groups[g].icu_begin;
        for (std::size_t first = 0; first < size; first += kBatch)
            batches.push_back(Batch{g, first, std::min(size, first + kBatch)});
    }
    std::atomic<std::size_t> next_sort{0};
    std::atomic<std::size_t> next_batch{0};
    std::atomic<std::size_t> next_merge{0};
    RunOnThreads(threads, [&](unsigned) {
        for (std::size_t g; (g = next_sort.fetch_add(1)) < works.size();)
            SortIcuRows(rows, collation, works[g]);
    });
    RunOnThreads(threads, [&](unsigned) {
        for (std::size_t b; (b = next_batch.fetch_add(1)) < batches.size();)
            PlaceIcuRows(rows, collation, works[batches[b].work], batches[b].first,
                         batches[b].last);
    });
    RunOnThreads(threads, [&](unsigned) {
        for (std::size_t g; (g = next_merge.fetch_add(1)) < works.size();)
            MergeIcuRows(rows, works[g]);
    });
}

std::size_t DecimalDigits(std::uint64_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// Rows point into their spellings in table order, which sorting scattered: reading them in rank
// order, a row's spelling is fetched this many rows ahead so that the cache misses overlap.
constexpr std::size_t kSpellingAhead = 16;

void PrefetchSpelling(const Rows& rows, std::size_t i, std::size_t end) {
    if (i + kSpellingAhead < end)
        __builtin_prefetch(rows[i + kSpellingAhead].spelled);
}

// The bytes that rows [begin, end) take as text.
std::size_t FormattedSize(const Rows& rows, std::size_t begin, std::size_t end,
                          std::string_view separator) {
    std::size_t size = 0;
    std::uint64_t count = 0;
    std::size_t count_digits = 0;
    for (std::size_t i = begin; i < end; ++i) {
        PrefetchSpelling(rows, i, end);
        if (CountOf(rows[i]) != count) {
            count = CountOf(rows[i]);
            count_digits = DecimalDigits(count);
        }
        size +=
            WordOf(rows[i]).size() + count_digits + DecimalDigits(i + 1) + 2 * separator.size() + 2;
    }
    return size;
}

// Writes rows [begin, end) as text at `out`; ranks follow the row numbers. Returns the end of
// the text.
char* FormatRows(const Rows& rows, std::size_t begin, std::size_t end, std::string_view separator,
                 char* out) {
    for (std::size_t i = begin; i < end; ++i) {
        PrefetchSpelling(rows, i, end);
        const std::string_view word = WordOf(rows[i]);
        out = std::copy(word.begin(), word.end(), out);
        out = std::copy(separator.begin(), separator.end(), out);
        out = std::to_chars(out, out + 20, CountOf(rows[i])).ptr;
        out = std::copy(separator.begin(), separator.end(), out);
        out = std::to_chars(out, out + 20, i + 1).ptr;
        *out++ = '\r';
        *out++ = '\n';
    }
    return out;
}

// The same text, written from its end at `out_end` back, the last row first. Returns the start
// of the text.
char* FormatRowsBackward(const Rows& rows, std::size_t begin, std::size_t end,
                         std::string_view separator, char* out_end) {
    char* out = out_end;
    char number[24];
    auto put = [&](std::string_view bytes) {
        out -= bytes.size();
        std::copy(bytes.begin(), bytes.end(), out);
    };
    auto put_number = [&](std::uint64_t value) {
        put(std::string_view(number, std::to_chars(number, number + sizeof number, value).ptr));
    };
    for (std::size_t i = end; i-- > begin;) {
        if (i >= begin + kSpellingAhead)
            __builtin_prefetch(rows[i - kSpellingAhead].spelled);
        put("\r\n");
        put_number(i + 1);
        put(separator);
        put_number(CountOf(rows[i]));
        put(separator);
        put(WordOf(rows[i]));
    }
    return out;
}

// The bytes of the ranks 1 to `rows` in decimal.
std::size_t RankDigits(std::size_t rows) {
    std::size_t digits = 0;
    std::size_t low = 1;
    for (std::size_t width = 1; low <= rows; ++width, low *= 10)
        digits += (std::min(rows, low * 10 - 1) - low + 1) * width;
    return digits;
}

// Writes rows [begin, end) with `columns` into `out`; `cumulative` is the sum of the counts of
// the rows before `begin`; `parts` gives the dispersion columns.
void FormatColumns(const Rows& rows, std::size_t begin, std::size_t end,
                   std::span<const Column> columns, std::string_view separator, std::uint64_t total,
                   std::uint64_t cumulative, const CorpusParts* parts, std::string& out) {
    char number[24];
    auto append_number = [&](std::uint64_t value) {
        out.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    };
    const bool dispersion = std::any_of(columns.begin(), columns.end(), IsDispersionColumn);
    std::vector<std::uint64_t> in_parts(dispersion ? parts->tables.size() : 0);
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint64_t count = CountOf(rows[i]);
        cumulative += count;
        for (std::size_t p = 0; p < in_parts.size(); ++p) {
            const std::optional<std::size_t> entry = parts->tables[p]->Find(WordOf(rows[i]));
            in_parts[p] = entry ? parts->tables[p]->Count(*entry) : 0;
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                out += separator;
            switch (columns[c]) {
                case Column::kWord:
                    out += WordOf(rows[i]);
                    break;
                case Column::kFrequency:
                    append_number(count);
                    break;
                case Column::kRank:
                    append_number(i + 1);
                    break;
                case Column::kPercent:
                    AppendFixed(out, count * 100, total, 4);
                    break;
                case Column::kPerMillion:
                    AppendFixed(out, count * 1'000'000, total, 2);
                    break;
                case Column::kCumulative:
                    AppendFixed(out, cumulative * 100, total, 4);
                    break;
                case Column::kRange:
                    append_number(Range(in_parts));
                    break;
                case Column::kDp:
                    AppendDecimal(out, GriesDp(in_parts, parts->sizes), 4);
                    break;
                case Column::kDpNorm:
                    AppendDecimal(out, GriesDpNorm(in_parts, parts->sizes), 4);
                    break;
                case Column::kJuillandD:
                    AppendDecimal(out, JuillandD(in_parts, parts->sizes), 4);
                    break;
            }
        }
        out += "\r\n";
    }
}

}  // namespace

Ranking::Ranking(const WordTable& table, const WordFilter& filter, const Collation& collation,
                 unsigned threads)
    : Ranking(table, &filter, {}, collation, threads) {}

Ranking::Ranking(const WordTable& table, std::span<const std::uint32_t> entries,
                 const Collation& collation, unsigned threads)
    : Ranking(table, nullptr, entries, collation, threads) {}

Ranking::Ranking(WordTable&& table, const WordFilter& filter, const Collation& collation,
                 unsigned threads) {
    threads = ThreadsOrMachine(threads);
    MakeRows(table, &filter, {}, collation, threads, rows_, spellings_);
    table = WordTable();
    Order(collation, threads);
}

Ranking::Ranking(const WordTable& table, const WordFilter* filter,
                 std::span<const std::uint32_t> entries, const Collation& collation,
                 unsigned threads) {
    threads = ThreadsOrMachine(threads);
    MakeRows(table, filter, entries, collation, threads, rows_, spellings_);
    Order(collation, threads);
}

void Ranking::Order(const Collation& collation, unsigned threads) {
    SortRows(rows_, threads);
    if (collation.HasAsciiWeights())
        OrderPrefixTies(rows_, collation, threads);
    OrderIcuGroups(rows_, collation, threads);
}

std::string_view Ranking::Word(std::size_t index) const {
    return WordOf(rows_.at(index));
}

std::uint64_t Ranking::Count(std::size_t index) const {
    return CountOf(rows_.at(index));
}

std::string_view FormattedRanking::View() const {
    return std::string_view(bytes_.Data(), bytes_.Size());
}

std::uint64_t Ranking::TotalCount() const {
    std::uint64_t total = 0;
    for (const Row& row : rows_)
        total += CountOf(row);
    return total;
}

FormattedRanking Ranking::Format(std::string_view separator, std::span<const Column> columns,
                                 std::uint64_t total, unsigned threads,
                                 const CorpusParts* corpus) const {
    if (corpus == nullptr && std::any_of(columns.begin(), columns.end(), IsDispersionColumn))
        throw std::invalid_argument("the dispersion columns need the corpus' parts");
    if (std::equal(columns.begin(), columns.end(), std::begin(kResultsColumns),
                   std::end(kResultsColumns)))
        return Format(separator, threads);
    std::string header;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0)
            header += separator;
        header += ColumnHeader(columns[c]);
    }
    header += "\r\n";
    // Each thread formats a part of the rows into a text of its own, starting from the counts of
    // the rows before its part; the texts are then joined.
    const unsigned parts = ThreadsFor(rows_.size(), ThreadsOrMachine(threads));
    std::vector<std::uint64_t> before(parts, 0);
    for (unsigned part = 1; part < parts; ++part) {
        const auto [begin, end] = Part(rows_.size(), part - 1, parts);
        before[part] = before[part - 1];
        for (std::size_t i = begin; i < end; ++i)
            before[part] += CountOf(rows_[i]);
    }
    std::vector<std::string> texts(parts);
    RunOnThreads(parts, [&](unsigned part) {
        const auto [begin, end] = Part(rows_.size(), part, parts);
        FormatColumns(rows_, begin, end, columns, separator, total, before[part], corpus,
                      texts[part]);
    });
    std::size_t size = header.size();
    for (const std::string& text : texts)
        size += text.size();
    FormattedRanking formatted;
    formatted.bytes_.Resize(size);
    char* out = std::copy(header.begin(), header.end(), formatted.bytes_.Data());
    for (const std::string& text : texts)
        out = std::copy(text.begin(), text.end(), out);
    return formatted;
}

FormattedRanking Ranking::Format(std::string_view separator, unsigned threads) const {
    std::string header = "Word";
    header += separator;
    header += "Frequency";
    header += separator;
    header += "Rank\r\n";
    const unsigned parts = ThreadsFor(rows_.size(), ThreadsOrMachine(threads));
    FormattedRanking text;
    if (parts == 2) {
        // The size of the text needs no word but their lengths in all, which the spellings
        // give: one thread writes the first half of the rows from the start, the other the
        // second half from the end back.
        std::size_t size = header.size() + RankDigits(rows_.size()) +
                           rows_.size() * (2 * separator.size() + 2 - sizeof(std::uint32_t));
        for (const auto& spellings : spellings_)
            size += spellings.size();
        std::size_t count_digits[2] = {0, 0};
        RunOnThreads(2, [&](unsigned part) {
            const auto [begin, end] = Part(rows_.size(), part, 2);
            std::uint64_t count = 0;
            std::size_t digits = 0;
            for (std::size_t i = begin; i < end; ++i) {
                if (CountOf(rows_[i]) != count) {
                    count = CountOf(rows_[i]);
                    digits = DecimalDigits(count);
                }
                count_digits[part] += digits;
            }
        });
        text.bytes_.Resize(size + count_digits[0] + count_digits[1]);
        std::copy(header.begin(), header.end(), text.bytes_.Data());
        char* ends[2] = {nullptr, nullptr};
        RunOnThreads(2, [&](unsigned part) {
            const auto [begin, end] = Part(rows_.size(), part, 2);
            ends[part] = part == 0 ? FormatRows(rows_, begin, end, separator,
                                                text.bytes_.Data() + header.size())
                                   : FormatRowsBackward(rows_, begin, end, separator,
                                                        text.bytes_.Data() + text.bytes_.Size());
        });
        if (ends[0] != ends[1])
            throw std::logic_error("the halves of a formatted ranking do not meet");
        return text;
    }
    // Each thread measures a part of the rows, and then formats it into its own place of one
    // buffer of the exact size.
    std::vector<std::size_t> sizes(parts);
    RunOnThreads(parts, [&](unsigned part) {
        const auto [begin, end] = Part(rows_.size(), part, parts);
        sizes[part] = FormattedSize(rows_, begin, end, separator);
    });
    std::vector<std::size_t> starts(parts + 1, header.size());
    for (unsigned part = 0; part < parts; ++part)
        starts[part + 1] = starts[part] + sizes[part];
    text.bytes_.Resize(starts[parts]);
    std::copy(header.begin(), header.end(), text.bytes_.Data());
    RunOnThreads(parts, [&](unsigned part) {
        const auto [begin, end] = Part(rows_.size(), part, parts);
        FormatRows(rows_, begin, end, separator, text.bytes_.Data() + starts[part]);
    });
    return text;
}

namespace {

void WriteHeader(Grid& grid) {
    grid.SetCell(0, 0, "Word");
    grid.SetCell(1, 0, "Frequency");
    grid.SetCell(2, 0, "Rank");
}

Ranking RankingOf(const ListRun& run, std::span<const std::string> seek_list,
                  const Collation& collation) {
    if (run.Mode() == ListMode::kAllWords)
        return Ranking(run.Table(), WordFilter{.stop_list = run.Stops()}, collation);
    const std::vector<std::uint32_t> entries = SeekListEntries(run.Table(), seek_list);
    return Ranking(run.Table(), entries, collation);
}

}  // namespace

void WriteRankingToGrid(Grid& grid, const Ranking& ranking) {
    if (ranking.Size() == 0) {
        grid.ClearAll();
        WriteHeader(grid);
        return;
    }
    // A table of phrases has hundreds of thousands of rows: their memory is asked for in huge
    // pages (a fault for each small page costs more than making its rows), and the rows are
    // filled in on all threads, each row's spelling fetched a few rows ahead.
    const Rows& ranked = ranking.rows_;
    std::vector<Grid::Row> rows;
    rows.reserve(ranked.size() + 1);
    AdviseHugePages(rows.data(), rows.capacity() * sizeof(Grid::Row));
    rows.resize(ranked.size() + 1);
    rows[0] = Grid::Row{"Word", "Frequency", "Rank"};
    const unsigned parts = ThreadsFor(ranked.size(), MachineThreads());
    RunOnThreads(parts, [&](unsigned part) {
        const auto [begin, end] = Part(ranked.size(), part, parts);
        char number[24];
        for (std::size_t i = begin; i < end; ++i) {
            PrefetchSpelling(ranked, i, end);
            Grid::Row& row = rows[i + 1];
            row[0] = WordOf(ranked[i]);
            row[1].assign(number,
                          std::to_chars(number, number + sizeof number, CountOf(ranked[i])).ptr);
            row[2].assign(number, std::to_chars(number, number + sizeof number, i + 1).ptr);
        }
    });
    grid.Rows().swap(rows);
}

void WriteRunToGrid(Grid& grid, const ListRun& run, std::span<const std::string> seek_list,
                    const Collation& collation) {
    WriteRankingToGrid(grid, RankingOf(run, seek_list, collation));
}

RankedRun::RankedRun(const ListRun& run, std::span<const std::string> seek_list,
                     const Collation& collation) {
    const Ranking ranking = RankingOf(run, seek_list, collation);
    if (ranking.Size() == 0)
        return;
    rows_.emplace(0);
    WriteRankingToGrid(*rows_, ranking);
}

void RankedRun::MoveInto(Grid& grid) {
    if (!rows_) {
        grid.ClearAll();
        WriteHeader(grid);
        return;
    }
    std::swap(grid, *rows_);
}

}  // namespace quorvane
