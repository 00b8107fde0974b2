// Quorvane's desktop program: start-up, then the event loop until the user ends the program.
#include <QApplication>

#include "app/forms.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quorvane::Forms forms;
    forms.form1.show();
    return QApplication::exec();
}
