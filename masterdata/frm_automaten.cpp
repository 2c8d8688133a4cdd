/*
 * Builds the machine window on top of MasterDataForm and translates between grid cells, sheet
 * controls and machine rows. The constructor adds the release button and the check box before it
 * loads the list. From then on the hooks take the chosen record from the grid row, and saving
 * collects it again from the sheet. The grid therefore has to carry everything the sheet needs,
 * including values in columns of zero width.
 */
#include "frm_automaten.h"

#include "foundation/db.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

namespace kordavin {

namespace {

ListSpec machineSpec()
{
    ListSpec s;
    s.windowName = QStringLiteral("frmAutomaten");
    s.designedCaption = QStringLiteral("Stammdaten Automaten");
    s.designedTitle = QStringLiteral("ML Stammdaten Spielgeräte");
    // The order must match machines::listCells: key, description, "X", flag. Columns 0 and 3 have
    // width 0 but are read back, the key for deleting and the flag for changing.
    s.columns = {
        {QString(), 0, {}},
        {QString(), 2500, {}},
        {QString(), 800, Qt::AlignHCenter | Qt::AlignTop},
        {QString(), 0, {}},
    };
    s.writeDesignedHeaders = false;  // the header texts come from a_language alone
    s.defaultOrder = machines::defaultOrder();
    s.sortKeys = machines::sortKeys();
    s.lastVisibleRow = 16;
    s.buttonGapTwips = 300;
    s.sheetGapTwips = 300;
    return s;
}

}  // namespace

frmAutomaten::frmAutomaten(QWidget* parent) : MasterDataForm(machineSpec(), parent)
{
    release_ = addListButton(QStringLiteral("cmd_release"), QStringLiteral("alle freigeben"));
    connect(release_, &QPushButton::clicked, this, [this] { Release(); });

    DataSheet* f = sheet();
    f->resize(twipsToPx(3975), twipsToPx(2175));
    f->addLabel(1, QStringLiteral("Bezeichnung"), 120, 480);
    f->addField(0, 120, 720, 2415);
    f->addLabel(2, QStringLiteral("verfügbar"), 120, 1140, 1000);
    // The sheet is the parent, so Qt deletes the box together with it.
    available_ = new QCheckBox(f);
    available_->setObjectName(QStringLiteral("checkavailable"));
    available_->setGeometry(twipsRect(1200, 1110, 300, 300));
    f->placeButtons(120, 2040, 1680);
    f->finishLayout();
    // Called last and from this constructor: the controls exist by now, and virtual calls reach
    // this class's overrides, which they would not from the base constructor.
    load();
}

std::optional<QVector<QStringList>> frmAutomaten::listRows()
{
    return cellsOf(machines::list(sortState().orderText()), machines::listCells);
}

void frmAutomaten::prepareAdd()
{
    sheet()->field(0)->clear();
    available_->setChecked(true);
}

bool frmAutomaten::prepareChange(int row)
{
    sheet()->field(0)->setText(grid()->TextMatrix(row, 1));
    // Reads the flag in column 3, not the "X" in column 2: "-1" ticks the box, "0" clears it.
    available_->setChecked(kdb::isTrue(grid()->TextMatrix(row, 3)));
    return true;
}

QVector<QLineEdit*> frmAutomaten::requiredFields() const { return {sheet()->field(0)}; }

bool frmAutomaten::writeRecord()
{
    // An empty key converts to 0, which does no harm when adding because the insert leaves the id
    // out.
    const machines::MachineRow r{sheet()->key().toLongLong(), sheet()->field(0)->text(), available_->isChecked()};
    return sheet()->mode() == SheetMode::Add ? machines::insert(r) : machines::update(r);
}

void frmAutomaten::prepareDelete(int row) { sheet()->field(0)->setText(grid()->TextMatrix(row, 1)); }

bool frmAutomaten::deleteRecord(int row) { return machines::remove(grid()->TextMatrix(row, 0).toLongLong()); }

void frmAutomaten::Release()
{
    if (Prompt::question(this, state().texts.MsgRelease)) {
        // The grid still shows the old marks after the update, so it is refilled, but only when
        // the update succeeded.
        if (machines::releaseAll())
            FillGrid();
    }
    // Focus goes back to the list whether the question was answered with yes or no.
    grid()->setFocus(Qt::OtherFocusReason);
}

}  // namespace kordavin

#include "moc_frm_automaten.cpp"
