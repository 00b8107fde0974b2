// The program's five windows, created in start-up order and kept until the program ends.
#pragma once

#include "gui/concordance/tform_concordance.h"
#include "gui/dialogs/tform2.h"
#include "gui/dialogs/tform4.h"
#include "gui/main_window/tform1.h"
#include "gui/word_chart/tform_chart.h"

namespace quorvane {

// Creates Form1, then Form2, Form4, FormChart and FormConcordance (all four hidden), and points the
// global references at them for its lifetime. Needs a QApplication; `collation` must outlive the
// windows.
class Forms {
  public:
    explicit Forms(const Collation& collation);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    TForm1 form1;
    TForm2 form2;
    TForm4 form4;
    TFormChart form_chart;
    TFormConcordance form_concordance;
};

}  // namespace quorvane
