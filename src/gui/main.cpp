// Quorvane's desktop program: start-up, then the event loop until the user ends the program.
#include <QApplication>

#include "core/table/collation.h"
#include "gui/app_icons.h"
#include "gui/forms.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(quorvane::ApplicationIcon());
    // The user's locale is read here, once: it orders the words of equal frequency.
    const quorvane::Collation collation(quorvane::Collation::EnvironmentLocaleName());
    quorvane::Forms forms(collation);
    forms.form1.show();
    return QApplication::exec();
}
