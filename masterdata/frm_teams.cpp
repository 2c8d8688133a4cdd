/*
 * Runs the team window on NameListForm, which handles the two name fields, and adds the captain.
 * The captain has no field set here: its id and name live in two members that prepareAdd or
 * prepareChange must set before writeRecord uses them. Otherwise a save would carry the captain of
 * the team handled before.
 */
#include "frm_teams.h"

#include "foundation/twips.h"

namespace kordavin {

namespace {

ListSpec teamSpec()
{
    const Qt::Alignment leftCentre = Qt::AlignLeft | Qt::AlignVCenter;
    ListSpec s;
    s.windowName = QStringLiteral("frmTeams");
    s.designedCaption = QStringLiteral("Stammdaten Teams");
    s.designedTitle = QStringLiteral("MLStammdaten Teams");
    // Captain and CapNr have width 0 and exist so that prepareChange can fetch the captain from
    // columns 3 and 4 without another query.
    s.columns = {
        {QStringLiteral("Index"), 0, {}},
        {QStringLiteral("Teamname"), kNameColumnTwips, leftCentre},
        {QStringLiteral("Kurzbez"), 1500, leftCentre},
        {QStringLiteral("Captain"), 0, leftCentre},
        {QStringLiteral("CapNr"), 0, {}},
    };
    s.defaultOrder = teams::defaultOrder();
    s.sortKeys = teams::sortKeys();
    s.lastVisibleRow = 11;
    s.buttonGapTwips = 300;
    s.sheetGapTwips = 300;
    return s;
}

}  // namespace

frmTeams::frmTeams(QWidget* parent) : NameListForm(teamSpec(), QStringLiteral("Teamname"), 10, parent)
{
    load();
}

std::optional<QVector<QStringList>> frmTeams::listRows()
{
    return cellsOf(teams::list(sortState().orderText()), teams::listCells);
}

void frmTeams::prepareAdd()
{
    NameListForm::prepareAdd();
    // Resets the pair left from an earlier team; id 0 stands for no captain.
    captainName_ = QStringLiteral(" Auswahl ");
    captainId_ = 0;
}

bool frmTeams::prepareChange(int row)
{
    NameListForm::prepareChange(row);
    captainName_ = grid()->TextMatrix(row, 3);
    captainId_ = grid()->TextMatrix(row, 4).toLongLong();  // an empty cell reads as 0
    // The id decides, not the name: with "17" in column 4 the name from column 3 stays, with an
    // empty cell or "0" it is replaced by this text.
    if (captainId_ == 0)
        captainName_ = QStringLiteral("keine Angabe");
    return true;
}

bool frmTeams::writeRecord()
{
    teams::TeamRow r;
    r.id = sheet()->key().toLongLong();
    r.name = sheet()->field(0)->text();
    r.namek = sheet()->field(1)->text();
    // normaliseCaptain works on local copies, and the members take the result before the write.
    // captainId() and captainName() thus report the pair handed to the database, even if the write
    // then fails.
    qint64 id = captainId_;
    QString name = captainName_;
    teams::normaliseCaptain(id, name);
    captainId_ = id;
    captainName_ = name;
    r.captain = id;
    r.captainname = name;
    return sheet()->mode() == SheetMode::Add ? teams::insert(r) : teams::update(r);
}

void frmTeams::prepareDelete(int row) { sheet()->field(0)->setText(grid()->TextMatrix(row, 1)); }

bool frmTeams::deleteRecord(int row) { return teams::remove(grid()->TextMatrix(row, 0).toLongLong()); }

}  // namespace kordavin

#include "moc_frm_teams.cpp"
