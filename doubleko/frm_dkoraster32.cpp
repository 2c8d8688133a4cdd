/*
 * Gives each of the two sheets its own table, shared by its screen window and print version.
 * Windows call load() and print versions FillBracket() once the base has the table.
 */
#include "doubleko/frm_dkoraster32.h"

namespace kordavin::doubleko {

frmDKORaster321_fs::frmDKORaster321_fs(QWidget* parent) : DoubleKoWindow(dkoSheet321(), parent) { load(); }

frmDKORaster322_fs::frmDKORaster322_fs(QWidget* parent) : DoubleKoWindow(dkoSheet322(), parent) { load(); }

frmDKORaster321_print::frmDKORaster321_print(QWidget* parent) : DoubleKoPrintVersion(dkoSheet321(), parent)
{
    FillBracket();
}

frmDKORaster322_print::frmDKORaster322_print(QWidget* parent) : DoubleKoPrintVersion(dkoSheet322(), parent)
{
    FillBracket();
}

}  // namespace kordavin::doubleko

#include "moc_frm_dkoraster32.cpp"
