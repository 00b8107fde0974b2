// The About window: for now a plain window with its caption, shown from "Help" -> "About".
#include "app/tform2.h"

namespace quorvane {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    resize(308, 226);
}

}  // namespace quorvane
