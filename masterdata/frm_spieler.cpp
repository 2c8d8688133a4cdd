/*
 * Connects the player list to a PlayerSheet, which does the record handling itself. The grid is
 * filled straight from a database statement built from the search text and the current sort order,
 * without a vector of rows in between. While filling, the code looks for the player whose names
 * the sheet holds. The other hooks mostly pass the key from column 0 on to the sheet or to the
 * players functions.
 */
#include "frm_spieler.h"

#include "foundation/twips.h"

namespace kordavin {

namespace {

ListSpec playerSpec()
{
    const Qt::Alignment leftCentre = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment rightTop = Qt::AlignRight | Qt::AlignTop;
    ListSpec s;
    s.windowName = QStringLiteral("frmSpieler");
    s.designedCaption = QStringLiteral("Stammdaten Spieler");
    s.designedTitle = QStringLiteral("ML Stammdaten Spieler");
    // The positions match result columns 0 to 7 of the list statement. Index and Strasse have
    // width 0; the index is the key that change and delete read back.
    s.columns = {
        {QStringLiteral("Index"), 0, {}},
        // Names and clubs of up to 30 characters show whole.
        {QStringLiteral("Spieler"), kNameColumnTwips, leftCentre},
        {QStringLiteral("PLZ"), 800, rightTop},
        {QStringLiteral("Ort"), 1700, leftCentre},
        {QStringLiteral("Strasse"), 0, leftCentre},
        {QStringLiteral("Pass-Nr "), 1000, rightTop},
        {QStringLiteral("Verein"), kNameColumnTwips, leftCentre},
        {QStringLiteral("Team"), 2200, leftCentre},
    };
    s.defaultOrder = players::defaultOrder();
    s.sortKeys = players::sortKeys();
    s.lastVisibleRow = 11;
    s.buttonGapTwips = 200;
    s.sheetGapTwips = 100;
    s.hasSearch = true;
    s.changeSetsReselectRow = true;
    // playerSheet() depends on this factory, since it casts the sheet to PlayerSheet without a
    // check.
    s.makeSheet = [](QWidget* parent) { return new PlayerSheet(parent); };
    return s;
}

}  // namespace

frmSpieler::frmSpieler(QWidget* parent) : MasterDataForm(playerSpec(), parent)
{
    load();
}

PlayerSheet* frmSpieler::playerSheet() const { return static_cast<PlayerSheet*>(sheet()); }

// Returns -1 when reading fails, 0 when no row matches the sheet's names, otherwise the row count
// noted at the match.
int frmSpieler::addListRows(FlexGrid* grid)
{
    const players::Statement st = players::listCellsStatement(searchText(), sortState().orderText());
    // The sheet's record by its two names, which the list shows joined.
    const QString nname = playerSheet()->nname(), vname = playerSheet()->vname();
    int found = 0;
    // Only columns 0 to 7 become cells; 8 and 9 hold the two names separately and serve just the
    // comparison. If two players share both names, the later one overwrites found, so the last
    // match wins.
    const bool read = grid->AddRows(st.sql, st.values, {0, 1, 2, 3, 4, 5, 6, 7}, [&](const kdb::RowReader& r) {
        if (r.text(8) == nname && r.text(9) == vname)
            found = grid->dataRows();
    });
    return read ? found : -1;
}

void frmSpieler::prepareAdd() { playerSheet()->prepareAdd(); }

bool frmSpieler::prepareChange(int row)
{
    // Only the key is handed over, not the cells, and the sheet's answer decides the result.
    return playerSheet()->prepareChange(this, grid()->TextMatrix(row, 0).toLongLong());
}

bool frmSpieler::checkRequired() { return playerSheet()->checkRequired(this); }

bool frmSpieler::writeRecord() { return playerSheet()->write(); }

void frmSpieler::prepareDelete(int row)
{
    playerSheet()->prepareDelete(grid()->TextMatrix(row, 0).toLongLong());
}

bool frmSpieler::deleteRecord(int row) { return players::remove(grid()->TextMatrix(row, 0).toLongLong()); }

}  // namespace kordavin

#include "moc_frm_spieler.cpp"
