// The text of the source text box as the commands read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <QString>
#include <QStringView>

class QPlainTextEdit;

namespace quorvane {

// `text` in UTF-8, with the text box's line and paragraph separators as LF. Every other character
// stays as it is (a no-break space stays one); a lone surrogate becomes U+FFFD.
std::string MemoUtf8(QStringView text);

// The whole text of `memo` as MemoUtf8 gives it.
std::string MemoText(const QPlainTextEdit& memo);

// Memo1's text for the commands, read from the text box again only after it changed: a large
// text costs its conversion once per change, not once per command.
class MemoTextCache {
  public:
    struct Text {
        std::shared_ptr<const std::string> utf8;  // shared, so a reader keeps it over a change
        std::uint64_t words = 0;                  // CountWords of it
        std::uint64_t revision = 0;
    };

    explicit MemoTextCache(const QPlainTextEdit& memo) : memo_(memo) {}

    // To be called on every change of the memo's text.
    void MarkChanged() { ++revision_; }
    std::uint64_t Revision() const { return revision_; }

    // The memo's current text.
    const Text& Read();

  private:
    const QPlainTextEdit& memo_;
    std::uint64_t revision_ = 1;
    Text text_;  // revision 0: not read yet
};

}  // namespace quorvane
