// The file dialogs' common answer to a cancel.
#include "gui/user_dialogs.h"

namespace quorvane {

std::optional<QString> ChooseFileToOpen(UserDialogs& dialogs, const FileDialogSettings& settings) {
    std::optional<QString> chosen = dialogs.GetOpenFileName(settings);
    if (!chosen)
        dialogs.Message(QStringLiteral("Open file was cancelled"));
    return chosen;
}

std::optional<QString> ChooseFileToSave(UserDialogs& dialogs, const FileDialogSettings& settings) {
    std::optional<QString> chosen = dialogs.GetSaveFileName(settings);
    if (!chosen)
        dialogs.Message(QStringLiteral("Save file was cancelled"));
    return chosen;
}

}  // namespace quorvane
