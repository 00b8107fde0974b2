// The Help window: for now a plain window with its caption, shown from "Help" -> "Help".
#pragma once

#include <QWidget>

namespace quorvane {

class TForm4 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm4(QWidget* parent = nullptr);
};

extern TForm4* Form4;

}  // namespace quorvane
