// The source text panel's commands: clear, paste and open the text.
#include "gui/tform1.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "core/io/text_loading.h"
#include "gui/control_text.h"
#include "ui_tform1.h"

namespace quorvane {

namespace {

// True when `text` has more lines than `memo` shows at once, so that it needs the scroll bar
// whatever the wrapping.
bool HasMoreLinesThanShown(const QPlainTextEdit& memo, const QString& text) {
    const int shown = memo.viewport()->height() / std::max(1, memo.fontMetrics().lineSpacing());
    // A CR LF pair counts twice: twice as many line breaks as lines shown is surely too many.
    return text.count(u'\n') + text.count(u'\r') > 2 * static_cast<qsizetype>(shown) + 2;
}

// Replaces the memo's whole text. A text that will need the scroll bar gets it first: the bar
// showing up afterwards would narrow the box and set every line of the text to be wrapped again,
// half a second on a text of 20 MB.
void SetMemoText(QPlainTextEdit& memo, const QString& text) {
    const Qt::ScrollBarPolicy policy = memo.verticalScrollBarPolicy();
    const bool show_bar_first = policy == Qt::ScrollBarAsNeeded &&
                                !memo.verticalScrollBar()->isVisible() &&
                                HasMoreLinesThanShown(memo, text);
    if (show_bar_first)
        memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setPlainText(text);
    if (show_bar_first)
        memo.setVerticalScrollBarPolicy(policy);
}

FileDialogSettings OpenTextDialog() {
    return {QStringLiteral("Open your file"), QStringLiteral("Text file|*.txt"),
            QStringLiteral("txt"), QCoreApplication::applicationDirPath()};
}

}  // namespace

void TForm1::Button2Click() {
    ui_->Memo1->clear();
    ui_->Edit2->clear();
    ui_->Label4->clear();
    ui_->Edit2->hide();
    ui_->Memo1->setFocus();
}

void TForm1::Button11Click() {
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    if (clipboard == nullptr || !clipboard->hasText())
        return;
    // Replaces the selection, or goes in at the caret; the text around it stays.
    ui_->Memo1->insertPlainText(UpToFirstNul(clipboard->text()));
}

void TForm1::Button13Click() {
    const std::optional<QString> chosen = ChooseFileToOpen(*dialogs_, OpenTextDialog());
    if (!chosen)
        return;
    const std::string path = ChosenFilePath(*chosen, "txt");
    // Read before anything changes: a file that cannot be read leaves the user's text as it was.
    const QString text = [&] {
        const std::optional<std::string> utf8 = LoadTextFile(path);
        return utf8 ? TextFromUtf8(*utf8) : QString();
    }();

    TextFileName = ShownPath(path);
    SetMemoText(*ui_->Memo1, text);
    ui_->Edit2->setText(TextFileName);
    ui_->Edit2->show();
    if (text.isEmpty())
        dialogs_->Message(QStringLiteral("invalid characters in text"));
}

}  // namespace quorvane
