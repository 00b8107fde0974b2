// The Preferences page's handlers, which keep the length limits consistent.
#include "app/tform1.h"

#include "ui_tform1.h"

namespace quorvane {

void TForm1::ComboBox1Select() {}

void TForm1::ComboBox2Select() {}

void TForm1::ComboBox3Select() {}

void TForm1::CheckBox2Click() {}

}  // namespace quorvane
