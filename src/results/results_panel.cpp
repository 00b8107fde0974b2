// The results table's commands: clear, copy to the clipboard, save as text or CSV.
#include "app/tform1.h"

#include "ui_tform1.h"

namespace quorvane {

void TForm1::Button4Click() {}

void TForm1::BitBtn1Click() {}

void TForm1::Button6Click() {}

void TForm1::Button16Click() {}

void TForm1::Button18Click() {}

void TForm1::Button19Click() {}

}  // namespace quorvane
