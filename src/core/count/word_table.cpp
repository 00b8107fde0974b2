// The word table: open addressing with the entries in the slots, one probe per occurrence.
#include "core/count/word_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/base/large_memory.h"
#include "core/base/threads.h"
#include "core/text/chunk_scanner.h"
#include "core/text/phrases.h"

namespace quorvane {

namespace {

// Words of up to this many bytes (nearly all) are held in their slot; longer ones in an arena.
constexpr std::size_t kMaxShortLength = 16;

[[gnu::always_inline]] inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    __extension__ using Uint128 = unsigned __int128;
    const Uint128 product = static_cast<Uint128>(a ^ 0x9e3779b97f4a7c15ull) *
                            static_cast<Uint128>(b ^ 0xd6e8feb86659fd93ull);
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
    std::uint64_t h = (a ^ 0x9e3779b97f4a7c15ull) * 0xff51afd7ed558ccdull;
    h ^= (h >> 33) ^ b;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
#endif
}

// Folds a word longer than 16 bytes into `folded` (its length rounded up to 16 bytes of room)
// and returns its hash; 16 bytes after the word must be readable.
std::uint64_t FoldLong(const char* p, std::size_t length, char* folded) {
    std::uint64_t hash = length;
    for (std::size_t done = 0; done < length; done += 16) {
        const FoldedBlock block = FoldBlock(p + done, std::min<std::size_t>(16, length - done));
        std::memcpy(folded + done, &block.low, 8);
        std::memcpy(folded + done + 8, &block.high, 8);
        hash = Mix(block.low ^ hash, block.high);
    }
    return hash;
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// A longer word's entry has this top byte in key[1]: byte kMarkByte of a short word's key in
// memory. UTF-8 never holds the byte 0xFF, and a word that does goes to the long form. The other
// bytes of key[1] hold the low bits of the word's hash, which give its slot in any table.
constexpr std::uint64_t kLongMark = 0xFFull << 56;
constexpr std::uint64_t kLongHashBits = ~kLongMark;
constexpr std::size_t kMarkByte = kLittleEndian ? 15 : 8;

// A longer word's record in the arena: its length (this many bytes), its folded bytes, then its
// last spelling.
constexpr std::size_t kLengthBytes = sizeof(std::uint64_t);

// The length of a short word packed with zero filling (such words hold no NUL byte).
std::size_t PackedLength(std::uint64_t low, std::uint64_t high) {
    if constexpr (kLittleEndian) {
        if (high != 0)
            return 16 - static_cast<std::size_t>(__builtin_clzll(high)) / 8;
        if (low != 0)
            return 8 - static_cast<std::size_t>(__builtin_clzll(low)) / 8;
        return 0;
    }
    if (high != 0)
        return 16 - static_cast<std::size_t>(__builtin_ctzll(high)) / 8;
    if (low != 0)
        return 8 - static_cast<std::size_t>(__builtin_ctzll(low)) / 8;
    return 0;
}

// A short word's count shares a machine word with the capitals of its last spelling.
constexpr unsigned kCountBits = 48;
constexpr std::uint64_t kCountMask = (std::uint64_t{1} << kCountBits) - 1;

}  // namespace

class WordTable::Impl {
  public:
    Impl() : slots_(kInitialSlots), mask_(kInitialSlots - 1) {}

    ChunkCount CountChunk(std::string_view chunk, TextPosition base, Separators separators) {
        scan_.Scan(chunk, separators);
        ChunkCount counted{0, scan_.FirstNonAscii()};
        if (scan_.HasNulOrFF()) {
            counted.words = CountEachWord(chunk, base);
            return counted;
        }
        counted.words = CountPacked(chunk.data(), base);
        return counted;
    }

    ChunkCount CountPhrases(std::string_view chunk, std::size_t lead, TextPosition base,
                            Separators separators, unsigned phrase_words) {
        scan_.Scan(chunk, separators);
        ChunkCount counted{0, scan_.FirstNonAscii()};
        holds_phrases_ = true;
        counting_phrases_ = true;
        counted.words = CountPhrasesOfScan(chunk, lead, base, phrase_words, !scan_.HasNulOrFF());
        counting_phrases_ = false;
        return counted;
    }

    bool Add(std::string_view word, std::uint64_t count, TextPosition position) {
        if (word.empty() || count == 0)
            return true;
        if (word.find(' ') != std::string_view::npos)
            holds_phrases_ = true;
        const Incoming in = Prepare(word, spare_);
        const std::size_t slot = Probe(in);
        if (!IsFree(slots_[slot]) && slots_[slot].position == position)
            return false;
        MergeAt(slot, in, count, position);
        return true;
    }

    void MergeFrom(const Impl& other) {
        holds_phrases_ |= other.holds_phrases_;
        ForEachIncoming(other, [&](const Incoming& in, const Entry& e) {
            MergeAt(Probe(in), in, e.count_case & kCountMask, e.position);
        });
    }

    void MergeFrom(const Impl& other, unsigned threads) {
        if (threads < 2 || other.size_ < kMinPartedMerge)
            return MergeFrom(other);
        holds_phrases_ |= other.holds_phrases_;
        // Room for the other table's words that are new here, so that the table need not grow
        // while the threads add to it. (Should it fill up all the same, the words that find no
        // room in their parts are added afterwards, and the table grows then.)
        std::size_t slots = std::max(slots_.size(), other.slots_.size());
        const std::size_t expected = size_ + NewWordsEstimate(other);
        while (expected * 4 > slots * 3)
            slots *= 2;
        if (slots > slots_.size())
            GrowTo(slots, threads);
        // The other's records are put after the arena's whole, in one copy: the entries of its
        // new longer words keep theirs there. (Those of the words this table holds are left
        // unused.)
        const std::size_t base = arena_.Size();
        arena_.Reserve(base + other.arena_.Size());
        arena_.Resize(base + other.arena_.Size());
        const std::size_t bytes = other.arena_.Size();
        RunOnThreads(threads, [&](unsigned t) {
            const std::size_t begin = bytes * t / threads;
            const std::size_t end = bytes * (t + 1) / threads;
            std::copy(other.arena_.Data() + begin, other.arena_.Data() + end,
                      arena_.Data() + base + begin);
        });
        // The words each thread added, apart in memory.
        struct alignas(64) Added {
            std::size_t words = 0;
        };
        std::vector<Added> added(threads);
        std::vector<std::size_t> left;
        auto settle = [&] {
            for (const Added& part : added)
                size_ += part.words;
        };
        try {
            PlaceInParts(
                other.slots_, threads,
                [&](std::size_t k) {
                    other.PrefetchLongKeyOf(other.slots_[k]);
                    PrefetchLongKey(HashOf(other.slots_[k]));
                },
                [&](unsigned t, const Entry& theirs, std::size_t slot, std::size_t end) {
                    const Incoming in = other.IncomingOf(theirs);
                    for (; slot < end; ++slot) {
                        Entry& e = slots_[slot];
                        if (IsFree(e)) {
                            e = theirs;
                            if (IsLong(e))
                                e.key[0] += base;
                            ++added[t].words;
                            return true;
                        }
                        if (Matches(e, in)) {
                            AddTo(e, in, theirs.count_case & kCountMask, theirs.position);
                            return true;
                        }
                    }
                    return false;
                },
                left);
        } catch (...) {
            settle();
            throw;
        }
        settle();
        while (size_ * 4 > slots_.size() * 3)
            Grow();
        for (std::size_t k : left) {
            const Entry& theirs = other.slots_[k];
            const Incoming in = other.IncomingOf(theirs);
            MergeAt(Probe(in), in, theirs.count_case & kCountMask, theirs.position);
        }
    }

    void MergeFrom(const Impl& other, absl::FunctionRef<bool(std::string_view)> admit) {
        holds_phrases_ |= other.holds_phrases_;
        ForEachIncoming(other, [&](const Incoming& in, const Entry& e) {
            const std::size_t slot = Probe(in);
            if (IsFree(slots_[slot]) && !admit(other.FoldedKeyOf(e)))
                return;
            MergeAt(slot, in, e.count_case & kCountMask, e.position);
        });
    }

    void Clear() {
        std::fill(slots_.begin(), slots_.end(), Entry{});
        size_ = 0;
        holds_phrases_ = false;
        counting_phrases_ = false;
        arena_.Clear();
    }

    std::optional<std::size_t> Find(std::string_view word) const {
        if (word.empty())
            return std::nullopt;
        std::string spare;
        const std::size_t slot = Probe(Prepare(word, spare));
        if (IsFree(slots_[slot]))
            return std::nullopt;
        return slot;
    }

    std::size_t Size() const { return size_; }
    bool MayHoldPhrases() const { return holds_phrases_; }
    std::size_t End() const { return slots_.size(); }
    bool IsEntry(std::size_t index) const {
        return index < slots_.size() && !IsFree(slots_[index]);
    }

    std::uint64_t Count(std::size_t index) const { return EntryAt(index).count_case & kCountMask; }
    TextPosition LastPosition(std::size_t index) const { return EntryAt(index).position; }
    std::string_view FoldedKey(std::size_t index) const { return FoldedKeyOf(EntryAt(index)); }

    void Spell(std::size_t index, char* out) const {
        const Entry& e = EntryAt(index);
        const std::string_view folded = FoldedKeyOf(e);
        if (IsLong(e)) {
            std::memcpy(out, folded.data() + folded.size(), folded.size());
            return;
        }
        std::memcpy(out, folded.data(), folded.size());
        // Folded capitals are a-z: clearing bit 5 gives them back.
        for (std::uint64_t upper = e.count_case >> kCountBits; upper != 0; upper &= upper - 1)
            out[__builtin_ctzll(upper)] &= ~0x20;
    }

    void Prefetch(std::size_t index) const { PrefetchLongKeyOf(slots_[index]); }

    void ForEachEntry(std::size_t begin, std::size_t end,
                      absl::FunctionRef<void(std::size_t, std::size_t)> visit) const {
        end = std::min(end, slots_.size());
        for (std::size_t i = begin; i < end; ++i) {
            const Entry& e = slots_[i];
            if (IsFree(e))
                continue;
            visit(i, IsLong(e) ? LongLength(e) : PackedLength(e.key[0], e.key[1]));
        }
    }

    bool HasVowel(std::size_t index) const {
        const std::string_view folded = FoldedKey(index);
        return std::any_of(folded.begin(), folded.end(), IsVowel);
    }

  private:
    // The table is open addressing with linear probing and the entries in the slots: a lookup
    // reads one 32-byte slot (two to a cache line) and, most often, nothing else. A short word
    // is held in its slot: its folded bytes, zero filled, and which bytes of its last spelling
    // were capitals. A longer one is in the arena, and its slot holds its hash: the table grows
    // and merges without reading the arena, and a lookup reads a longer word there only when the
    // hashes agree. A free slot has count 0.
    struct alignas(32) Entry {
        std::uint64_t key[2];  // short: folded bytes; long: {arena offset, mark | hash}
        // count (low 48 bits) | short: capitals; long: length (high 16)
        std::uint64_t count_case;
        TextPosition position;  // of the last occurrence
    };

    // The slots of a table, all free when made: an array of entries in large memory. A fresh
    // mapping reads as free slots already; memory used before is cleared, on several threads
    // where asked.
    class Slots {
      public:
        explicit Slots(std::size_t count, unsigned threads = 1) : size_(count) {
            bool fresh = false;
            entries_ = static_cast<Entry*>(AllocateLarge(count * sizeof(Entry), fresh));
            if (fresh)
                return;
            const unsigned parts = count >= kClearedApart ? threads : 1;
            RunOnThreads(parts, [&](unsigned part) {
                std::fill(entries_ + count * part / parts, entries_ + count * (part + 1) / parts,
                          Entry{});
            });
        }
        Slots(Slots&& other) noexcept
            : entries_(std::exchange(other.entries_, nullptr)),
              size_(std::exchange(other.size_, 0)) {}
        Slots& operator=(Slots&& other) noexcept {
            std::swap(entries_, other.entries_);
            std::swap(size_, other.size_);
            return *this;
        }
        ~Slots() { FreeLarge(entries_, size_ * sizeof(Entry)); }

        Entry& operator[](std::size_t i) { return entries_[i]; }
        const Entry& operator[](std::size_t i) const { return entries_[i]; }
        std::size_t size() const { return size_; }
        Entry* begin() { return entries_; }
        Entry* end() { return entries_ + size_; }

      private:
        // Fewer slots are cleared on one thread.
        static constexpr std::size_t kClearedApart = std::size_t{1} << 16;

        Entry* entries_ = nullptr;
        std::size_t size_ = 0;
    };

    // A word on its way into the table.
    struct Incoming {
        std::uint64_t hash = 0;
        bool is_long = false;
        FoldedBlock word{0, 0, 0};  // short words
        std::size_t length = 0;     // longer words
        const char* long_folded = nullptr;
        const char* long_spelling = nullptr;
    };

    // A short word met in a chunk, folded and hashed, waiting for its slot to reach the cache.
    struct Pending {
        std::uint64_t hash;
        FoldedBlock word;
        TextPosition position;
    };

    static constexpr std::size_t kInitialSlots = 1024;
    // A table counting phrases grows fourfold up to this many slots (32 MiB).
    static constexpr std::size_t kFourfoldBelow = std::size_t{1} << 20;
    // A merge of a table of fewer words is done on one thread.
    static constexpr std::size_t kMinPartedMerge = std::size_t{1} << 15;
    // A short word is counted this many words after its slot was fetched; the ring holds them.
    static constexpr std::size_t kLag = 16;
    static constexpr std::size_t kRing = 32;

    static bool IsFree(const Entry& e) { return e.count_case == 0; }
    static bool IsLong(const Entry& e) { return (e.key[1] & kLongMark) == kLongMark; }

    // A longer word's length is in its slot up to kLengthInSlot - 1; a longer one's is read from
    // the arena.
    static constexpr std::uint64_t kLengthInSlot = 0xFFFF;
    static std::uint64_t LengthField(std::size_t length) {
        return std::min<std::uint64_t>(length, kLengthInSlot) << kCountBits;
    }
    std::size_t LongLength(const Entry& e) const {
        std::uint64_t length = e.count_case >> kCountBits;
        if (length == kLengthInSlot)
            std::memcpy(&length, arena_.Data() + e.key[0], sizeof length);
        return static_cast<std::size_t>(length);
    }
    const char* LongFolded(const Entry& e) const { return arena_.Data() + e.key[0] + kLengthBytes; }

    const Entry& EntryAt(std::size_t index) const {
        if (!IsEntry(index))
            throw std::out_of_range("no such word entry");
        return slots_[index];
    }

    std::string_view FoldedKeyOf(const Entry& e) const {
        if (IsLong(e))
            return std::string_view(LongFolded(e), LongLength(e));
        return std::string_view(reinterpret_cast<const char*>(e.key),
                                PackedLength(e.key[0], e.key[1]));
    }

    // The hash of an entry's word; for a longer word, its bits below the mark, which are all a
    // slot is taken from.
    static std::uint64_t HashOf(const Entry& e) {
        if (!IsLong(e))
            return Mix(e.key[0], e.key[1]);
        return e.key[1] & kLongHashBits;
    }

    Incoming IncomingOf(const Entry& e) const {
        Incoming in;
        in.hash = HashOf(e);
        if (IsLong(e)) {
            in.is_long = true;
            in.length = LongLength(e);
            in.long_folded = LongFolded(e);
            in.long_spelling = in.long_folded + in.length;
            return in;
        }
        in.word =
            FoldedBlock{e.key[0], e.key[1], static_cast<std::uint32_t>(e.count_case >> kCountBits)};
        return in;
    }

    // Folds and hashes a word that need not be followed by readable bytes. A longer word, or one
    // that cannot be packed (a NUL byte would read as zero filling, a 0xFF as the long mark), is
    // folded into `spare`, which then holds it.
    static Incoming Prepare(std::string_view word, std::string& spare) {
        Incoming in;
        const bool packable =
            word.size() <= kMaxShortLength && word.find('\0') == std::string_view::npos &&
            (word.size() <= kMarkByte || static_cast<unsigned char>(word[kMarkByte]) != 0xFF);
        if (packable) {
            char padded[16] = {};
            std::memcpy(padded, word.data(), word.size());
            in.word = FoldBlock(padded, word.size());
            in.hash = Mix(in.word.low, in.word.high);
            return in;
        }
        in.is_long = true;
        in.length = word.size();
        spare.assign(word.size() * 2 + 32, '\0');
        char* spelling = spare.data() + word.size() + 16;
        std::memcpy(spelling, word.data(), word.size());
        in.hash = FoldLong(spelling, word.size(), spare.data());
        in.long_folded = spare.data();
        in.long_spelling = spelling;
        return in;
    }

    // Compares the folded keys of two longer words: those longer than 16 bytes 16 bytes at a time,
    // as each is followed by at least as many readable bytes (an entry's by its spelling, a word
    // on its way in by the room it was folded into).
    static bool SameLongKey(const char* a, const char* b, std::size_t length) {
        return length > 16 ? EqualInBlocks(a, b, length) : std::memcmp(a, b, length) == 0;
    }

    bool Matches(const Entry& e, const Incoming& in) const {
        if (in.is_long) {
            return e.key[1] == (kLongMark | (in.hash & kLongHashBits)) &&
                   (e.count_case & ~kCountMask) == LengthField(in.length) &&
                   LongLength(e) == in.length &&
                   SameLongKey(LongFolded(e), in.long_folded, in.length);
        }
        return e.key[0] == in.word.low && e.key[1] == in.word.high;
    }

    // The slot of the word, or the free slot where it would go.
    std::size_t Probe(const Incoming& in) const {
        for (std::size_t i = in.hash & mask_;; i = (i + 1) & mask_) {
            if (IsFree(slots_[i]) || Matches(slots_[i], in))
                return i;
        }
    }

    void MergeAt(std::size_t slot, const Incoming& in, std::uint64_t count, TextPosition position) {
        Entry& e = slots_[slot];
        if (IsFree(e))
            return Insert(slot, in, count, position);
        AddTo(e, in, count, position);
    }

    // Adds `count` occurrences, the last at `position`, to the entry of the same word.
    void AddTo(Entry& e, const Incoming& in, std::uint64_t count, TextPosition position) {
        if (count > kCountMask - (e.count_case & kCountMask))
            throw std::overflow_error("word count too large");
        e.count_case += count;
        if (position > e.position) {
            e.position = position;
            TakeSpelling(e, in);
        }
    }

    void TakeSpelling(Entry& e, const Incoming& in) {
        if (!in.is_long) {
            e.count_case = (e.count_case & kCountMask) | std::uint64_t{in.word.upper} << kCountBits;
            return;
        }
        std::memcpy(arena_.Data() + e.key[0] + kLengthBytes + in.length, in.long_spelling,
                    in.length);
    }

    // The new entry of `in`; a longer word's record is at `record` in the arena.
    static Entry NewEntry(const Incoming& in, std::uint64_t count, TextPosition position,
                          std::size_t record) {
        if (count > kCountMask)
            throw std::overflow_error("word count too large");
        if (in.is_long)
            return Entry{{record, kLongMark | (in.hash & kLongHashBits)},
                         count | LengthField(in.length),
                         position};
        return Entry{{in.word.low, in.word.high},
                     count | std::uint64_t{in.word.upper} << kCountBits,
                     position};
    }

    static std::size_t RecordBytes(std::size_t length) { return kLengthBytes + 2 * length; }

    // Writes the record of the longer word `in` at `record` in the arena.
    void WriteRecord(std::size_t record, const Incoming& in) {
        const std::uint64_t length = in.length;
        char* out = arena_.Data() + record;
        std::memcpy(out, &length, kLengthBytes);
        std::memcpy(out + kLengthBytes, in.long_folded, in.length);
        std::memcpy(out + kLengthBytes + in.length, in.long_spelling, in.length);
    }

    void Insert(std::size_t slot, const Incoming& in, std::uint64_t count, TextPosition position) {
        std::size_t record = 0;
        if (in.is_long) {
            record = arena_.Size();
            const std::size_t needed = RecordBytes(in.length);
            arena_.Resize(record + needed);
            WriteRecord(record, in);
        }
        slots_[slot] = NewEntry(in, count, position, record);
        // At most 3/4 full: probes stay short.
        if (++size_ * 4 > slots_.size() * 3)
            Grow();
    }

    // Nearly every phrase of a text is new to the table until the table is large (each half of a
    // 20 MB text holds some 450,000 distinct phrases of three words): a table counting phrases
    // grows fourfold while it is small, moving its entries and taking fresh pages half as often
    // on the way. It then ends at most twice as large as doubling would have left it. (A merge
    // grows the table by doubling: a window adds the last part of a text while its user waits.)
    void Grow() {
        const bool fourfold = counting_phrases_ && slots_.size() < kFourfoldBelow;
        GrowTo(slots_.size() * (fourfold ? 4 : 2), 1);
    }

    // Grows the table to `count` slots (a power of two) on `threads` threads.
    void GrowTo(std::size_t count, unsigned threads) {
        if (count > (std::size_t{1} << 32))
            throw std::length_error("too many distinct words");
        Slots old = std::move(slots_);
        slots_ = Slots(LargeCapacity(count, sizeof(Entry)), threads);
        mask_ = slots_.size() - 1;
        std::vector<std::size_t> left;
        PlaceInParts(
            old, threads, [](std::size_t) {},
            [&](unsigned, const Entry& e, std::size_t slot, std::size_t end) {
                for (; slot < end; ++slot) {
                    if (IsFree(slots_[slot])) {
                        slots_[slot] = e;
                        return true;
                    }
                }
                return false;
            },
            left);
        for (std::size_t k : left) {
            std::size_t i = HashOf(old[k]) & mask_;
            while (!IsFree(slots_[i]))
                i = (i + 1) & mask_;
            slots_[i] = old[k];
        }
    }

    // Growing and merging large tables on several threads: the entries of a source table, of at
    // most as many slots as this one (both powers of two), are taken in parts of its slots, one
    // for each thread. A thread takes the entries of its part whose home slot lies in the part,
    // and calls place(thread, entry, slot, end) for each: the entry goes into a slot here from
    // `slot` (its home here) up to `end`, the end of the run of slots whose numbers modulo the
    // source's size lie in the part. No other thread reads or writes there. Place returns false
    // when the entry does not fit there; such entries, and those away from their home's part,
    // are left in `left` (their numbers in the source) for the caller to add: few are. Before
    // each entry, fetch(number) is called for the entry kLag slots ahead.
    template <class Fetch, class Place>
    void PlaceInParts(const Slots& source, unsigned threads, Fetch fetch, Place place,
                      std::vector<std::size_t>& left) {
        const std::size_t n = source.size();
        std::vector<std::vector<std::size_t>> lefts(threads);
        RunOnThreads(threads, [&](unsigned t) {
            const std::size_t begin = n * t / threads;
            const std::size_t end = n * (t + 1) / threads;
            for (std::size_t k = begin; k < end; ++k) {
                if (k + kLag < end)
                    fetch(k + kLag);
                const Entry& e = source[k];
                if (IsFree(e))
                    continue;
                const std::uint64_t hash = HashOf(e);
                const std::size_t home = hash & (n - 1);
                const std::size_t slot = hash & mask_;
                if (home < begin || home >= end || !place(t, e, slot, slot - home + end))
                    lefts[t].push_back(k);
            }
        });
        for (const std::vector<std::size_t>& part : lefts)
            left.insert(left.end(), part.begin(), part.end());
    }

    // The number of the other table's words that are not here, estimated from a sample of its
    // entries, and a sixteenth of its words more.
    std::size_t NewWordsEstimate(const Impl& other) const {
        const std::size_t step = std::max<std::size_t>(1, other.slots_.size() / 4096);
        std::size_t sampled = 0;
        std::size_t missing = 0;
        for (std::size_t k = 0; k < other.slots_.size(); k += step) {
            if (IsFree(other.slots_[k]))
                continue;
            ++sampled;
            if (IsFree(slots_[Probe(other.IncomingOf(other.slots_[k]))]))
                ++missing;
        }
        return (sampled == 0 ? 0 : other.size_ * missing / sampled) + other.size_ / 16;
    }

    // The hot path: one occurrence of a short word.
    [[gnu::always_inline]] void CountShort(const Pending& pending) {
        for (std::size_t i = pending.hash & mask_;; i = (i + 1) & mask_) {
            Entry& e = slots_[i];
            if (e.key[0] == pending.word.low && e.key[1] == pending.word.high) {
                if (pending.position > e.position) {
                    e.position = pending.position;
                    e.count_case = ((e.count_case + 1) & kCountMask) |
                                   std::uint64_t{pending.word.upper} << kCountBits;
                } else {
                    ++e.count_case;
                }
                return;
            }
            if (IsFree(e))
                return InsertShort(i, pending);
        }
    }

    [[gnu::noinline]] void InsertShort(std::size_t slot, const Pending& pending) {
        Incoming in;
        in.hash = pending.hash;
        in.word = pending.word;
        Insert(slot, in, 1, pending.position);
    }

    void CountLong(const char* p, std::size_t length, TextPosition position) {
        spare_.resize(length + 16);
        Incoming in;
        in.is_long = true;
        in.length = length;
        in.hash = FoldLong(p, length, spare_.data());
        in.long_folded = spare_.data();
        in.long_spelling = p;
        MergeAt(Probe(in), in, 1, position);
    }

    // Counts the scanned chunk word by word through Prepare: for chunks whose words may not be
    // packed as they stand.
    std::uint64_t CountEachWord(std::string_view chunk, TextPosition base) {
        std::uint64_t words = 0;
        std::string spare;
        scan_.ForEachWord([&](std::size_t start, std::size_t length) {
            const Incoming in = Prepare(chunk.substr(start, length), spare);
            MergeAt(Probe(in), in, 1, base + start);
            ++words;
        });
        return words;
    }

    // Counts the scanned chunk. Each short word is folded and hashed, and its slot fetched, kLag
    // words before it is counted, so that the cache misses of rare words overlap. A longer word
    // is counted at once, out of turn: only the order of one word's own occurrences matters.
    std::uint64_t CountPacked(const char* p, TextPosition base) {
        Pending ring[kRing];
        std::size_t hashed = 0;
        std::size_t counted = 0;
        std::uint64_t long_words = 0;
        scan_.ForEachWord([&](std::size_t start, std::size_t length) {
            if (length > kMaxShortLength) {
                CountLong(p + start, length, base + start);
                ++long_words;
                return;
            }
            Pending& pending = ring[hashed % kRing];
            pending.word = FoldBlock(p + start, length);
            pending.hash = Mix(pending.word.low, pending.word.high);
            pending.position = base + start;
            __builtin_prefetch(&slots_[pending.hash & mask_]);
            if (++hashed - counted > kLag)
                CountShort(ring[counted++ % kRing]);
        });
        for (; counted < hashed; ++counted)
            CountShort(ring[counted % kRing]);
        return hashed + long_words;
    }

    // Counts the phrases of the scanned chunk (see WordTable::CountItems). A phrase of at most 16
    // bytes is put together, folded and hashed on the stack and counted as a short word is, its
    // slot fetched kLag phrases ahead; a longer one is put together in a ring of its own and
    // waits for its slot (and the bytes of the phrase there) as long. The two rings are apart:
    // one phrase's occurrences all go through one of them, in order. A chunk that holds NUL or
    // 0xFF is counted phrase by phrase through Prepare.
    std::uint64_t CountPhrasesOfScan(std::string_view chunk, std::size_t lead, TextPosition base,
                                     unsigned phrase_words, bool packable) {
        // The number of words is a constant of each instance: the loops over a phrase's words
        // unroll, and its words stay in registers.
        switch (phrase_words) {
            case 2:
                return CountPhrasesOfScan<2>(chunk, lead, base, packable);
            case 3:
                return CountPhrasesOfScan<3>(chunk, lead, base, packable);
            case 4:
                return CountPhrasesOfScan<4>(chunk, lead, base, packable);
            default:
                return CountPhrasesOfScan<kMaxPhraseWords>(chunk, lead, base, packable);
        }
    }

    template <unsigned kWords>
    std::uint64_t CountPhrasesOfScan(std::string_view chunk, std::size_t lead, TextPosition base,
                                     bool packable) {
        static_assert(kWords >= 2 && kWords <= kMaxPhraseWords);
        struct Word {
            std::size_t start;
            std::size_t length;
        };
        Word words[kWords];
        constexpr std::size_t last = kWords - 1;
        const char* p = chunk.data();
        unsigned run = 0;  // words since the last phrase break, up to kWords
        std::size_t previous_end = 0;
        std::uint64_t body_words = 0;
        Pending ring[kRing];
        std::size_t hashed = 0;
        std::size_t counted = 0;
        std::size_t long_hashed = 0;
        std::size_t long_counted = 0;
        scan_.ForEachWord([&](std::size_t start, std::size_t length) {
            if (run > 0 && HasPhraseBreak(chunk, previous_end, start))
                run = 0;
            previous_end = start + length;
            for (std::size_t i = 0; i < last; ++i)
                words[i] = words[i + 1];
            words[last] = Word{start, length};
            if (run < kWords)
                ++run;
            if (start < lead)
                return;
            ++body_words;
            if (run < kWords)
                return;
            std::size_t phrase_length = last;
            for (std::size_t i = 0; i <= last; ++i)
                phrase_length += words[i].length;
            const TextPosition position = base + words[0].start;
            if (packable && phrase_length <= kMaxShortLength) {
                // Each word is at most 16 bytes: copied 16 bytes at a time (the chunk's padding
                // makes that readable); what lies past the phrase FoldBlock clears.
                char joined[kMaxShortLength + 2 * 16];
                std::size_t at = 0;
                for (std::size_t i = 0; i <= last; ++i) {
                    std::memcpy(joined + at, p + words[i].start, 16);
                    at += words[i].length;
                    joined[at++] = ' ';
                }
                Pending& pending = ring[hashed % kRing];
                pending.word = FoldBlock(joined, phrase_length);
                pending.hash = Mix(pending.word.low, pending.word.high);
                pending.position = position;
                __builtin_prefetch(&slots_[pending.hash & mask_]);
                if (++hashed - counted > kLag)
                    CountShort(ring[counted++ % kRing]);
                return;
            }
            if (packable) {
                PendingLong& pending = long_ring_[long_hashed % kRing];
                pending.Join(p, words, phrase_length);
                pending.position = position;
                __builtin_prefetch(&slots_[pending.hash & mask_]);
                // Halfway to its turn, a phrase's slot has arrived: when it holds a longer
                // phrase, most often this one, that phrase's bytes are fetched too.
                if (long_hashed - long_counted >= kLag / 2)
                    PrefetchLongKey(long_ring_[(long_hashed - kLag / 2) % kRing].hash);
                if (++long_hashed - long_counted > kLag)
                    CountPendingLong(long_ring_[long_counted++ % kRing]);
                return;
            }
            phrase_.resize(phrase_length + 16);
            std::size_t at = 0;
            for (std::size_t i = 0; i <= last; ++i) {
                std::memcpy(phrase_.data() + at, p + words[i].start, words[i].length);
                at += words[i].length;
                phrase_[at++] = ' ';
            }
            std::string spare;
            const Incoming in = Prepare(std::string_view(phrase_.data(), phrase_length), spare);
            MergeAt(Probe(in), in, 1, position);
        });
        for (; counted < hashed; ++counted)
            CountShort(ring[counted % kRing]);
        for (; long_counted < long_hashed; ++long_counted)
            CountPendingLong(long_ring_[long_counted % kRing]);
        return body_words;
    }

    // A phrase longer than 16 bytes, folded and hashed, waiting for its slot as a Pending does.
    struct PendingLong {
        // Phrases up to this long are put together in the inline bytes, longer ones in `bytes`.
        static constexpr std::size_t kInline = 96;

        std::uint64_t hash = 0;
        std::size_t length = 0;
        TextPosition position = 0;
        // The folded phrase (room rounded up to 16 bytes), then as spelled, then 16 bytes of room
        // (for words copied 16 bytes at a time, and for FoldLong).
        alignas(16) char inline_bytes[2 * kInline + 16];
        std::string bytes;
        char* folded = inline_bytes;

        const char* Folded() const { return folded; }
        const char* Spelled() const { return folded + (length + 15) / 16 * 16; }

        // Joins `words` of the chunk at `p` with one space each (`joined_length` bytes in all),
        // and folds and hashes the phrase. 16 bytes from each word's start must be readable (the
        // chunk's padding).
        template <class Word, std::size_t kWords>
        void Join(const char* p, const Word (&words)[kWords], std::size_t joined_length) {
            length = joined_length;
            const std::size_t room = (length + 15) / 16 * 16;
            if (length <= kInline) {
                folded = inline_bytes;
            } else {
                bytes.resize(room + length + 16);
                folded = bytes.data();
            }
            char* spelled = folded + room;
            std::size_t at = 0;
            for (std::size_t i = 0; i < kWords; ++i) {
                // Most words are copied as one 16-byte block; the next word or the room after
                // the phrase takes what lies past the word.
                if (words[i].length <= 16) {
                    std::memcpy(spelled + at, p + words[i].start, 16);
                } else {
                    std::memcpy(spelled + at, p + words[i].start, words[i].length);
                }
                at += words[i].length;
                if (at < length)
                    spelled[at++] = ' ';
            }
            hash = FoldLong(spelled, length, folded);
        }
    };

    // Calls merge(incoming, entry) for each entry of `other`, its slot here fetched kLag entries
    // before (and the bytes of the longer words on both sides): a merge of large tables otherwise
    // waits for memory at nearly every entry.
    template <class Merge>
    void ForEachIncoming(const Impl& other, Merge merge) {
        struct Waiting {
            Incoming in;
            const Entry* entry;
        };
        Waiting ring[kRing];
        std::size_t hashed = 0;
        std::size_t merged = 0;
        const auto& theirs = other.slots_;
        for (std::size_t k = 0; k < theirs.size(); ++k) {
            if (k + kLag < theirs.size())
                other.PrefetchLongKeyOf(theirs[k + kLag]);
            if (IsFree(theirs[k]))
                continue;
            Waiting& waiting = ring[hashed % kRing];
            waiting.in = other.IncomingOf(theirs[k]);
            waiting.entry = &theirs[k];
            __builtin_prefetch(&slots_[waiting.in.hash & mask_]);
            if (hashed - merged >= kLag / 2)
                PrefetchLongKey(ring[(hashed - kLag / 2) % kRing].in.hash);
            if (++hashed - merged > kLag) {
                const Waiting& next = ring[merged++ % kRing];
                merge(next.in, *next.entry);
            }
        }
        for (; merged < hashed; ++merged)
            merge(ring[merged % kRing].in, *ring[merged % kRing].entry);
    }

    // Starts fetching the bytes of the longer word in the slot of `hash`, if it holds one; the
    // slot itself should be in the cache already.
    void PrefetchLongKey(std::uint64_t hash) const { PrefetchLongKeyOf(slots_[hash & mask_]); }

    void PrefetchLongKeyOf(const Entry& e) const {
        if (IsLong(e) && !IsFree(e))
            __builtin_prefetch(arena_.Data() + e.key[0]);
    }

    void CountPendingLong(const PendingLong& pending) {
        Incoming in;
        in.is_long = true;
        in.length = pending.length;
        in.hash = pending.hash;
        in.long_folded = pending.Folded();
        in.long_spelling = pending.Spelled();
        MergeAt(Probe(in), in, 1, pending.position);
    }

    Slots slots_;
    std::size_t mask_;
    std::size_t size_ = 0;
    bool holds_phrases_ = false;     // phrases were counted or added here
    bool counting_phrases_ = false;  // within CountPhrases
    // Longer words' records (see kLengthBytes). After a merge on several threads, the other
    // table's records of words this table held already lie unused between them.
    LargeBytes arena_;
    ChunkScan scan_;
    std::string spare_;
    std::string phrase_;            // a longer phrase put together, with 16 bytes of room after it
    PendingLong long_ring_[kRing];  // longer phrases waiting for their slots
};

WordTable::WordTable() : impl_(std::make_unique<Impl>()) {}
WordTable::WordTable(WordTable&&) noexcept = default;
WordTable& WordTable::operator=(WordTable&&) noexcept = default;
WordTable::~WordTable() = default;

ChunkCount WordTable::CountChunk(std::string_view chunk, TextPosition base, Separators separators) {
    return impl_->CountChunk(chunk, base, separators);
}

ChunkCount WordTable::CountItems(std::string_view chunk, std::size_t lead, TextPosition base,
                                 Separators separators, unsigned phrase_words) {
    if (phrase_words <= 1) {
        ChunkCount counted = impl_->CountChunk(chunk.substr(lead), base + lead, separators);
        counted.first_non_ascii += lead;
        return counted;
    }
    return impl_->CountPhrases(chunk, lead, base, separators, phrase_words);
}

bool WordTable::Add(std::string_view word, std::uint64_t count, TextPosition position) {
    return impl_->Add(word, count, position);
}

void WordTable::MergeFrom(const WordTable& other) {
    impl_->MergeFrom(*other.impl_);
}

void WordTable::MergeFrom(const WordTable& other, unsigned threads) {
    impl_->MergeFrom(*other.impl_, ThreadsOrMachine(threads));
}

void WordTable::MergeFrom(const WordTable& other, absl::FunctionRef<bool(std::string_view)> admit) {
    impl_->MergeFrom(*other.impl_, admit);
}

void WordTable::Clear() {
    impl_->Clear();
}

std::optional<std::size_t> WordTable::Find(std::string_view word) const {
    return impl_->Find(word);
}

std::size_t WordTable::Size() const {
    return impl_->Size();
}

bool WordTable::MayHoldPhrases() const {
    return impl_->MayHoldPhrases();
}

std::size_t WordTable::End() const {
    return impl_->End();
}

bool WordTable::IsEntry(std::size_t index) const {
    return impl_->IsEntry(index);
}

std::uint64_t WordTable::Count(std::size_t index) const {
    return impl_->Count(index);
}

TextPosition WordTable::LastPosition(std::size_t index) const {
    return impl_->LastPosition(index);
}

std::size_t WordTable::Length(std::size_t index) const {
    return impl_->FoldedKey(index).size();
}

void WordTable::ForEachEntry(std::size_t begin, std::size_t end,
                             absl::FunctionRef<void(std::size_t, std::size_t)> visit) const {
    impl_->ForEachEntry(begin, end, visit);
}

void WordTable::Prefetch(std::size_t index) const {
    impl_->Prefetch(index);
}

bool WordTable::HasVowel(std::size_t index) const {
    return impl_->HasVowel(index);
}

std::string_view WordTable::FoldedKey(std::size_t index) const {
    return impl_->FoldedKey(index);
}

void WordTable::Spell(std::size_t index, char* out) const {
    impl_->Spell(index, out);
}

}  // namespace quorvane
