// The two sheets of a double knock-out round of 33 to 64 places as tables:
// the winners' sheet (sheet 61: the winners' rounds, the first losers'
// round, the final and the second final; 81 games) and the losers' sheet
// (sheet 60: the further losers' rounds and the games for places 7 and 5;
// 48 games), both in compact boxes.
#pragma once

#include "doubleko/dko_sheet.h"

namespace kordavin::doubleko {

const DkoSheet& dkoSheet641();
const DkoSheet& dkoSheet642();

}  // namespace kordavin::doubleko
