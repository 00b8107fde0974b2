// The source text panel's commands: clear, paste and open the text.
#include "app/tform1.h"

#include "ui_tform1.h"

namespace quorvane {

void TForm1::Button2Click() {}

void TForm1::Button11Click() {}

void TForm1::Button13Click() {}

}  // namespace quorvane
