// The text of the source text box as the commands read it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quorvane {

class MemoEdit;

// The exact text of `memo` in UTF-8, line breaks and every other character as they were opened,
// pasted or typed; while a text loads, the text before it.
std::string MemoText(const MemoEdit& memo);

// Memo1's text for the commands, read from the text box again only after it changed: a large
// text costs its conversion once per change, not once per command.
class MemoTextCache {
  public:
    struct Text {
        std::shared_ptr<const std::string> utf8;  // shared, so a reader keeps it over a change
        std::uint64_t words = 0;                  // CountWords of it
        std::uint64_t revision = 0;
    };

    explicit MemoTextCache(const MemoEdit& memo) : memo_(memo) {}

    // To be called on every change of the memo's text. Lets the old text go at once, so that a
    // large text is not held twice while the next one is read.
    void MarkChanged();
    std::uint64_t Revision() const { return revision_; }

    // The memo now holds exactly `utf8`, whose CountWords is `words` (after "Open text": the file's
    // bytes are the text, no need to read it back from the box).
    void Seed(std::shared_ptr<const std::string> utf8, std::uint64_t words);

    // True when the memo's current text has been read: ReadServingEvents returns at once.
    bool IsRead() const { return text_.revision == revision_; }

    // The memo's current text, read a slice of about kReadSlice at a time with events served
    // between slices, its words counted on a worker thread meanwhile: a large text costs the
    // window no long wait. A change of the text meanwhile starts the read again. Returns nullptr
    // when `stop()` turns true between slices. `progress`, if given, hears the share of the
    // document read so far (0 to 1) before events are served.
    const Text* ReadServingEvents(const std::function<bool()>& stop,
                                  const std::function<void(double)>& progress = {});
    static constexpr int kReadSliceMs = 10;

  private:
    const MemoEdit& memo_;
    std::uint64_t revision_ = 1;
    Text text_;  // revision 0: not read yet
};

}  // namespace quorvane
