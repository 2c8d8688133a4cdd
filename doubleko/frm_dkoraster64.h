// The two sheets of a double knock-out round of 33 to 64 places, each full
// screen on top: frmDKORaster641_fs "the winners' sheet" (sheet 61) and
// frmDKORaster642_fs "the losers' sheet" (sheet 60), and their print
// versions frmDKORaster641_print and frmDKORaster642_print.
#pragma once

#include "doubleko/dko_window.h"

namespace kordavin::doubleko {

class frmDKORaster641_fs : public DoubleKoWindow {
    Q_OBJECT
public:
    explicit frmDKORaster641_fs(QWidget* parent = nullptr);
};

class frmDKORaster642_fs : public DoubleKoWindow {
    Q_OBJECT
public:
    explicit frmDKORaster642_fs(QWidget* parent = nullptr);
};

class frmDKORaster641_print : public DoubleKoPrintVersion {
    Q_OBJECT
public:
    explicit frmDKORaster641_print(QWidget* parent = nullptr);
};

class frmDKORaster642_print : public DoubleKoPrintVersion {
    Q_OBJECT
public:
    explicit frmDKORaster642_print(QWidget* parent = nullptr);
};

}  // namespace kordavin::doubleko
