/*
 * Runs the club window with little code of its own, because a club consists of just a key and two
 * names. NameListForm supplies the sheet handling, and this class only fetches the list, saves and
 * deletes through the clubs functions.
 */
#include "frm_vereine.h"

#include "foundation/twips.h"

namespace kordavin {

namespace {

ListSpec clubSpec()
{
    ListSpec s;
    s.windowName = QStringLiteral("frmVereine");
    s.designedCaption = QStringLiteral("Stammdaten Vereine");
    s.designedTitle = QStringLiteral("ML Stammdaten Vereine");
    // Same order as clubs::listCells. The key column has width 0, yet deleteRecord needs it to
    // identify the club.
    s.columns = {
        {QStringLiteral("Index"), 0, {}},
        {QStringLiteral("Vereinsname"), kNameColumnTwips, {}},
        {QStringLiteral("Kurzbez"), 1500, {}},
    };
    s.defaultOrder = clubs::defaultOrder();
    s.sortKeys = clubs::sortKeys();
    s.lastVisibleRow = 11;
    s.buttonGapTwips = 300;
    s.sheetGapTwips = 300;
    return s;
}

}  // namespace

frmVereine::frmVereine(QWidget* parent) : NameListForm(clubSpec(), QStringLiteral("Vereinsname"), 0, parent)
{
    load();
}

std::optional<QVector<QStringList>> frmVereine::listRows()
{
    return cellsOf(clubs::list(sortState().orderText()), clubs::listCells);
}

bool frmVereine::writeRecord()
{
    // Filled by position: id, name, short name. For a new club the empty key becomes 0, and
    // clubs::insert ignores it.
    const clubs::ClubRow r{sheet()->key().toLongLong(), sheet()->field(0)->text(), sheet()->field(1)->text()};
    return sheet()->mode() == SheetMode::Add ? clubs::insert(r) : clubs::update(r);
}

bool frmVereine::deleteRecord(int row) { return clubs::remove(grid()->TextMatrix(row, 0).toLongLong()); }

}  // namespace kordavin

#include "moc_frm_vereine.cpp"
