#include "frm_spieler.h"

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
    s.columns = {
        {QStringLiteral("Index"), 0, {}},
        {QStringLiteral("Spieler"), 2500, leftCentre},
        {QStringLiteral("PLZ"), 800, rightTop},
        {QStringLiteral("Ort"), 1700, leftCentre},
        {QStringLiteral("Strasse"), 0, leftCentre},
        {QStringLiteral("Pass-Nr "), 1000, rightTop},
        {QStringLiteral("Verein"), 1400, leftCentre},
        {QStringLiteral("Team"), 1400, leftCentre},
    };
    s.defaultOrder = players::defaultOrder();
    s.sortKeys = players::sortKeys();
    s.lastVisibleRow = 11;
    s.buttonGapTwips = 200;
    s.sheetGapTwips = 100;
    s.hasSearch = true;
    s.changeSetsReselectRow = true;
    s.makeSheet = [](QWidget* parent) { return new PlayerSheet(parent); };
    return s;
}

}  // namespace

frmSpieler::frmSpieler(QWidget* parent) : MasterDataForm(playerSpec(), parent)
{
    load();
}

PlayerSheet* frmSpieler::playerSheet() const { return static_cast<PlayerSheet*>(sheet()); }

int frmSpieler::addListRows(FlexGrid* grid)
{
    auto rows = players::listQuery(searchText(), sortState().orderText());
    if (!rows)
        return -1;
    // The sheet's record by its two names, which the list shows joined.
    const QString nname = playerSheet()->nname(), vname = playerSheet()->vname();
    int found = 0;
    grid->AddRows(*rows, {0, 1, 2, 3, 4, 5, 6, 7}, [&](const kdb::Rows& r) {
        if (kdb::textOf(r.value(8)) == nname && kdb::textOf(r.value(9)) == vname)
            found = grid->dataRows();
    });
    return found;
}

void frmSpieler::prepareAdd() { playerSheet()->prepareAdd(); }

bool frmSpieler::prepareChange(int row)
{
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
