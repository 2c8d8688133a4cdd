// frmKORaster16 "Pokalanraster": one sheet of a single knock-out round, up to
// 15 games in four columns, and its print version frmKORaster16_print.
#pragma once

#include "knockout/bracket_window.h"
#include "knockout/bracket_window_print.h"

namespace kordavin::knockout {

class frmKORaster16 : public BracketWindow {
    Q_OBJECT
public:
    explicit frmKORaster16(QWidget* parent = nullptr);
};

class frmKORaster16_print : public BracketPrintVersion {
    Q_OBJECT
public:
    explicit frmKORaster16_print(QWidget* parent = nullptr);
};

}  // namespace kordavin::knockout
