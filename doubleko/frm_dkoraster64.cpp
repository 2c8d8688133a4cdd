/*
 * Pairs each sheet's screen window and print version with the same table, so a change to
 * dkoSheet641() or dkoSheet642() reaches both. Constructing an object already loads or fills its
 * sheet.
 */
#include "doubleko/frm_dkoraster64.h"

#include "doubleko/dko_sheet64.h"

namespace kordavin::doubleko {

frmDKORaster641_fs::frmDKORaster641_fs(QWidget* parent) : DoubleKoWindow(dkoSheet641(), parent) { load(); }

frmDKORaster642_fs::frmDKORaster642_fs(QWidget* parent) : DoubleKoWindow(dkoSheet642(), parent) { load(); }

frmDKORaster641_print::frmDKORaster641_print(QWidget* parent) : DoubleKoPrintVersion(dkoSheet641(), parent)
{
    FillBracket();
}

frmDKORaster642_print::frmDKORaster642_print(QWidget* parent) : DoubleKoPrintVersion(dkoSheet642(), parent)
{
    FillBracket();
}

}  // namespace kordavin::doubleko

#include "moc_frm_dkoraster64.cpp"
