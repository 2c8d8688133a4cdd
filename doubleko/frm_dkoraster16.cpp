/*
 * Ties the screen window and the print version to the one table dkoSheet16(); both fill themselves
 * while being constructed.
 */
#include "doubleko/frm_dkoraster16.h"

namespace kordavin::doubleko {

frmDKORaster16_fs::frmDKORaster16_fs(QWidget* parent) : DoubleKoWindow(dkoSheet16(), parent) { load(); }

frmDKORaster16_print::frmDKORaster16_print(QWidget* parent) : DoubleKoPrintVersion(dkoSheet16(), parent)
{
    FillBracket();
}

}  // namespace kordavin::doubleko

#include "moc_frm_dkoraster16.cpp"
