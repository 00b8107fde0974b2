// Quorvane's desktop program: start-up, then the event loop until the user ends the program.
#include <QApplication>

#include "gui/app_icons.h"
#include "gui/forms.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(quorvane::ApplicationIcon());
    quorvane::Forms forms;
    forms.form1.show();
    return QApplication::exec();
}
