/*
 * Registers players for a round: the master list, run by the base class PlayerListWindow, stands
 * beside the entrants of the round. Registering and deregistering change the entrants in the
 * database and then refill the entrants list. A second sheet, frame2_, edits seed, club, team and
 * flags of one entrant. The round's settings are read once in the constructor and decide which
 * columns and fields show. After an action, lastAction_ and the names left in the master sheet's
 * fields tell FillGrid2 which entrant to select, so both have to be set before it runs.
 */
#include "registration/frm_spieler_t.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace kordavin::registration {

namespace {

// The numbers are the columns laid out in fillList1. Descending by club or team turns only that
// column round; the players within one club still run from A to Z.
QVector<SortKey> masterKeys()
{
    return {{1, "m_nname, m_vname", "m_nname DESC, m_vname DESC"},
            {2, "m_passnr", "m_passnr DESC"},
            {3, "m_evname, m_nname, m_vname", "m_evname DESC, m_nname, m_vname"},
            {4, "m_teamname, m_nname, m_vname", "m_teamname DESC, m_nname, m_vname"}};
}

}  // namespace

// Sort keys of the entrants lists of the registration and take-over windows.
QVector<SortKey> entrantSortKeys()
{
    // The numbers are columns of the entrants list, so they must move with its layout. Unseeded
    // entrants are stored with 99 and therefore come after the seeded ones in ascending order.
    return {{2, "Setzung, Nachname, Vorname", "Setzung DESC, Nachname, Vorname"},
            {4, "Nachname, Vorname", "Nachname DESC, Vorname DESC"},
            {6, "Verein, Nachname, Vorname", "Verein DESC, Nachname, Vorname"},
            {8, "Team, Nachname, Vorname", "Team DESC, Nachname, Vorname"}};
}

frmSpieler_T::frmSpieler_T(QWidget* parent) : PlayerListWindow(QStringLiteral("frmSpieler_T"), SheetVariant::Registration,
                                                                QStringLiteral("1"))
{
    if (parent)
        setParent(parent);
    resize(twipsToPx(16000), twipsToPx(9555));

    // ---- the window's own controls
    QLabel* header = headerLabel(this, QStringLiteral("header"), 2400, 360, 11000);
    header->setText(state().desk.DeskCaption);
    cmdAnmelden_ = pictureButton(this, QStringLiteral("cmd_anmelden"), QStringLiteral("cmd_anmelden"),
                                 QStringLiteral("anmelden"), 6000, 1440);
    cmdAbmelden_ = pictureButton(this, QStringLiteral("cmd_abmelden"), QStringLiteral("cmd_abmelden"),
                                 QStringLiteral("abmelden"), 6000, 1920);
    title2_ = label(this, QStringLiteral("ml_label(15)"), QStringLiteral("gemeldete Spieler"), 7600, 1140, 3000);
    grid2_ = new FlexGrid(this, QStringLiteral("MSFlexGrid2"));
    grid2_->move(twipsToPx(7600), twipsToPx(1440));
    grid2_->setMultiSelect(true);

    // ---- the entrant sheet
    frame2_ = new QGroupBox(QStringLiteral("Datenblatt"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->resize(twipsToPx(4500), twipsToPx(2400));
    spielername_ = label(frame2_, QStringLiteral("spielername"), QString(), 120, 300, 4200);
    label(frame2_, QStringLiteral("ml_label(17)"), QStringLiteral("bezahlt"), 120, 630, 1200);
    checkbezahlt_ = new QCheckBox(frame2_);
    checkbezahlt_->setObjectName(QStringLiteral("checkbezahlt"));
    checkbezahlt_->setGeometry(twipsRect(1440, 630, 255, 255));
    label(frame2_, QStringLiteral("ml_label(18)"), QStringLiteral("Neumeldung"), 2200, 630, 1300);
    checkneumeldung_ = new QCheckBox(frame2_);
    checkneumeldung_->setObjectName(QStringLiteral("checkneumeldung"));
    checkneumeldung_->setGeometry(twipsRect(3600, 630, 255, 255));
    label(frame2_, QStringLiteral("ml_label(16)"), QStringLiteral("Setzposition"), 120, 990, 1200);
    setzpos_ = new QLineEdit(frame2_);
    setzpos_->setObjectName(QStringLiteral("setzpos"));
    setzpos_->setGeometry(twipsRect(1440, 960, 615, 285));
    setzpos_->setAlignment(Qt::AlignCenter);
    InputColourReset(setzpos_);
    // Never shown: it carries the id of the entrant row from OpenEntrantSheet to SaveEntrantSheet.
    vwind2_ = new QLineEdit(frame2_);
    vwind2_->setObjectName(QStringLiteral("vwind2"));
    vwind2_->hide();
    // Club and team fields share one position here because OpenEntrantSheet places them anew each
    // time, according to the round's settings.
    label(frame2_, QStringLiteral("ml_label(19)"), QStringLiteral("Verein"), 120, 1400, 2415);
    vereinstr2_ = new QComboBox(frame2_);
    vereinstr2_->setObjectName(QStringLiteral("vereinstr2"));
    label(frame2_, QStringLiteral("ml_label(20)"), QStringLiteral("Team"), 120, 1400, 2415);
    teamstr2_ = new QComboBox(frame2_);
    teamstr2_->setObjectName(QStringLiteral("teamstr2"));
    save2_ = button(frame2_, QStringLiteral("but_save2"), QStringLiteral("Speichern <Enter>"), 120, 1400, 1815);
    cancel2_ = button(frame2_, QStringLiteral("but_cancel2"), QStringLiteral("Abbrechen <Esc>"), 2160, 1400, 1815);
    boldFrameTitle(frame2_);
    guard2_ = new SheetGuard(frame2_);
    frame2_->hide();
    hover_->addButton(save2_);
    hover_->addButton(cancel2_);
    hover_->addResetArea(frame2_);

    connect(cmdAnmelden_, &QPushButton::clicked, this, &frmSpieler_T::Register);
    connect(cmdAbmelden_, &QPushButton::clicked, this, &frmSpieler_T::Deregister);
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeWindow(this); });
    connect(save2_, &QPushButton::clicked, this, &frmSpieler_T::SaveEntrantSheet);
    connect(cancel2_, &QPushButton::clicked, this, &frmSpieler_T::CancelEntrantSheet);
    connect(grid1_, &FlexGrid::cellClickedAt, this, [this](int r, int) { clickGrid1(r); });
    connect(grid1_, &FlexGrid::headerClicked, this, [this](int) { cmdAbmelden_->setEnabled(false); });
    connect(grid2_, &FlexGrid::cellClickedAt, this, [this](int r, int) { clickGrid2(r); });
    connect(grid2_, &FlexGrid::headerClicked, this, [this](int col) {
        cmdAnmelden_->setEnabled(false);
        HeaderSort2(col);
    });
    connect(grid1_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Register(); });
    connect(grid2_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { OpenEntrantSheet(); });
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return ShortcutKeys(code); });

    // ---- load
    round_ = RoundKey::fromDesk();
    // Has to come before the first fill: both lists take their columns from info_, and Register
    // passes its mode on for the limit on entrants.
    info_ = readRound(round_);
    sort1_ = SortState(QStringLiteral("m_nname ASC, m_vname ASC"), masterKeys(), 1, 0,
                       SortState::Unsortable::RevertToPrevious);
    sort2_ = SortState(QStringLiteral("Nachname ASC, Vorname ASC"), entrantSortKeys(), 4, 4,
                       SortState::Unsortable::RevertToPrevious);
    // FillGrid2 looks for the player named in these fields; empty, they name nobody on the first
    // fill.
    sheet_->nachname()->clear();
    sheet_->vorname()->clear();
    refreshRow_ = 0;
    TranslateForm();
    FillGrid();
    FillGrid2();
    sheet_->hide();
    frame2_->hide();
    EnableListButtons();
}

frmSpieler_T::~frmSpieler_T() = default;

void frmSpieler_T::TranslateForm()
{
    ListPalette::apply(grid1_);
    ListPalette::apply(grid2_);
    mod_language::TranslateForm(this, QStringLiteral("frmSpieler"));
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_->saveButton(), sheet_->cancelButton()})
        mod_language::TranslateButton(b);
    mod_language::TranslateFrame(sheet_);
    // The entrant sheet speaks the same language as the rest of the window.
    mod_language::TranslateFrame(frame2_);
    // These buttons carry object names of their own, ending in 2, so their texts are fetched by
    // the keys of the ordinary save and cancel buttons. The present caption serves as the default.
    save2_->setText(mod_language::text(QStringLiteral("but_save"), save2_->text()));
    cancel2_->setText(mod_language::text(QStringLiteral("but_cancel"), cancel2_->text()));
    cmdAnmelden_->setEnabled(false);
    cmdAbmelden_->setEnabled(false);
}

// In a Tarvolin tournament the pass column shows whole pass numbers: it
// takes 300 twips more, and the name column (master list) or the column
// "Neu", which only ever shows an "X" (entrants list), 300 less, so that each
// list keeps its designed width.
constexpr int kPassWidth = 1100;
constexpr int kPassExtra = kPassWidth - 800;

void frmSpieler_T::fillList1()
{
    // Each extra takes its width from the name column: both seed columns cost 300 twips and the
    // wider pass column another 300, so a Tarvolin round with both has 600 less.
    const bool both = info_.setzVerein && info_.setzTeam;
    // Names of 30 characters show whole (with both seed columns, 28).
    const int nameWidth = (both ? kNameColumnTwips - 300 : kNameColumnTwips) - (info_.tarvolin ? kPassExtra : 0);
    beginFill1({0, nameWidth, info_.tarvolin ? kPassWidth : 0, info_.setzVerein ? 800 : 0,
                info_.setzTeam ? 800 : 0},
               {1, 1, 6, 1, 1},
               {QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("Pass  "), QStringLiteral("Ver."),
                QStringLiteral("Team")});
    mod_language::TranslateGridHeaderNested(this, grid1_);
    // The expressions stand in the order of the widths and titles above. Joining NULL with ||
    // gives NULL in SQL, so a missing pass number is made empty before the two blanks are added.
    addPlayerRows({QStringLiteral("m_id"), players::kListNameColumn, QStringLiteral("ifnull(m_passnr, '') || '  '"),
                   QStringLiteral("m_evnamek"), QStringLiteral("m_teamnamek")});
}

bool frmSpieler_T::FillGrid2()
{
    const bool both = info_.setzVerein && info_.setzTeam;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, centre = Qt::AlignHCenter | Qt::AlignTop;
    EntrantColumns columns;
    // Columns of width 0 still hold their text, and OpenEntrantSheet reads ids and flags from
    // them. In a Tarvolin round the pass column has 1100 twips and "Neu" 800 - 300 = 500, and the
    // team column gives way.
    columns.widths = {0,
                      400,
                      400,
                      0,
                      both ? kNameColumnTwips - 300 : kNameColumnTwips,
                      0,
                      info_.setzVerein ? 800 : 0,
                      0,
                      info_.setzTeam && !info_.tarvolin ? 800 : 0,
                      info_.tarvolin ? kPassWidth : 0,
                      info_.tarvolin ? 800 - kPassExtra : 0,
                      0,
                      0,
                      0,
                      0};
    columns.align = {left, centre, centre, left, left, left, left, left,
                     left, Qt::AlignRight | Qt::AlignTop, centre, centre, left, left, left};
    columns.header = {"Index", "Nr", "Se", "sid", "Spieler", "evid", "Ver.", "teamid", "Team", "Pass  ", "Neu", "bez"};
    columns.translate = [this](FlexGrid* g) { mod_language::TranslateGridHeaderNested(this, g); };
    // These three texts follow the team column and land in columns 9 to 11: pass number, "Neu" and
    // the paid flag. The shading below and OpenEntrantSheet read them by number, so their order is
    // fixed.
    columns.extra = [](const EntrantRow& e) {
        return QStringList{e.copy.passnr + QStringLiteral("  "), e.neumeldung ? QStringLiteral("X") : QString(),
                           QString::number(kdb::flag(e.sgbezahlt))};
    };
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool deleted = lastAction_ == QLatin1String("D");
    return refillEntrantList({this, grid2_, title2_, &sort2_, &rows2_, &reselect2_, [this] { layOutLists(); }},
                             columns, round_, deleted ? QString() : sheet_->nachname()->text(),
                             sheet_->vorname()->text(), [this] {
                                 // Unpaid entrants are shaded while the round has an entry fee.
                                 if (info_.startgeld > 0)
                                     for (int r = 1; r <= grid2_->dataRows(); ++r)
                                         if (!kdb::isTrue(grid2_->TextMatrix(r, 11)))
                                             for (int c = 1; c < grid2_->Cols(); ++c)
                                                 grid2_->setCellBackColor(r, c, colorFromBgr(0x86C8C6));
                             });
}

// The middle of the window follows the master list's width, the entrants
// list the middle, both inside the window; the entrant sheet stands below
// the entrants list.
void frmSpieler_T::layOutLists()
{
    layListRow(this, {grid1_, 1, {cmdAnmelden_, cmdAbmelden_}, grid2_, 4});
    // Only the left edge and width follow the list; the titles keep their own height and vertical
    // place.
    title1_->setGeometry(grid1_->x(), title1_->y(), grid1_->width(), title1_->height());
    title2_->setGeometry(grid2_->x(), title2_->y(), grid2_->width(), title2_->height());
    frame2_->move(grid2_->x(), grid2_->y() + grid2_->height() + twipsToPx(100));
}

void frmSpieler_T::resizeEvent(QResizeEvent* e)
{
    PlayerListWindow::resizeEvent(e);
    layOutLists();
}

void frmSpieler_T::HeaderSort2(int col)
{
    RefillChange change;
    // A click that does not change the sort ends here, before anything is altered or read.
    if (!change.keep(sort2_).click(col))
        return;
    change.keep(reselect2_) = 0;
    change.keep(lastAction_).clear();
    // Sorting by seed clears the names, so no entrant is looked for; with the other columns the
    // names stay and the same entrant is found in the new order. Each text is kept with a way to
    // set it again, for the case that the read fails.
    for (QLineEdit* name : {sheet_->nachname(), sheet_->vorname()}) {
        change.keep(name->text(), [name](const QString& text) { name->setText(text); });
        if (col == 2)
            name->clear();
    }
    // Not read: the list stays in the order it shows.
    change.refill([this] { return FillGrid2(); });
}

void frmSpieler_T::clickGrid1(int row)
{
    // Only one list has a selection at a time, and only its own transfer button is enabled. Row 0,
    // the header, enables neither.
    grid2_->clearSelectionRows();
    cmdAnmelden_->setEnabled(row > 0);
    cmdAbmelden_->setEnabled(false);
}

void frmSpieler_T::clickGrid2(int row)
{
    grid1_->clearSelectionRows();
    cmdAbmelden_->setEnabled(row > 0);
    cmdAnmelden_->setEnabled(false);
}

void frmSpieler_T::Register()
{
    if (grid1_->RowSel() == 0) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    QVector<Pick> picks;
    for (int r : selectedRange(grid1_))
        picks.append({rowId(r), grid1_->TextMatrix(r, 1)});
    sheet_->setMode(SheetMode::Add);
    lastAction_ = QStringLiteral("A");
    // Each refused player gets his message, and what comes back is a player who was entered, if
    // there is one. His names are taken from the result because the list shows surname and first
    // name in one column. If nobody was entered, the fields keep their names.
    if (const std::optional<EntryResult> last = showRefusals(this, registerPlayers(round_, info_.modus, picks))) {
        sheet_->setKey(QString::number(last->playerId));
        sheet_->nachname()->setText(last->nachname);
        sheet_->vorname()->setText(last->vorname);
    }
    FillGrid2();
    grid2_->setFocus();
    grid1_->setFocus();
}

void frmSpieler_T::Deregister()
{
    PlayerCopy last;
    // Fills in the row to select afterwards and the names of the player removed. On false nothing
    // is refilled and lastAction_ stays as it was.
    if (!deregisterSelected(this, grid2_, rows2_, reselect2_, last))
        return;
    sheet_->setMode(SheetMode::Add);
    // Must be set before the refill: "D" makes FillGrid2 go by the row number instead of the names
    // stored below.
    lastAction_ = QStringLiteral("D");
    sheet_->nachname()->setText(last.Nachname);
    sheet_->vorname()->setText(last.Vorname);
    FillGrid2();
    grid2_->setFocus();
}

// The ids list runs parallel to the combo, so the id at an index belongs to the item at that
// index. SaveEntrantSheet depends on this, so the two may only be filled together.
void frmSpieler_T::fillCombo2(QComboBox* combo, QStringList& ids, const QString& id, const QString& name, bool clubs)
{
    // Both combos list the rows in the order of the full names; the club
    // combo shows the short names.
    fillIdCombo(combo, ids, id, name, sheet_->secondItem(clubs ? sheet_->clubCombo() : sheet_->teamCombo()),
                clubs ? clubRows() : teamRows(), clubs);
}

void frmSpieler_T::OpenEntrantSheet()
{
    // Row r stands for rows2_ at r - 1. The header and rows beyond the vector are turned away
    // before that access.
    const int r = grid2_->RowSel();
    if (r <= 0 || r > rows2_.size())
        return;  // nothing selected: nothing to edit
    // Any value but "D" lets the refill after saving look for the entrant by name, which is needed
    // because a new seed can move him to another row.
    lastAction_ = QStringLiteral("U");

    // Layout: the combos only where the round seeds by club or team.
    auto* l19 = frame2_->findChild<QLabel*>(QStringLiteral("ml_label(19)"));
    auto* l20 = frame2_->findChild<QLabel*>(QStringLiteral("ml_label(20)"));
    auto* l18 = frame2_->findChild<QLabel*>(QStringLiteral("ml_label(18)"));
    // Starts with all four hidden and shows only what this round uses, so the layout does not
    // depend on an earlier opening.
    for (QWidget* w : std::initializer_list<QWidget*>{l19, vereinstr2_, l20, teamstr2_})
        w->hide();
    int top = setzpos_->y() + setzpos_->height() + twipsToPx(150);
    if (!info_.tarvolin) {
        l18->hide();
        checkneumeldung_->hide();
    }
    // top is the lower edge so far. Each field takes its label's height, 315 twips for the combo
    // and a gap of 150; without club and team the buttons move up to 150 twips below the seed
    // field.
    auto stack = [&](QLabel* l, QComboBox* c) {
        l->move(twipsToPx(120), top);
        c->setGeometry(twipsToPx(120), top + l->height(), twipsToPx(2415), twipsToPx(315));
        l->show();
        c->show();
        top = c->y() + c->height() + twipsToPx(150);
    };
    if (info_.setzVerein)
        stack(l19, vereinstr2_);
    if (info_.setzTeam)
        stack(l20, teamstr2_);
    save2_->move(save2_->x(), top);
    cancel2_->move(cancel2_->x(), top);
    frame2_->resize(frame2_->width(), save2_->y() + save2_->height() + twipsToPx(250));

    // Refers into rows2_, so the entrants list must not be refilled until the last use of e below.
    const EntrantRow& e = rows2_.at(r - 1);
    // These are the fields of the master sheet, not of this one; they are set so that FillGrid2
    // finds the entrant again after saving.
    sheet_->nachname()->setText(e.copy.Nachname);
    sheet_->vorname()->setText(e.copy.Vorname);
    vwind2_->setText(QString::number(e.id));
    spielername_->setText(grid2_->TextMatrix(r, 4));
    setzpos_->setText(grid2_->TextMatrix(r, 2));
    // Both combos are filled even where the round hides them, because saving reads them whatever
    // the layout.
    fillCombo2(vereinstr2_, clubIds2_, grid2_->TextMatrix(r, 5), grid2_->TextMatrix(r, 6), true);
    fillCombo2(teamstr2_, teamIds2_, grid2_->TextMatrix(r, 7), grid2_->TextMatrix(r, 8), false);
    // The cell holds the X even when the column has no width. The hidden box therefore carries the
    // flag, and saving in another kind of tournament writes it back unchanged.
    checkneumeldung_->setChecked(grid2_->TextMatrix(r, 10) == QLatin1String("X"));
    checkbezahlt_->setChecked(kdb::isTrue(grid2_->TextMatrix(r, 11)));
    setzpos_->selectAll();
    frame2_->show();
    DisableListButtons();
    setzpos_->setFocus();
    guard2_->opened();
}

void frmSpieler_T::SaveEntrantSheet()
{
    // An empty field stands for 99, unseeded. An entry such as 0 or 100 is no seed; the sheet then
    // stays open and nothing is written.
    const std::optional<int> seed = readSeedField(this, setzpos_);
    if (!seed)
        return;
    EntrantEdit e;
    e.entrantId = vwind2_->text().toLongLong();
    e.seed = *seed;
    e.clubName = vereinstr2_->currentText();
    // With no item chosen the index is -1; value() then gives an empty text and the id becomes 0,
    // which saveEntrant takes as no club. The team below works the same way.
    e.clubId = clubIds2_.value(vereinstr2_->currentIndex()).toLongLong();
    e.teamName = teamstr2_->currentText();
    e.teamId = teamIds2_.value(teamstr2_->currentIndex()).toLongLong();
    e.neumeldung = checkneumeldung_->isChecked();
    e.bezahlt = checkbezahlt_->isChecked();
    // If the write fails, the sheet stays open with its values, and the lists stay locked.
    if (!saveEntrant(e))
        return;
    frame2_->hide();
    EnableListButtons();
    FillGrid2();
    grid2_->setFocus();
}

void frmSpieler_T::CancelEntrantSheet()
{
    // A refused seed may have left the field marked; without this the mark would still be there at
    // the next opening.
    setFieldColor(setzpos_, state().FieldColorNormal);
    frame2_->hide();
    EnableListButtons();
    grid2_->setFocus();
}

void frmSpieler_T::EnableListButtons()
{
    PlayerListWindow::EnableListButtons();
    grid2_->setEnabled(true);
}

// Beyond the base class's part, this locks the entrants list, so that the user cannot sort it or
// change its selection under an open sheet. The override above does not turn the transfer buttons
// on again; a click in a list or sheetClosed does.
void frmSpieler_T::DisableListButtons()
{
    PlayerListWindow::DisableListButtons();
    grid2_->setEnabled(false);
    cmdAnmelden_->setEnabled(false);
    cmdAbmelden_->setEnabled(false);
}

bool frmSpieler_T::mayClose()
{
    // Both sheets must agree. If the master sheet keeps the window open, the entrant sheet is not
    // asked at all.
    return PlayerListWindow::mayClose() && guard2_->mayLeave(this, [this] { SaveEntrantSheet(); });
}

void frmSpieler_T::sheetClosed(bool saved)
{
    // After a save the button is enabled whatever the selection; after a cancel only if a player
    // is still selected.
    cmdAnmelden_->setEnabled(saved || grid1_->RowSel() > 0);
}

bool frmSpieler_T::ShortcutKeys(int code)
{
    // The order of the cases matters, since Enter (13) and Esc (27) mean something else in an open
    // sheet, in the search field and in the lists. The first case that applies settles the key.
    const bool sheetOpen = sheet_->isVisible() || frame2_->isVisible();
    if (sheetOpen) {
        QPushButton* save = sheet_->isVisible() ? sheet_->saveButton() : save2_;
        QPushButton* cancel = sheet_->isVisible() ? sheet_->cancelButton() : cancel2_;
        if (code == 13) {
            // Goes through the button, so Enter does nothing while that button is disabled.
            save->click();
            return true;
        }
        if (code == 27) {
            if (sheet_->isVisible())
                escapeSheet();
            else
                guard2_->escape(this, [this] { SaveEntrantSheet(); }, [cancel] { cancel->click(); });
            return true;
        }
        // With a sheet open, other keys are not used here, and the list shortcuts below are out of
        // reach.
        return false;
    }
    if (searchFocused()) {
        if (code == 13) {
            // A new search starts at the first hit. The names are cleared as well, so that the
            // fill does not look for the player handled last.
            reselect1_ = 1;
            sheet_->nachname()->clear();
            sheet_->vorname()->clear();
            FillGrid();
            return true;
        }
        if (code == 27) {
            grid1_->setFocus();
            return true;
        }
        return false;
    }
    if (code == 13) {
        Add();
        return true;
    }
    if (code == 27) {
        // Esc steps back: from the entrants list to a freshly filled master list, and from there
        // to dspstart_, which is emptied for a new entry.
        if (grid2_->hasFocus()) {
            FillGrid();
            grid1_->setFocus();
        } else {
            dspstart_->clear();
            dspstart_->setFocus();
        }
        return true;
    }
    return false;
}

}  // namespace kordavin::registration

#include "moc_frm_spieler_t.cpp"
