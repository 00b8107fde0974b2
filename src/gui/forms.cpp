// The program's five windows, created in start-up order and kept until the program ends.
#include "gui/forms.h"

namespace quorvane {

Forms::Forms(const Collation& collation)
    : form1(collation),
      form_chart(form1.ResultsModel(), [this]() -> UserDialogs& { return form1.Dialogs(); }),
      form_concordance({.memo = form1.SourceBox(),
                        .text = form1.SourceText(),
                        .word_rule =
                            [this] {
                                return form1.IgnoreNumbers() ? Separators::kWithDigits
                                                             : Separators::kStandard;
                            },
                        .terminating = [this] { return form1.Terminating(); }},
                       collation, [this]() -> UserDialogs& { return form1.Dialogs(); }) {
    Form1 = &form1;
    Form2 = &form2;
    Form4 = &form4;
    FormChart = &form_chart;
    FormConcordance = &form_concordance;
}

Forms::~Forms() {
    Form1 = nullptr;
    Form2 = nullptr;
    Form4 = nullptr;
    FormChart = nullptr;
    FormConcordance = nullptr;
}

}  // namespace quorvane
