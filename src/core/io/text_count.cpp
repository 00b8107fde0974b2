// Counting the words of a text held in memory, in chunks on several threads, as inputs are counted.
#include "core/io/text_count.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "core/count/chunked_count.h"
#include "core/text/phrases.h"

namespace quorvane {

namespace {

// Hands out the text as chunks that end after a separator (or at the text's end), copied into
// the counting thread's buffer, which has the padding the counting reads.
class TextChunks : public ChunkSource {
  public:
    TextChunks(std::string_view text, const InputCountOptions& options)
        : text_(text.substr(0, text.find('\0'))),
          chunk_bytes_(std::max<std::size_t>(1, options.chunk_bytes)),
          separators_(SeparatorSetOf(options.separators)),
          options_(options) {}

    bool Next(ChunkBuffer& buffer, Chunk& chunk) override {
        std::lock_guard lock(mutex_);
        if (stopped_ || next_ == text_.size())
            return false;
        if (options_.stop && options_.stop()) {
            stopped_ = interrupted_ = true;
            return false;
        }
        const std::size_t end = ChunkEnd();
        // A chunk's phrases may begin with the last words before it: they come along as its lead,
        // counted as the start of its first phrases only.
        const std::size_t lead =
            next_ == 0 ? 0 : PhraseLeadStart(text_, next_, separators_, options_.phrase_words);
        buffer.Resize(end - lead);
        std::memcpy(buffer.Data(), text_.data() + lead, end - lead);
        chunk = Chunk{0, lead, options_.first_position + lead, buffer.View(), next_ - lead};
        next_ = end;
        if (options_.progress)
            options_.progress(next_);
        return true;
    }

    void Counted(const Chunk& chunk, const ChunkCount& count) override {
        const std::optional<std::uint64_t> offset = FirstInvalidUtf8Offset(chunk, count);
        if (!offset)
            return;
        std::lock_guard lock(mutex_);
        stopped_ = true;
        if (failure_ && failure_->offset <= *offset)
            return;
        failure_ = InputFailure{0, "invalid UTF-8 at byte " + std::to_string(*offset), 0, *offset};
    }

    InputCount Result(WordTable table) const { return {std::move(table), failure_, interrupted_}; }

  private:
    // Where the chunk that starts at next_ ends: after the last separator among its first
    // chunk_bytes_ bytes, or, when one word fills them, after the first separator that follows.
    std::size_t ChunkEnd() const {
        const std::size_t limit = std::min(text_.size(), next_ + chunk_bytes_);
        if (limit == text_.size())
            return limit;
        for (std::size_t i = limit; i > next_; --i) {
            if (separators_[static_cast<unsigned char>(text_[i - 1])])
                return i;
        }
        for (std::size_t i = limit; i < text_.size(); ++i) {
            if (separators_[static_cast<unsigned char>(text_[i])])
                return i + 1;
        }
        return text_.size();
    }

    std::mutex mutex_;
    const std::string_view text_;
    const std::size_t chunk_bytes_;
    const SeparatorSet& separators_;
    const InputCountOptions& options_;
    std::size_t next_ = 0;  // the offset of the next chunk
    bool stopped_ = false;
    bool interrupted_ = false;  // options_.stop said so
    std::optional<InputFailure> failure_;
};

}  // namespace

InputCount CountText(std::string_view text, const InputCountOptions& options) {
    TextChunks chunks(text, options);
    WordTable table =
        CountChunks(chunks, options.separators, options.threads, options.phrase_words);
    return chunks.Result(std::move(table));
}

}  // namespace quorvane
