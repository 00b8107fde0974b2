// Counting the chunks of a source on several threads and merging their tables.
#include "core/count/chunked_count.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/threads.h"
#include "core/text/chunk_scanner.h"
#include "core/text/utf8.h"

namespace quorvane {

void ChunkBuffer::Resize(std::size_t size) {
    Reserve(size);
    size_ = size;
}

void ChunkBuffer::Reserve(std::size_t capacity) {
    // A buffer that never held anything has its padding too: an empty chunk is read from it.
    if (capacity <= capacity_ && bytes_ != nullptr)
        return;
    // Ordinary pages: a buffer is a few hundred kilobytes, and AllocateLarge's huge pages would
    // each be cleared whole at their first touch.
    capacity = std::max(capacity, capacity_ * 2);
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity + kChunkPadding);
    if (size_ > 0)
        std::memcpy(bytes.get(), bytes_.get(), size_);
    std::memset(bytes.get() + capacity, 0, kChunkPadding);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

std::optional<std::uint64_t> FirstInvalidUtf8Offset(const Chunk& chunk, const ChunkCount& count) {
    if (count.first_non_ascii >= chunk.text.size())
        return std::nullopt;
    const std::size_t bad = FirstInvalidUtf8Byte(chunk.text.substr(count.first_non_ascii));
    if (bad == std::string_view::npos)
        return std::nullopt;
    return chunk.offset + count.first_non_ascii + bad;
}

WordTable CountChunks(ChunkSource& source, Separators separators, unsigned threads,
                      unsigned phrase_words) {
    threads = ThreadsOrMachine(threads);
    std::vector<WordTable> tables(threads);
    RunOnThreads(threads, [&](unsigned t) {
        ChunkBuffer buffer;
        Chunk chunk;
        while (source.Next(buffer, chunk)) {
            const ChunkCount count = tables[t].CountItems(chunk.text, chunk.lead, chunk.position,
                                                          separators, phrase_words);
            source.Counted(chunk, count);
        }
    });
    // Into the largest table: the fewest entries move.
    auto largest = std::max_element(tables.begin(), tables.end(), [](const auto& a, const auto& b) {
        return a.Size() < b.Size();
    });
    std::swap(*largest, tables.front());
    for (std::size_t t = 1; t < tables.size(); ++t) {
        tables.front().MergeFrom(tables[t], threads);
        tables[t] = WordTable();  // its memory goes to the next table's growth
    }
    return std::move(tables.front());
}

}  // namespace quorvane
