// frmDKORaster16_fs "Pokalanraster": one sheet of a double knock-out round of
// up to 16 places (33 games), and its print version frmDKORaster16_print.
#pragma once

#include "doubleko/dko_window.h"

namespace kordavin::doubleko {

class frmDKORaster16_fs : public DoubleKoWindow {
    Q_OBJECT
public:
    explicit frmDKORaster16_fs(QWidget* parent = nullptr);
};

class frmDKORaster16_print : public DoubleKoPrintVersion {
    Q_OBJECT
public:
    explicit frmDKORaster16_print(QWidget* parent = nullptr);
};

}  // namespace kordavin::doubleko
