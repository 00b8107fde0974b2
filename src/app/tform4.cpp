// The Help window: for now a plain window with its caption, shown from "Help" -> "Help".
#include "app/tform4.h"

namespace quorvane {

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Help"));
    resize(374, 720);
}

}  // namespace quorvane
