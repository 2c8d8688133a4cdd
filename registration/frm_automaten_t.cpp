/*
 * Shows two lists side by side, the machines of the master list and those assigned to the desk's
 * tournament or round, and moves selected machines between them. A data sheet below adds or
 * changes a machine. The round and group are read once, at construction, and go into each
 * assignment and each read of the assigned list. The actions hand the change to the machine
 * functions and then refill lists. The refills find the row to select by the name in desc_, so an
 * action has to set that text, or the row number for a removal, before it refills.
 */
#include "registration/frm_automaten_t.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace kordavin::registration {

namespace {

// The word follows the chosen language, so it is for display only; code that needs the value reads
// the flag column beside it.
QString yesNo(bool b)
{
    return b ? mod_language::text(QStringLiteral("txt_ja"), QStringLiteral("Ja"))
             : mod_language::text(QStringLiteral("txt_nein"), QStringLiteral("Nein"));
}

// The number of columns follows the widths, so the machines list gets four and the assigned list
// five. A width of 0 hides a column that still holds an id or a flag for the code to read back.
void fillHeader(FlexGrid* g, const QVector<int>& widths)
{
    g->clearData();
    g->setCols(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c) {
        g->setColWidth(c, widths[c]);
        g->setColAlignment(c, c == 2 ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
        g->setTextMatrix(0, c, QString());
    }
    // The German titles are written anew on each fill, which is why both callers translate the
    // header right after this call.
    g->setHeader({QStringLiteral("Index"), QStringLiteral("Spielgerät"), QStringLiteral("frei")});
}

}  // namespace

frmAutomaten_T::frmAutomaten_T(QWidget* parent) : KWindow(QStringLiteral("frmAutomaten_T"), parent)
{
    setWindowTitle(QStringLiteral("Automaten zuweisen"));
    resize(twipsToPx(12015), twipsToPx(9555));
    QLabel* header = headerLabel(this, QStringLiteral("header"), 2400, 360, 9255);
    header->setText(state().desk.DeskCaption);
    title1_ = label(this, QStringLiteral("ml_label(0)"), QStringLiteral("Spielgeräte"), 2400, 1140, 2895);
    grid1_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid1_->setGeometry(twipsRect(2400, 1440, 2895, 2535));
    grid1_->setMultiSelect(true);
    cmdAnmelden_ = pictureButton(this, QStringLiteral("cmd_anmelden"), QStringLiteral("cmd_zuordnen"),
                                 QStringLiteral("zuordnen"), 5400, 1440);
    cmdAbmelden_ = pictureButton(this, QStringLiteral("cmd_abmelden"), QStringLiteral("cmd_freigeben"),
                                 QStringLiteral("freigeben"), 5400, 1920);
    title2_ = label(this, QStringLiteral("ml_label(1)"), QStringLiteral("zugeordnet"), 6960, 1140, 3495);
    grid2_ = new FlexGrid(this, QStringLiteral("MSFlexGrid2"));
    grid2_->setGeometry(twipsRect(6960, 1440, 3495, 2535));
    grid2_->setMultiSelect(true);
    cmdAdd_ = button(this, QStringLiteral("cmd_add"), QStringLiteral("Hinzufügen <Ctrl-N>"), 240, 1440);
    cmdUpd_ = button(this, QStringLiteral("cmd_upd"), QStringLiteral("Ändern <Enter>"), 240, 1800);
    cmdDel_ = button(this, QStringLiteral("cmd_del"), QStringLiteral("Löschen <Ctrl-D>"), 240, 2160);
    cmdEnde_ = button(this, QStringLiteral("cmd_ende"), QStringLiteral("Beenden <Ctrl-X>"), 240, 2520);
    cmdRelease_ = button(this, QStringLiteral("cmd_release"), QStringLiteral("alle freigeben"), 240, 3000);

    sheet_ = new DataSheet(this);
    sheet_->setGeometry(twipsRect(2400, 4320, 4215, 2535));
    sheet_->addLabel(2, QStringLiteral("Bezeichnung"), 240, 480);
    desc_ = sheet_->addField(0, 240, 720, 3615);
    sheet_->addLabel(3, QStringLiteral("verfügbar"), 240, 1200);
    checkavailable_ = new QCheckBox(sheet_);
    checkavailable_->setObjectName(QStringLiteral("checkavailable"));
    checkavailable_->setGeometry(twipsRect(1560, 1200, 255, 255));
    sheet_->placeButtons(240, 2160, 1920);
    sheet_->finishLayout();
    sheet_->hide();

    auto* hover = new HoverBold(this);
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, cmdRelease_, sheet_->saveButton(),
                           sheet_->cancelButton()})
        hover->addButton(b);
    hover->addResetArea(this);
    hover->addResetArea(sheet_);

    connect(cmdAnmelden_, &QPushButton::clicked, this, &frmAutomaten_T::Assign);
    connect(cmdAbmelden_, &QPushButton::clicked, this, &frmAutomaten_T::Release);
    connect(cmdRelease_, &QPushButton::clicked, this, &frmAutomaten_T::ReleaseAll);
    connect(cmdAdd_, &QPushButton::clicked, this, &frmAutomaten_T::Add);
    connect(cmdUpd_, &QPushButton::clicked, this, &frmAutomaten_T::Change);
    connect(cmdDel_, &QPushButton::clicked, this, &frmAutomaten_T::Delete);
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeWindow(this); });
    connect(sheet_->saveButton(), &QPushButton::clicked, this, &frmAutomaten_T::Save);
    connect(sheet_->cancelButton(), &QPushButton::clicked, this, &frmAutomaten_T::Cancel);
    // Row 0 is the header, so only a click on a data row enables the button. Each list turns the
    // other's button off, which leaves at most one direction open.
    connect(grid1_, &FlexGrid::cellClickedAt, this, [this](int r, int) {
        cmdAnmelden_->setEnabled(r > 0);
        cmdAbmelden_->setEnabled(false);
    });
    connect(grid2_, &FlexGrid::cellClickedAt, this, [this](int r, int) {
        cmdAbmelden_->setEnabled(r > 0);
        cmdAnmelden_->setEnabled(false);
    });
    connect(grid1_, &FlexGrid::headerClicked, this, [this](int col) {
        cmdAbmelden_->setEnabled(false);
        HeaderSort1(col);
    });
    connect(grid2_, &FlexGrid::headerClicked, this, [this](int col) {
        cmdAnmelden_->setEnabled(false);
        HeaderSort2(col);
    });
    connect(grid1_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Assign(); });
    connect(grid2_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Release(); });
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return ShortcutKeys(code); });

    // ---- load: the tournament or round the desk named, kept for good
    round_ = RoundKey::fromDesk();
    // toInt gives 0 for an empty or non-numeric text, so a missing group reads as group 0.
    gruppe_ = state().desk.CurrentGruppe.trimmed().toInt();
    // The first fills below compare each name with this text; left empty, it matches no named
    // machine.
    desc_->clear();
    cmdAnmelden_->setEnabled(false);
    cmdAbmelden_->setEnabled(false);
    // Each key holds a column number, its ascending and its descending clause. The yes/no column
    // adds the name as second key, so that the many machines with an equal flag still come in a
    // readable order.
    sort1_ = SortState(QStringLiteral("a_desc"),
                       {{1, "a_desc ASC, a_desc", "a_desc DESC, a_desc"},
                        {2, "a_available ASC, a_desc", "a_available DESC, a_desc"}},
                       1, 1, SortState::Unsortable::RevertToPrevious);
    sort2_ = SortState(QStringLiteral("Automatenbezeichnung"),
                       {{1, "Automatenbezeichnung ASC, Automatenbezeichnung",
                         "Automatenbezeichnung DESC, Automatenbezeichnung"},
                        {2, "frei ASC, Automatenbezeichnung", "frei DESC, Automatenbezeichnung"}},
                       1, 1, SortState::Unsortable::RevertToPrevious);
    TranslateForm();
    FillGrid();
    FillGrid2();
    sheet_->hide();
    EnableListButtons();
}

void frmAutomaten_T::TranslateForm()
{
    ListPalette::apply(grid1_);
    ListPalette::apply(grid2_);
    mod_language::TranslateForm(this);
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, cmdRelease_, sheet_->saveButton(),
                           sheet_->cancelButton()})
        mod_language::TranslateButton(b);
    mod_language::TranslateFrame(sheet_);
}

bool frmAutomaten_T::FillGrid()
{
    // Read before the refill clears the rows, because the scroll position of the old list is
    // needed again by finishFill.
    const int top = grid1_->TopRow();
    // Works on a copy: reselect1_ changes only once the read has succeeded, so a failed one leaves
    // the number that belongs to the rows still shown.
    int reselect = reselect1_;
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool filled = grid1_->refill([&] {
        grid1_->hide();
        fillHeader(grid1_, {0, 2000, 800, 0});
        mod_language::TranslateGridHeader(this, grid1_);
        int n = 0;
        // After a deletion desc_ still holds the deleted machine's name. The row number Delete has
        // set counts then, even if another machine bears the same name.
        const bool deleting = sheet_->mode() == SheetMode::Delete;
        for (const MachineRow& m : machines(sort1_.orderText())) {
            ++n;
            // Column 3 repeats the availability as a flag, since the word in column 2 changes with
            // the language; Change reads the flag.
            grid1_->AddItem(QStringList{QString::number(m.key), m.desc, yesNo(m.available),
                                        QString::number(kdb::flag(m.available))}
                                .join(QLatin1Char('\t')));
            // n starts at 1 for the first machine because row 0 is the header. When several
            // machines share the name, the last of them is taken.
            if (!deleting && m.desc == desc_->text())
                reselect = n;
        }
        fitList(grid1_, 16);
    });
    if (!filled)
        return false;
    reselect1_ = reselect;
    finishFill(grid1_, sort1_, title1_, reselect1_, top);
    layOutLists();
    // The sheet hangs 300 twips under the list, so it has to be moved after the list has got its
    // new height.
    sheet_->move(sheet_->x(), grid1_->y() + grid1_->height() + twipsToPx(300));
    return true;
}

bool frmAutomaten_T::FillGrid2()
{
    const int top = grid2_->TopRow();
    int reselect = reselect2_;
    QVector<AssignedRow> assigned;
    const bool filled = grid2_->refill([&] {
        grid2_->hide();
        fillHeader(grid2_, {0, 2000, 800, 0, 0});
        mod_language::TranslateGridHeader(this, grid2_);
        // Goes into a local vector first. Row r of the list belongs to assigned_ at r - 1, and
        // Release relies on that, so the member may be replaced only together with the rows shown.
        assigned = assignedMachines(round_, gruppe_, sort2_.orderText());
        int n = 0;
        for (const AssignedRow& a : assigned) {
            ++n;
            grid2_->AddItem(QStringList{QString::number(a.id), a.name, yesNo(a.frei),
                                        QString::number(kdb::flag(a.frei)), QString::number(a.machineId)}
                                .join(QLatin1Char('\t')));
            // Mode "D" means that desc_ names a machine just released; the row number from Release
            // is kept instead of looking for that name.
            if (assignedMode_ != QLatin1String("D") && a.name == desc_->text())
                reselect = n;
        }
        fitList(grid2_, 16);
    });
    if (!filled)
        return false;
    assigned_ = assigned;
    reselect2_ = reselect;
    placeBesideDesk(this);
    layOutLists();
    finishFill(grid2_, sort2_, title2_, reselect2_, top);
    return true;
}

// The transfer buttons beside the machines list (clear of its scroll bar),
// the assigned machines beside them, both inside the window.
void frmAutomaten_T::layOutLists()
{
    layListRow(this, {grid1_, 1, {cmdAnmelden_, cmdAbmelden_}, grid2_, 1, 105});
    title1_->setGeometry(grid1_->x(), title1_->y(), grid1_->width(), title1_->height());
    title2_->setGeometry(grid2_->x(), title2_->y(), grid2_->width(), title2_->height());
}

void frmAutomaten_T::resizeEvent(QResizeEvent* e)
{
    // layOutLists needs the lists, buttons and titles to exist. Qt holds back the resize event of
    // a widget not shown yet, so the resize at the start of the constructor does not arrive here
    // too early.
    KWindow::resizeEvent(e);
    layOutLists();
}

void frmAutomaten_T::HeaderSort1(int col)
{
    sortListWithSheet(col, sort1_, reselect1_, sheet_, [this] { return FillGrid(); });
}

void frmAutomaten_T::HeaderSort2(int col)
{
    // The old values are kept before they are altered, so that a failed read can put them back and
    // the sort state still fits the rows shown.
    RefillChange change;
    if (!change.keep(sort2_).click(col))
        return;
    // Row numbers mean nothing in the new order. With the mode cleared, FillGrid2 looks for the
    // name in desc_ and stays at 0 when no row bears it.
    change.keep(reselect2_) = 0;
    change.keep(assignedMode_).clear();
    change.refill([this] { return FillGrid2(); });
}

void frmAutomaten_T::Assign()
{
    // A double click calls this directly and not through the button, so the selection is tested
    // here as well.
    if (grid1_->RowSel() <= 0) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    assignedMode_ = QStringLiteral("A");
    QVector<MachinePick> picks;
    for (int r : selectedRange(grid1_))
        picks.append({grid1_->TextMatrix(r, 0).toLongLong(), grid1_->TextMatrix(r, 1)});
    for (const AssignResult& r : assignMachines(round_, gruppe_, picks)) {
        if (r.outcome == AssignOutcome::Assigned) {
            // Each success overwrites the one before. With A and then B assigned, desc_ ends as B,
            // and the refill of the assigned list looks for B. A refused machine leaves the name
            // alone and gets its own message.
            sheet_->setKey(QString::number(r.machineId));
            desc_->setText(r.name);
            checkavailable_->setChecked(true);
        } else {
            warn(this, assignMessage(r));
        }
    }
    FillGrid();
    FillGrid2();
    grid2_->setFocus();
    grid1_->setFocus();
}

void frmAutomaten_T::Release()
{
    if (grid2_->RowSel() <= 0) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    const QVector<int> rows = selectedRange(grid2_);
    // The row above the first one released: rows 3 to 5 give 2, and row 1 gives 0, the header,
    // which means no data row.
    reselect2_ = rows.first() - 1;
    QVector<ReleasePick> picks;
    for (int r : rows) {
        // Skips the header and rows that have no entry in assigned_, so that the access at r - 1
        // stays in range.
        if (r < 1 || r > assigned_.size())
            continue;
        const AssignedRow& a = assigned_.at(r - 1);
        assignedMode_ = QStringLiteral("D");
        desc_->setText(a.name);
        sheet_->setKey(QString::number(a.machineId));
        // Both ids are needed: the first names the assignment row, the second the machine it
        // holds.
        picks.append({a.id, a.machineId});
    }
    releaseMachines(picks);
    FillGrid();
    FillGrid2();
    grid2_->setFocus();
}

void frmAutomaten_T::ReleaseAll()
{
    if (Prompt::question(this, state().texts.MsgRelease)) {
        // Takes neither round nor group, so it is not limited to what this window shows as
        // assigned; hence the question first.
        releaseAllMachines();
        FillGrid();
    }
    grid1_->setFocus();
}

void frmAutomaten_T::openSheet(SheetMode mode, const QString& key, const QString& desc, bool available)
{
    sheet_->setMode(mode);
    sheet_->setKey(key);
    desc_->setText(desc);
    checkavailable_->setChecked(available);
    sheet_->selectFieldTexts();
    sheet_->show();
    DisableListButtons();
    desc_->setFocus();
    // Comes after the fields are filled, so that the values put in here do not count as changes
    // made by the user.
    sheet_->guard()->opened();
}

void frmAutomaten_T::Add() { openSheet(SheetMode::Add, QStringLiteral("0"), QString(), true); }

void frmAutomaten_T::Change()
{
    const int r = grid1_->RowSel();
    if (r <= 0) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    // Key and flag come from the hidden columns 0 and 3, not from the translated word in column 2.
    openSheet(SheetMode::Update, grid1_->TextMatrix(r, 0), grid1_->TextMatrix(r, 1),
              kdb::isTrue(grid1_->TextMatrix(r, 3)));
}

void frmAutomaten_T::Delete()
{
    const int r = grid1_->RowSel();
    if (r <= 0) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    // Selects the row above once the machine is gone: deleting row 4 leaves 3. Together with the
    // Delete mode below, this keeps FillGrid from searching by name.
    reselect1_ = r - 1;
    sheet_->setMode(SheetMode::Delete);
    desc_->setText(grid1_->TextMatrix(r, 1));
    if (Prompt::question(this, state().texts.MsgDelete + QLatin1Char(' ') + grid1_->TextMatrix(r, 1))) {
        deleteMachine(grid1_->TextMatrix(r, 0).toLongLong());
        sheet_->hide();
        EnableListButtons();
        FillGrid();
    }
    grid1_->setFocus();
}

void frmAutomaten_T::Save()
{
    if (desc_->text().isEmpty()) {
        RequiredFieldMark(this, desc_);
        return;
    }
    // The mode decides, not the key in the sheet: a new machine is saved with key 0, a changed one
    // with its own.
    const qint64 key = sheet_->mode() == SheetMode::Add ? 0 : sheet_->key().toLongLong();
    // A failed save leaves the sheet open with the typed values and the lists still locked.
    if (!saveMachine(key, desc_->text(), checkavailable_->isChecked()))
        return;
    sheet_->hide();
    EnableListButtons();
    // desc_ holds the saved name and the mode is Add or Update, so the fill finds the machine even
    // when the new name sorts to another place.
    FillGrid();
    cmdAnmelden_->setEnabled(true);
    grid1_->setFocus();
}

void frmAutomaten_T::Cancel()
{
    sheet_->hide();
    EnableListButtons();
    // The button was turned off with the lists when the sheet opened; it comes back only if a
    // machine is still selected.
    cmdAnmelden_->setEnabled(grid1_->RowSel() > 0);
    grid1_->setFocus();
}

// Leaves the two transfer buttons alone, because they depend on the selection; the callers or the
// next click set them.
void frmAutomaten_T::EnableListButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, cmdRelease_, grid1_, grid2_})
        w->setEnabled(true);
}

// Locks both lists while the sheet is open. The selection cannot move under the sheet, and a
// double click cannot assign or release.
void frmAutomaten_T::DisableListButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, cmdRelease_, grid1_, grid2_,
                                                      cmdAnmelden_, cmdAbmelden_})
        w->setEnabled(false);
}

bool frmAutomaten_T::ShortcutKeys(int code)
{
    if (code == 27 && sheet_->isVisible()) {
        // Esc cancels; a changed sheet is settled first, as on closing.
        sheet_->guard()->escape(this, [this] { Save(); }, [this] { Cancel(); });
        return true;
    }
    return sheetListKeys(code, cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_);
}

bool frmAutomaten_T::mayClose() { return sheet_->guard()->mayLeave(this, [this] { Save(); }); }

}  // namespace kordavin::registration

#include "moc_frm_automaten_t.cpp"
