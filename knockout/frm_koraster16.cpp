/*
 * Ties the sheet window and its print version to the same sheet kind and layout; only the window
 * calls load(), after its base is built.
 */
#include "knockout/frm_koraster16.h"

namespace kordavin::knockout {

frmKORaster16::frmKORaster16(QWidget* parent)
    : BracketWindow(QStringLiteral("frmKORaster16"), SheetKindId::KnockOut16, koSheetLayout(),
                    QStringLiteral("frmKORaster16_print"), parent)
{
    load();
}

frmKORaster16_print::frmKORaster16_print(QWidget* parent)
    : BracketPrintVersion(QStringLiteral("frmKORaster16_print"), SheetKindId::KnockOut16, koSheetLayout(), parent)
{
}

}  // namespace kordavin::knockout

#include "moc_frm_koraster16.cpp"
