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
    s.columns = {
        {QStringLiteral("Index"), 0, {}},
        {QStringLiteral("Teamname"), 3000, leftCentre},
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

frmTeams::frmTeams(QWidget* parent) : MasterDataForm(teamSpec(), parent)
{
    DataSheet* f = sheet();
    f->resize(twipsToPx(3975), twipsToPx(2535));
    f->addLabel(1, QStringLiteral("Teamname"), 120, 480);
    f->addField(0, 120, 720, 2415);
    f->addLabel(2, QStringLiteral("Kurzbezeichnung"), 120, 1080);
    f->addField(1, 120, 1320, 2415, 270, 10);
    f->placeButtons(120, 2040, 2040);
    f->finishLayout();
    f->field(0)->clear();
    load();
}

std::optional<QVector<QStringList>> frmTeams::listRows()
{
    auto rows = teams::list(sortState().orderText());
    rows_ = rows ? std::move(*rows) : QVector<teams::TeamRow>();
    if (!rows)
        return std::nullopt;
    QVector<QStringList> out;
    for (const teams::TeamRow& r : rows_)
        out.append(teams::listCells(r));
    return out;
}

bool frmTeams::matchesSheet(int index, const QStringList&) const
{
    return rows_.at(index).name == sheet()->field(0)->text();
}

void frmTeams::prepareAdd()
{
    sheet()->field(0)->clear();
    sheet()->field(1)->clear();
    captainName_ = QStringLiteral(" Auswahl ");
    captainId_ = 0;
}

bool frmTeams::prepareChange(int row)
{
    sheet()->field(0)->setText(grid()->TextMatrix(row, 1));
    sheet()->field(1)->setText(grid()->TextMatrix(row, 2));
    captainName_ = grid()->TextMatrix(row, 3);
    captainId_ = grid()->TextMatrix(row, 4).toLongLong();  // an empty cell reads as 0
    if (captainId_ == 0)
        captainName_ = QStringLiteral("keine Angabe");
    return true;
}

QVector<QLineEdit*> frmTeams::requiredFields() const { return {sheet()->field(0), sheet()->field(1)}; }

bool frmTeams::writeRecord()
{
    teams::TeamRow r;
    r.id = sheet()->key().toLongLong();
    r.name = sheet()->field(0)->text();
    r.namek = sheet()->field(1)->text();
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
