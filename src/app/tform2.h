// The About window: for now a plain window with its caption, shown from "Help" -> "About".
#pragma once

#include <QWidget>

namespace quorvane {

class TForm2 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;

}  // namespace quorvane
