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
    s.columns = {
        {QStringLiteral("Index"), 0, {}},
        {QStringLiteral("Vereinsname"), 3000, {}},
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

frmVereine::frmVereine(QWidget* parent) : MasterDataForm(clubSpec(), parent)
{
    DataSheet* f = sheet();
    f->resize(twipsToPx(3975), twipsToPx(2535));
    f->addLabel(1, QStringLiteral("Vereinsname"), 120, 480);
    f->addField(0, 120, 720, 2415);
    f->addLabel(2, QStringLiteral("Kurzbezeichnung"), 120, 1080);
    f->addField(1, 120, 1320, 2415);
    f->placeButtons(120, 2040, 2040);
    f->finishLayout();
    load();
}

std::optional<QVector<QStringList>> frmVereine::listRows()
{
    auto rows = clubs::list(sortState().orderText());
    rows_ = rows ? std::move(*rows) : QVector<clubs::ClubRow>();
    if (!rows)
        return std::nullopt;
    QVector<QStringList> out;
    for (const clubs::ClubRow& r : rows_)
        out.append(clubs::listCells(r));
    return out;
}

bool frmVereine::matchesSheet(int index, const QStringList&) const
{
    return rows_.at(index).name == sheet()->field(0)->text();
}

void frmVereine::prepareAdd()
{
    sheet()->field(0)->clear();
    sheet()->field(1)->clear();
}

bool frmVereine::prepareChange(int row)
{
    sheet()->field(0)->setText(grid()->TextMatrix(row, 1));
    sheet()->field(1)->setText(grid()->TextMatrix(row, 2));
    return true;
}

QVector<QLineEdit*> frmVereine::requiredFields() const { return {sheet()->field(0), sheet()->field(1)}; }

bool frmVereine::writeRecord()
{
    const clubs::ClubRow r{sheet()->key().toLongLong(), sheet()->field(0)->text(), sheet()->field(1)->text()};
    return sheet()->mode() == SheetMode::Add ? clubs::insert(r) : clubs::update(r);
}

bool frmVereine::deleteRecord(int row) { return clubs::remove(grid()->TextMatrix(row, 0).toLongLong()); }

}  // namespace kordavin
