// The Seek List page's commands: add, remove, open and save the list.
#include "app/tform1.h"

#include "ui_tform1.h"

namespace quorvane {

void TForm1::Button1Click() {}

void TForm1::Button3Click() {}

void TForm1::Button8Click() {}

void TForm1::Button9Click() {}

void TForm1::Button10Click() {}

}  // namespace quorvane
