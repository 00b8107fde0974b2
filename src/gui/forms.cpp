// The program's three windows, created in start-up order and kept until the program ends.
#include "gui/forms.h"

namespace quorvane {

Forms::Forms(const Collation& collation) : form1(collation) {
    Form1 = &form1;
    Form2 = &form2;
    Form4 = &form4;
}

Forms::~Forms() {
    Form1 = nullptr;
    Form2 = nullptr;
    Form4 = nullptr;
}

}  // namespace quorvane
