// The source text box: short blocks, marked line breaks, opening in slices.
#include "gui/text_box/memo_edit.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

namespace quorvane {

using memo::Break;

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    UseDocument(NewDocument());
    split_timer_.setSingleShot(true);
    split_timer_.setInterval(0);
    connect(&split_timer_, &QTimer::timeout, this, &MemoEdit::SplitPending);
}

QTextDocument* MemoEdit::NewDocument() {
    // Owned by the box itself, never by its inner control, which deletes the documents it owns
    // when it gets another one: Cancel must be able to put the previous one back.
    auto* document = new QTextDocument(this);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(font());
    return document;
}

void MemoEdit::UseDocument(QTextDocument* document) {
    if (QTextDocument* old = this->document(); old != nullptr && old != document)
        disconnect(old, nullptr, this, nullptr);
    setDocument(document);
    connect(document, &QTextDocument::contentsChange, this, &MemoEdit::OnContentsChange);
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        if (!loading_ && !pasting_ && !undoing_paste_)
            emit TextForCommandsChanged();
    });
}

void MemoEdit::SetText(QStringView text) {
    if (loading_)
        CancelLoad();
    if (pasting_) {
        // The whole text goes: nothing of the paste to undo.
        setReadOnly(pasting_->previous_read_only);
        pasting_.reset();
    }
    QTextDocument* document = NewDocument();
    QTextDocument* old = this->document();
    document->setUndoRedoEnabled(false);
    memo::SetDefaultBreak(*document, memo::FirstBreak(text));
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    memo::TextWriter writer(cursor, memo::DefaultBreak(*document), limits_);
    writer.Write(text);
    writer.Finish();
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    UseDocument(document);
    delete old;
    emit TextForCommandsChanged();
}

void MemoEdit::InsertText(QStringView text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int from = cursor.position();
    memo::TextWriter writer(cursor, memo::DefaultBreak(*document()), limits_);
    writer.Write(text);
    writer.Finish();
    // The rest of the caret's block now follows the last inserted piece: it may be too long.
    cuts_made_ += memo::SplitLongBlocks(*document(), from, cursor.position(), limits_);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

std::string MemoEdit::Utf8() const {
    return memo::ExactUtf8(DocumentForCommands());
}

const QTextDocument& MemoEdit::DocumentForCommands() const {
    return loading_ ? *loading_->previous : *document();
}

// --- Opening in slices -----------------------------------------------------------------------

void MemoEdit::BeginLoad(std::shared_ptr<const std::string> utf8) {
    if (loading_)
        CancelLoad();
    loading_ = std::make_unique<Load>();
    Load& load = *loading_;
    load.utf8 = std::move(utf8);
    load.previous = document();
    load.previous_read_only = isReadOnly();
    load.previous_caret = textCursor();
    load.previous_scroll = verticalScrollBar()->value();
    QTextDocument* document = NewDocument();
    document->setUndoRedoEnabled(false);  // no undo step per slice: undo starts with the text
    memo::SetDefaultBreak(*document, memo::FirstBreak(*load.utf8));
    // No split checks and no change signals while loading: the text is cut as it is written.
    disconnect(load.previous, nullptr, this, nullptr);
    setDocument(document);
    setReadOnly(true);
    load.cursor = QTextCursor(document);
    load.writer =
        std::make_unique<memo::TextWriter>(load.cursor, memo::DefaultBreak(*document), limits_);
}

bool MemoEdit::LoadSome(std::chrono::milliseconds budget) {
    if (!loading_)
        return true;
    QElapsedTimer timer;
    timer.start();
    Load& load = *loading_;
    // One edit block a call: the layout hears of the slice once, not of every piece of it.
    load.cursor.beginEditBlock();
    while (load.done < load.utf8->size()) {
        const std::size_t n = std::min(slice_bytes_, load.utf8->size() - load.done);
        const QString text = load.decoder.decode(
            QByteArrayView(load.utf8->data() + load.done, static_cast<qsizetype>(n)));
        load.writer->Write(text);
        load.done += n;
        if (timer.elapsed() >= budget.count()) {
            load.cursor.endEditBlock();
            return false;
        }
    }
    load.writer->Finish();
    load.cursor.endEditBlock();
    QTextDocument* document = this->document();
    document->setUndoRedoEnabled(true);
    QTextDocument* previous = load.previous;
    const bool read_only = load.previous_read_only;
    loading_.reset();
    UseDocument(document);
    delete previous;
    setReadOnly(read_only);
    emit TextForCommandsChanged();
    return true;
}

void MemoEdit::CancelLoad() {
    if (!loading_)
        return;
    QTextDocument* partial = document();
    loading_->cursor = QTextCursor();
    loading_->writer.reset();
    // The previous text was what the commands read all along: no change to announce.
    UseDocument(loading_->previous);
    setReadOnly(loading_->previous_read_only);
    setTextCursor(loading_->previous_caret);
    verticalScrollBar()->setValue(loading_->previous_scroll);
    loading_.reset();
    delete partial;
}

double MemoEdit::LoadedShare() const {
    if (!loading_ || loading_->utf8->empty())
        return 1.0;
    return static_cast<double>(loading_->done) / static_cast<double>(loading_->utf8->size());
}

// --- Pasting in slices -----------------------------------------------------------------------

void MemoEdit::BeginPaste(QString text) {
    if (loading_ || pasting_)
        return;
    pasting_ = std::make_unique<Paste>();
    Paste& paste = *pasting_;
    paste.text = std::move(text);
    const QTextCursor caret = textCursor();
    paste.previous_read_only = isReadOnly();
    paste.previous_anchor = caret.anchor();
    paste.previous_caret = caret.position();
    paste.previous_scroll = verticalScrollBar()->value();
    paste.undo_steps_before = document()->availableUndoSteps();
    paste.cursor = caret;
    setReadOnly(true);
    emit TextForCommandsChanged();
}

bool MemoEdit::PasteSome(std::chrono::milliseconds budget) {
    if (!pasting_)
        return true;
    QElapsedTimer timer;
    timer.start();
    Paste& paste = *pasting_;
    // Every slice joins the step of the first one: one undo step however many slices.
    if (paste.step_started) {
        paste.cursor.joinPreviousEditBlock();
    } else {
        paste.cursor.beginEditBlock();
        paste.cursor.removeSelectedText();
        paste.from = paste.cursor.position();
        if (!paste.writer) {
            paste.writer = std::make_unique<memo::TextWriter>(
                paste.cursor, memo::DefaultBreak(*document()), limits_);
        }
    }
    const auto slice = static_cast<qsizetype>(slice_bytes_);
    while (paste.done < paste.text.size()) {
        qsizetype n = std::min(slice, paste.text.size() - paste.done);
        // A slice never ends between the halves of a surrogate pair. at(), not []: the text is
        // shared with the clipboard, and [] would copy all of it at once before the first slice.
        if (paste.done + n < paste.text.size() && paste.text.at(paste.done + n).isLowSurrogate())
            ++n;
        paste.writer->Write(QStringView(paste.text).mid(paste.done, n));
        paste.done += n;
        if (paste.done < paste.text.size() && timer.elapsed() >= budget.count())
            break;
    }
    const bool done = paste.done == paste.text.size();
    if (done) {
        paste.writer->Finish();
        // As InsertText: the rest of the caret's block now follows the pasted text, and a run
        // of combining marks may have held a cut back.
        cuts_made_ +=
            memo::SplitLongBlocks(*document(), paste.from, paste.cursor.position(), limits_);
    } else {
        paste.writer->Flush();
    }
    paste.cursor.endEditBlock();
    paste.step_started = document()->availableUndoSteps() > paste.undo_steps_before;
    if (!done)
        return false;
    const QTextCursor end = paste.cursor;
    const bool read_only = paste.previous_read_only;
    pasting_.reset();
    setReadOnly(read_only);
    setTextCursor(end);
    ensureCursorVisible();
    emit TextForCommandsChanged();
    return true;
}

void MemoEdit::CancelPaste() {
    if (!pasting_)
        return;
    std::unique_ptr<Paste> paste = std::move(pasting_);
    paste->writer.reset();
    paste->cursor = QTextCursor();
    if (paste->step_started) {
        undoing_paste_ = true;
        document()->undo();
        document()->clearUndoRedoStacks(QTextDocument::RedoStack);
        undoing_paste_ = false;
    }
    setReadOnly(paste->previous_read_only);
    QTextCursor caret(document());
    caret.setPosition(paste->previous_anchor);
    caret.setPosition(paste->previous_caret, QTextCursor::KeepAnchor);
    setTextCursor(caret);
    verticalScrollBar()->setValue(paste->previous_scroll);
    // Back to the text the commands read before the paste began.
    emit TextForCommandsChanged();
}

double MemoEdit::PastedShare() const {
    if (!pasting_ || pasting_->text.isEmpty())
        return 1.0;
    return static_cast<double>(pasting_->done) / static_cast<double>(pasting_->text.size());
}

// --- Keeping blocks short after edits --------------------------------------------------------

void MemoEdit::OnContentsChange(int from, int /*removed*/, int added) {
    // A paste cuts as it writes and splits its end itself; its undo restores blocks as they were.
    if (pasting_ || undoing_paste_)
        return;
    if (split_from_ < 0 || from < split_from_)
        split_from_ = from;
    split_to_ = std::max(split_to_, from + added);
    split_timer_.start();
}

// A safety net for edits that come by other ways than ours (input methods, key events that carry
// several characters, assistive tools that set or insert text): a block they made too long is cut
// a moment later, and lines they made one block each are written again in the box's form. Qt joins
// that to the edit before it where it can, and makes it a step of its own where it cannot (typed
// letters).
void MemoEdit::SplitPending() {
    if (split_from_ < 0)
        return;
    const int from = split_from_;
    const int to = std::min(split_to_, document()->characterCount() - 1);
    split_from_ = split_to_ = -1;
    // After an undo the blocks are as they were before the step; cutting them now would add a
    // step and drop the redo steps.
    if (document()->availableRedoSteps() > 0)
        return;
    if (HoldsLinesAsBlocks(from, to)) {
        RewriteInBoxForm(from, to);
        return;
    }
    bool too_long = false;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to;
         b = b.next())
        too_long = too_long || b.length() - 1 > limits_.hard;
    if (!too_long)
        return;
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    cuts_made_ += memo::SplitLongBlocks(*document(), from, to, limits_);
    cursor.endEditBlock();
}

// True when the text from `from` to `to` has lines that are blocks of their own, as Qt makes them:
// two or more short blocks that end in a line break. The box's own writing ends a block at a line
// break only once the block is long, so one such block is at most a typed Enter.
bool MemoEdit::HoldsLinesAsBlocks(int from, int to) const {
    int short_lines = 0;
    for (QTextBlock b = document()->findBlock(from).next(); b.isValid() && b.position() <= to;
         b = b.next()) {
        if (memo::IsCutBefore(b) || b.previous().length() - 1 >= limits_.target / 2)
            continue;
        if (++short_lines == 2)
            return true;
    }
    return false;
}

// Writes the text from `from` to `to` again as the box writes a paste: the same exact text, its
// lines inside short blocks, so that it reads back as fast as an opened text.
void MemoEdit::RewriteInBoxForm(int from, int to) {
    // A text set whole (undo starts afresh) gets no undo step that would give back Qt's form.
    const bool fresh = document()->availableUndoSteps() == 0;
    if (fresh && from == 0 && to == document()->characterCount() - 1) {
        // As the box's own setter: a new document at once. Taking millions of blocks out of this
        // one would take seconds.
        const bool at_start = textCursor().position() == 0 && textCursor().anchor() == 0;
        const std::optional<QString> plain = memo::ExactTextIfAllDefault(*document());
        SetText(plain ? *plain : memo::ExactText(*document()));
        if (!at_start)
            moveCursor(QTextCursor::End);
        return;
    }
    QString text;
    memo::AppendExactText(*document(), from, to, text);
    // As positions: a QTextCursor would move with the text.
    const int caret_anchor = textCursor().anchor();
    const int caret_position = textCursor().position();
    if (fresh)
        document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    memo::TextWriter writer(cursor, memo::DefaultBreak(*document()), limits_);
    writer.Write(text);
    writer.Finish();
    cuts_made_ += memo::SplitLongBlocks(*document(), from, cursor.position(), limits_);
    cursor.endEditBlock();
    if (fresh)
        document()->setUndoRedoEnabled(true);
    // The caret moved with the text, but an end of it at the start of the range went along with
    // the text written there: it stays at the start (Qt leaves a text set whole with the caret
    // there).
    if (caret_anchor != from && caret_position != from)
        return;
    QTextCursor moved = textCursor();
    const int anchor = caret_anchor == from ? from : moved.anchor();
    const int position = caret_position == from ? from : moved.position();
    moved.setPosition(anchor);
    moved.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(moved);
}

// True when the key may leave a block longer than the limit: text typed into a full block, or a
// deletion that joins two blocks.
bool MemoEdit::MayOutgrow(const QKeyEvent& event) const {
    const QTextCursor cursor = textCursor();
    const int added = static_cast<int>(event.text().size());
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    int bound = first.length() - 1 + added + (first != last ? last.length() - 1 : 0);
    const bool deletes = event.text().isEmpty() || !event.text()[0].isPrint();
    if (deletes && !cursor.hasSelection() && cursor.atBlockStart() && first.previous().isValid())
        bound = std::max(bound, first.previous().length() + first.length() - 2);
    if (deletes && !cursor.hasSelection() && cursor.atBlockEnd() && first.next().isValid())
        bound = std::max(bound, first.length() + first.next().length() - 2);
    return bound > limits_.hard;
}

// Handles the key and cuts the blocks it made too long in the same undo step. Only such keys get
// an edit block of their own: that stops Qt merging the letters typed around them into one step.
void MemoEdit::KeyWithSplit(QKeyEvent* event) {
    if (!MayOutgrow(*event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    const int from = document()->findBlock(cursor.selectionStart()).previous().position();
    cursor.beginEditBlock();
    QPlainTextEdit::keyPressEvent(event);
    const QTextBlock after = textCursor().block().next();
    const int to = after.isValid() ? after.position() : document()->characterCount() - 1;
    cuts_made_ += memo::SplitLongBlocks(*document(), std::max(from, 0), to, limits_);
    cursor.endEditBlock();
}

// Enter and Shift+Enter type the document's own line break, never a kind copied from the break
// before the caret (Qt gives a new block the character format of the text before it).
void MemoEdit::InsertDefaultBreak() {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertBlock(cursor.blockFormat(), QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool MemoEdit::DeleteAcrossCut(bool backwards) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const auto at_cut = [&] {
        return backwards ? cursor.atBlockStart() && memo::IsCutBefore(cursor.block())
                         : cursor.atBlockEnd() && memo::IsCutBefore(cursor.block().next());
    };
    if (!at_cut())
        return false;
    // A cut is no character: the key deletes the character on its far side.
    while (at_cut()) {
        cursor.movePosition(backwards ? QTextCursor::PreviousCharacter
                                      : QTextCursor::NextCharacter);
    }
    if (backwards)
        cursor.deletePreviousChar();
    else
        cursor.deleteChar();
    setTextCursor(cursor);
    return true;
}

void MemoEdit::StepOverCut(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode, int before) {
    QTextCursor cursor = textCursor();
    const int after = cursor.position();
    if (std::abs(after - before) != 1)
        return;
    const QTextBlock later = document()->findBlock(std::max(before, after));
    if (later.position() != std::max(before, after) || !memo::IsCutBefore(later))
        return;
    // Both sides of a cut are the same place in the text: one key press moves one character.
    cursor.movePosition(op, mode);
    setTextCursor(cursor);
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain_or_shift = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain_or_shift) {
        InsertDefaultBreak();
        return;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Backspace && DeleteAcrossCut(true))
        return;
    if (mods == Qt::NoModifier && key == Qt::Key_Delete && DeleteAcrossCut(false))
        return;
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && plain_or_shift) {
        const int before = textCursor().position();
        QPlainTextEdit::keyPressEvent(event);
        StepOverCut(key == Qt::Key_Left ? QTextCursor::Left : QTextCursor::Right,
                    mods == Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor,
                    before);
        return;
    }
    KeyWithSplit(event);
}

// --- Clipboard and drops ---------------------------------------------------------------------

QMimeData* MemoEdit::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    QString text;
    memo::AppendExactText(*document(), cursor.selectionStart(), cursor.selectionEnd(), text);
    auto* mime = new QMimeData;
    mime->setText(text);
    return mime;
}

bool MemoEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QString text = source->text();
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    if (text.size() > kSlicedPasteAbove && paste_handler_) {
        paste_handler_(std::move(text));
        return;
    }
    InsertText(text);
}

}  // namespace quorvane
