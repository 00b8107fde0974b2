// The source text box (Memo1): a plain text box that keeps its blocks short and every line break's
// kind, so that a long line edits fast and the text comes back exactly as opened or typed.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTimer>

#include "gui/text_box/memo_document.h"

namespace quorvane {

// Edits as QPlainTextEdit does, with these differences kept to what the short blocks need:
// - Enter types the document's default line break (the first one of the opened text).
// - Delete and Backspace at a cut remove the character beyond it; Left and Right step over it.
// - Keys, pastes and drops that would leave a block too long cut it within the same undo step.
// - Copy and drag give the exact text; paste and drop go through the same conversion as Open.
// - Lines that Qt puts in itself one block each (input methods, assistive tools, the base class's
//   setters) are written again in short blocks a moment later, the text unchanged.
// - A cut inside a very long line shows as a line that ends early, once every 8 K characters:
//   the one visible trace of the short blocks.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit MemoEdit(QWidget* parent = nullptr);

    memo::Limits limits() const { return limits_; }
    // Block lengths for the text put in from now on (tests use tiny ones).
    void SetLimits(memo::Limits limits) { limits_ = limits; }

    // Replaces the whole text; undo starts afresh and the default break is the text's first.
    void SetText(QStringView text);
    // QPlainTextEdit's own setter, taken over: the text goes in as SetText puts it, in short
    // blocks. Set as Qt sets it, one block a line, a text of millions of short lines would read
    // back a hundred times slower than an opened one.
    void setPlainText(const QString& text) { SetText(text); }
    // Empties the text; undo starts afresh and the default break is LF.
    void Clear() { SetText(QStringView()); }
    // Inserts `text` at the caret in place of the selection, as one undo step.
    void InsertText(QStringView text);

    // The exact text shown, line breaks as they were opened, pasted or typed.
    QString Text() const { return memo::ExactText(*document()); }
    // The exact text in UTF-8 that the commands read: while a text loads, the text before it.
    std::string Utf8() const;
    // The document that Utf8 reads.
    const QTextDocument& DocumentForCommands() const;

    // Opening a text in slices: the box shows the new text as it comes, read-only; CancelLoad
    // puts the previous text back as it was (text, caret, undo steps). `utf8` must be UTF-8.
    void BeginLoad(std::shared_ptr<const std::string> utf8);
    // Loads for about `budget`; true when done (the box is then editable again).
    bool LoadSome(std::chrono::milliseconds budget);
    void CancelLoad();
    bool Loading() const { return loading_ != nullptr; }
    // The share of the text loaded, 0 to 1.
    double LoadedShare() const;

    // Pasting in slices: `text` goes in at the caret in place of the selection, a slice a call of
    // PasteSome, the box read-only meanwhile; the paste is one undo step. CancelPaste puts the
    // text, the caret and the undo steps back as they were. The text changes for the commands
    // when the paste starts and when it ends; they must not read the box in between.
    void BeginPaste(QString text);
    // Pastes for about `budget`; true when done (the box is then editable again).
    bool PasteSome(std::chrono::milliseconds budget);
    void CancelPaste();
    bool Pasting() const { return pasting_ != nullptr; }
    // The share of the text pasted, 0 to 1.
    double PastedShare() const;

    // Pastes and drops of more UTF-16 units than this go to the paste handler, if there is one.
    static constexpr qsizetype kSlicedPasteAbove = 256 * 1024;
    // Takes the large pastes and drops (up to their first NUL) instead of inserting them at once.
    void SetPasteHandler(std::function<void(QString)> handler) {
        paste_handler_ = std::move(handler);
    }

    int cuts_made() const { return cuts_made_; }
    void set_slice_bytes(std::size_t bytes) { slice_bytes_ = bytes; }

  signals:
    // The text that the commands read has changed: an edit, SetText, or the end of a load.
    void TextForCommandsChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    struct Load {
        std::shared_ptr<const std::string> utf8;
        std::size_t done = 0;
        QTextDocument* previous = nullptr;
        bool previous_read_only = false;
        QTextCursor previous_caret;  // with its selection
        int previous_scroll = 0;
        QStringDecoder decoder{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
        QTextCursor cursor;
        std::unique_ptr<memo::TextWriter> writer;
    };

    struct Paste {
        QString text;
        qsizetype done = 0;
        int from = 0;  // where the pasted text starts
        bool previous_read_only = false;
        int previous_anchor = 0;  // the caret and its selection, as positions: a QTextCursor
        int previous_caret = 0;   // would move with the paste and its undo
        int previous_scroll = 0;
        int undo_steps_before = 0;
        bool step_started = false;  // the paste's undo step exists
        QTextCursor cursor;
        std::unique_ptr<memo::TextWriter> writer;
    };

    QTextDocument* NewDocument();
    void UseDocument(QTextDocument* document);
    void OnContentsChange(int from, int removed, int added);
    void SplitPending();
    bool HoldsLinesAsBlocks(int from, int to) const;
    void RewriteInBoxForm(int from, int to);
    bool MayOutgrow(const QKeyEvent& event) const;
    void KeyWithSplit(QKeyEvent* event);
    void InsertDefaultBreak();
    bool DeleteAcrossCut(bool backwards);
    void StepOverCut(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode, int before);

    memo::Limits limits_;
    std::unique_ptr<Load> loading_;
    std::unique_ptr<Paste> pasting_;
    bool undoing_paste_ = false;
    std::function<void(QString)> paste_handler_;
    QTimer split_timer_;
    int split_from_ = -1;
    int split_to_ = -1;
    int cuts_made_ = 0;
    std::size_t slice_bytes_ = 64 * 1024;
};

}  // namespace quorvane
