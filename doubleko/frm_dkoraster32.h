// The two windows of a double knock-out round of 17 to 32 places and their
// print versions:
//  - frmDKORaster321_fs, sheet 21: the first round (games 1 - 16) with the
//    draw positions beside the slots and the games of sheet 20 that each
//    pair's winner and loser go to;
//  - frmDKORaster322_fs, sheet 20: games 17 - 65, the winners' rounds after
//    the first, the losers' side, the final, the second final and the games
//    for places 7 and 5, with the loser-entry labels, the placings and the
//    coin list.
// Each is its DkoSheet table on the double knock-out window base.
#pragma once

#include "doubleko/dko_window.h"

namespace kordavin::doubleko {

const DkoSheet& dkoSheet321();
const DkoSheet& dkoSheet322();

class frmDKORaster321_fs : public DoubleKoWindow {
    Q_OBJECT
public:
    explicit frmDKORaster321_fs(QWidget* parent = nullptr);
};

class frmDKORaster322_fs : public DoubleKoWindow {
    Q_OBJECT
public:
    explicit frmDKORaster322_fs(QWidget* parent = nullptr);
};

class frmDKORaster321_print : public DoubleKoPrintVersion {
    Q_OBJECT
public:
    explicit frmDKORaster321_print(QWidget* parent = nullptr);
};

class frmDKORaster322_print : public DoubleKoPrintVersion {
    Q_OBJECT
public:
    explicit frmDKORaster322_print(QWidget* parent = nullptr);
};

}  // namespace kordavin::doubleko
