// The program's four windows, created in start-up order and kept until the program ends.
#include "gui/forms.h"

namespace quorvane {

Forms::Forms(const Collation& collation)
    : form1(collation),
      form_chart(form1.ResultsModel(), [this]() -> UserDialogs& { return form1.Dialogs(); }) {
    Form1 = &form1;
    Form2 = &form2;
    Form4 = &form4;
    FormChart = &form_chart;
}

Forms::~Forms() {
    Form1 = nullptr;
    Form2 = nullptr;
    Form4 = nullptr;
    FormChart = nullptr;
}

}  // namespace quorvane
