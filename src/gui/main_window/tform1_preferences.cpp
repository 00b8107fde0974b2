// The Preferences page's handlers, which keep the length limits consistent.
#include "gui/main_window/tform1.h"

#include <string>
#include <string_view>

#include <QComboBox>
#include <QLineEdit>

#include "core/count/length_limits.h"
#include "gui/main_window/stop_list_choice.h"
#include "ui_tform1.h"

namespace quorvane {

namespace {

std::string LimitText(const QComboBox& box) {
    return box.currentText().toStdString();
}

// Shows `text` in `box` and selects the list item of that text, or none when the list has no
// such item. Runs no handler: `activated` comes only from a user's choice.
void SetComboText(QComboBox& box, const QString& text) {
    box.setCurrentIndex(box.findText(text));
    // Also when the index stays the same: the box may show a text typed over its item.
    box.setEditText(text);
}

void SetComboText(QComboBox& box, std::string_view text) {
    SetComboText(box, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// A typed text stays what the user typed and runs no handler: Return or leaving the box neither
// adds the text to the list nor counts as choosing the item of that text.
void KeepTypedTextAsTyped(QComboBox& box) {
    box.setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed "1" into a listed "10".
    box.setCompleter(nullptr);
    QLineEdit* edit = box.lineEdit();
    QObject::disconnect(edit, &QLineEdit::editingFinished, &box, nullptr);
    QObject::disconnect(edit, &QLineEdit::returnPressed, &box, nullptr);
}

// The exact-length shortcut: the length filter on, both limits the length in ComboBox3.
void ApplyExactLength(Ui::TForm1& ui) {
    ui.CheckBox1->setChecked(true);
    const QString length = ui.ComboBox3->currentText();
    SetComboText(*ui.ComboBox1, length);
    SetComboText(*ui.ComboBox2, length);
}

}  // namespace

void TForm1::SetUpPreferencesPanel() {
    for (QComboBox* box : {ui_->ComboBox1, ui_->ComboBox2, ui_->ComboBox3})
        KeepTypedTextAsTyped(*box);
    stop_list_choice_ = std::make_unique<StopListChoice>(*ui_->ComboBoxStopList);
}

void TForm1::ComboBox1Select() {
    if (!LowerLimitFits(LimitText(*ui_->ComboBox1), LimitText(*ui_->ComboBox2))) {
        dialogs_->Message(QStringLiteral("invalid range!"));
        SetComboText(*ui_->ComboBox1, kResetLowerLimit);
    }
    // A limit chosen by hand ends the exact-length shortcut, and with it the length filter.
    if (ui_->CheckBox2->isChecked())
        ui_->CheckBox2->setChecked(false);
}

void TForm1::ComboBox2Select() {
    if (!UpperLimitFits(LimitText(*ui_->ComboBox2), LimitText(*ui_->ComboBox1))) {
        dialogs_->Message(QStringLiteral("invalid range!"));
        SetComboText(*ui_->ComboBox2, kResetUpperLimit);
    }
    if (ui_->CheckBox2->isChecked())
        ui_->CheckBox2->setChecked(false);
}

void TForm1::ComboBox3Select() {
    if (ui_->CheckBox2->isChecked())
        ApplyExactLength(*ui_);
}

void TForm1::CheckBox2Click() {
    if (ui_->CheckBox2->isChecked()) {
        ApplyExactLength(*ui_);
        return;
    }
    // Also when CheckBox1 was checked by hand before: the length filter goes off altogether.
    ui_->CheckBox1->setChecked(false);
}

void TForm1::ComboBoxStopListSelect() {
    stop_list_choice_->Chosen(*dialogs_);
}

}  // namespace quorvane
