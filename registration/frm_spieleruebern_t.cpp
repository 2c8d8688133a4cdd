/*
 * Takes players from the standings of an earlier round into the current one. Choosing a round runs
 * Refresh, which sets earlierId_ and earlierModus_, refills the left list, then the seeding
 * choices and the entrants on the right. TakeOver and Deregister change the entrants and refill
 * the right list; lastAction_ and the remembered names tell the fills which row to select again. A
 * small sheet below the entrants edits one seed, and its guard is asked before another entrant
 * replaces it or the window closes.
 */
#include "registration/frm_spieleruebern_t.h"

#include "foundation/chooser.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/sheet_guard.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace kordavin::registration {

// Declared by hand, so name, namespace and parameters must match the definition; a mismatch shows
// only when linking.
QVector<SortKey> entrantSortKeys();  // frm_spieler_t.cpp

namespace {

// Players on the same place are ordered by pointsd, then pointsp, gamesd and gamesp, the higher
// value first. The text serves both as the opening order and as the ascending order of column 18,
// so the two cannot drift apart.
const QString kStandingsOrder = QStringLiteral("Platz, pointsd desc, pointsp desc, gamesd desc, gamesp desc");

// The numbers are FillGrid's columns, 17 for the group and 18 for the place. Points and games in
// 19 and 20 have no key. Sorting places downwards reverses the place alone; equal places still
// list the higher points first.
QVector<SortKey> standingKeys()
{
    return {{1, "Nachname, Vorname", "Nachname DESC, Vorname DESC"},
            {3, "Verein, Nachname, Vorname", "Verein DESC, Nachname, Vorname"},
            {5, "Team, Nachname, Vorname", "Team DESC, Nachname, Vorname"},
            {17, "Gruppe, Platz", "Gruppe DESC, Platz"},
            {18, kStandingsOrder, "Platz DESC, pointsd desc, pointsp desc, gamesd desc, gamesp desc"}};
}

}  // namespace

// Works in three stages: build the controls, connect them, load. Within the load, sort states,
// round and seeding flags must be set before the fills, which take their order and column widths
// from them.
frmSpieleruebern_T::frmSpieleruebern_T(QWidget* parent) : KWindow(QStringLiteral("frmSpieleruebern_T"), parent)
{
    setWindowTitle(QStringLiteral("Spieler laden"));
    resize(twipsToPx(16000), twipsToPx(9555));
    QLabel* header = headerLabel(this, QStringLiteral("header"), 2400, 360, 11000);
    header->setText(state().desk.DeskCaption);
    rundenstr_ = new QComboBox(this);
    rundenstr_->setObjectName(QStringLiteral("rundenstr"));
    rundenstr_->setGeometry(twipsRect(240, 1440, 2150, 315));  // "- Vorrunde wählen -" whole, clear of the list
    rundenstr_->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    rundenstr_->view()->setMinimumWidth(twipsToPx(3000));  // long round names in the list
    refresh_ = button(this, QStringLiteral("cmd_refresh"), QStringLiteral("Go"), 240, 1860, 900);
    refresh_->setToolTip(QStringLiteral("or press enter"));
    cmdEnde_ = button(this, QStringLiteral("cmd_ende1"), QStringLiteral("Beenden"), 240, 2400);
    title1_ = label(this, QStringLiteral("ml_label(0)"), QStringLiteral("Spieler aus Vorrunde"), 2400, 1140, 3000);
    grid1_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid1_->move(twipsToPx(2400), twipsToPx(1440));
    // Several rows can be marked, and TakeOver hands them over in one call.
    grid1_->setMultiSelect(true);
    cmdAnmelden_ = pictureButton(this, QStringLiteral("cmd_anmelden"), QStringLiteral("cmd_anmelden"),
                                 QStringLiteral("anmelden"), 6000, 1440);
    cmdAbmelden_ = pictureButton(this, QStringLiteral("cmd_abmelden"), QStringLiteral("cmd_abmelden"),
                                 QStringLiteral("abmelden"), 6000, 1920);
    seedLabel_ = label(this, QStringLiteral("ml_label(2)"), QStringLiteral("Setzung nach"), 6000, 2520, 1600);
    setzstr_ = new QComboBox(this);
    setzstr_->setObjectName(QStringLiteral("setzstr"));
    setzstr_->setGeometry(twipsRect(6000, 2780, 1600, 315));
    title2_ = label(this, QStringLiteral("ml_label(1)"), QStringLiteral("gemeldete Spieler"), 7900, 1140, 3000);
    grid2_ = new FlexGrid(this, QStringLiteral("MSFlexGrid2"));
    grid2_->move(twipsToPx(7900), twipsToPx(1440));
    grid2_->setMultiSelect(true);

    frame2_ = new QGroupBox(QStringLiteral("Datenblatt"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->resize(twipsToPx(4215), twipsToPx(1700));
    spielername_ = label(frame2_, QStringLiteral("spielername"), QString(), 120, 300, 3900);
    label(frame2_, QStringLiteral("ml_label(3)"), QStringLiteral("Setzposition"), 120, 690, 1300);
    setzpos_ = new QLineEdit(frame2_);
    setzpos_->setObjectName(QStringLiteral("setzpos"));
    setzpos_->setGeometry(twipsRect(1500, 660, 615, 285));
    setzpos_->setAlignment(Qt::AlignCenter);
    setzpos_->setMaxLength(3);
    InputColourReset(setzpos_);
    // Never shown: it carries the id of the entrant whose sheet is open, from OpenSeedSheet to
    // SaveSeedSheet. Ten characters hold the largest 32-bit id, 2147483647; setText would cut a
    // longer one.
    vwind2_ = new QLineEdit(frame2_);
    vwind2_->setObjectName(QStringLiteral("vwind2"));
    vwind2_->setMaxLength(10);
    vwind2_->hide();
    save2_ = button(frame2_, QStringLiteral("but_save2"), QStringLiteral("Speichern"), 120, 1150, 1815);
    cancel2_ = button(frame2_, QStringLiteral("but_cancel2"), QStringLiteral("Abbrechen"), 2160, 1150, 1815);
    boldFrameTitle(frame2_);
    guard_ = new SheetGuard(frame2_);
    frame2_->hide();

    auto* hover = new HoverBold(this);
    for (QPushButton* b : {cmdEnde_, save2_, cancel2_})
        hover->addButton(b);
    hover->addResetArea(this);
    hover->addResetArea(frame2_);

    connect(refresh_, &QPushButton::clicked, this, &frmSpieleruebern_T::Refresh);
    // A round picked whose list cannot be read: the box shows again the
    // round the list shows.
    readOnChoice(rundenstr_, [this](int) { return Refresh(); });
    connect(cmdAnmelden_, &QPushButton::clicked, this, &frmSpieleruebern_T::TakeOver);
    connect(cmdAbmelden_, &QPushButton::clicked, this, &frmSpieleruebern_T::Deregister);
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeWindow(this); });
    connect(save2_, &QPushButton::clicked, this, &frmSpieleruebern_T::SaveSeedSheet);
    connect(cancel2_, &QPushButton::clicked, this, &frmSpieleruebern_T::CancelSeedSheet);
    connect(grid1_, &FlexGrid::headerClicked, this, &frmSpieleruebern_T::HeaderSort1);
    connect(grid2_, &FlexGrid::headerClicked, this, &frmSpieleruebern_T::HeaderSort2);
    // A click in one list switches off the other list's button, so at most one of the two acts at
    // a time. Row 0 is the header and enables nothing.
    connect(grid1_, &FlexGrid::cellClickedAt, this, [this](int r, int) {
        cmdAnmelden_->setEnabled(r > 0);
        cmdAbmelden_->setEnabled(false);
    });
    connect(grid2_, &FlexGrid::cellClickedAt, this, [this](int r, int) {
        cmdAbmelden_->setEnabled(r > 0);
        cmdAnmelden_->setEnabled(false);
    });
    // The clicked row is not passed on; TakeOver and OpenSeedSheet look at the selection
    // themselves and turn row 0 away.
    connect(grid1_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { TakeOver(); });
    connect(grid2_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { OpenSeedSheet(); });
    // Enter (13) and Escape (27) belong to the seed sheet and are consumed only while it is
    // visible. Other keys return false and go their normal way.
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) {
        if (!frame2_->isVisible())
            return false;
        if (code == 13)
            SaveSeedSheet();
        else if (code == 27)
            EscapeSeedSheet();
        else
            return false;
        return true;
    });

    // ---- load
    sort1_ = SortState(kStandingsOrder, standingKeys(), 18, 18, SortState::Unsortable::RevertToPrevious);
    sort2_ = SortState(QStringLiteral("Nachname, Vorname"), entrantSortKeys(), 4, 4,
                       SortState::Unsortable::RevertToPrevious);
    round_ = RoundKey::fromDesk();
    // modus_ is the mode of the current round, which TakeOver needs; earlierModus_ is that of the
    // round picked on the left.
    const RoundInfo info = readRound(round_);
    modus_ = info.modus;
    state().SeedByClub = info.setzVerein;
    state().SeedByTeam = info.setzTeam;
    TranslateForm();
    // "0" stands for no earlier round. FillGrid then reads no standings and hides the lists and
    // take-over controls until a round with rows is picked.
    earlierId_ = QStringLiteral("0");
    FillRoundCombo();
    FillSeedingCombo();
    FillGrid();
    FillGrid2();
    frame2_->hide();
}

void frmSpieleruebern_T::TranslateForm()
{
    ListPalette::apply(grid1_);
    ListPalette::apply(grid2_);
    mod_language::TranslateForm(this);
    for (QPushButton* b : {cmdEnde_, save2_, cancel2_})
        mod_language::TranslateButton(b);
    mod_language::TranslateFrame(frame2_);
    // No row is chosen yet; a click on a data row turns on the button that fits its list.
    cmdAnmelden_->setEnabled(false);
    cmdAbmelden_->setEnabled(false);
}

// The prompt takes entry 0, so entry i of the box belongs to rounds_[i - 1]. Refresh counts on
// this shift.
void frmSpieleruebern_T::FillRoundCombo()
{
    rundenstr_->clear();
    rounds_ = earlierRounds(round_);
    QString none = QStringLiteral("- Vorrunde wählen -");
    mod_language::GetComboItemText(none, rundenstr_, 0);
    rundenstr_->addItem(none);
    for (const EarlierRound& r : rounds_)
        rundenstr_->addItem(r.bezeichnung);
    rundenstr_->setCurrentIndex(0);
}

// codes_ runs parallel to the entries of the box, and seedingCode turns the chosen entry back into
// its code. With codes 0 and 2, for example, the second entry reads "Platz" and yields "2".
// Refilling always returns the choice to the first entry.
void frmSpieleruebern_T::FillSeedingCombo()
{
    setzstr_->clear();
    codes_ = seedingCodes(earlierModus_);
    const QString designed[3] = {QStringLiteral("keine Setzung"), QStringLiteral("Gruppe"), QStringLiteral("Platz")};
    for (const QString& code : codes_) {
        // The code is also the index into designed and the number of the language entry, so it has
        // to be 0, 1 or 2.
        QString t = designed[code.toInt()];
        mod_language::GetComboItemText(t, setzstr_, code.toInt());
        setzstr_->addItem(t);
    }
    setzstr_->setCurrentIndex(0);
}

// With no current entry the index is -1, and value() then falls back to "0", no seeding.
QString frmSpieleruebern_T::seedingCode() const { return codes_.value(setzstr_->currentIndex(), QStringLiteral("0")); }

// Id and mode are set before the refill because FillGrid reads both. They go through keep first,
// so a failed read brings the former round back. The return value tells readOnChoice whether the
// box may keep its new entry.
bool frmSpieleruebern_T::Refresh()
{
    RefillChange change;
    const int i = rundenstr_->currentIndex();
    // Entry 3 means rounds_[2]; the prompt and an empty box both count as no round.
    const bool picked = i >= 1 && i <= rounds_.size();
    change.keep(earlierId_) = picked ? QString::number(rounds_[i - 1].rundenid) : QStringLiteral("0");
    change.keep(earlierModus_) = picked ? rounds_[i - 1].modus : QString();
    // The earlier round's list not read: it stays the round the list shows.
    if (!change.refill([this] { return FillGrid(); }))
        return false;
    // The seeding codes depend on the earlier round's mode, so they are renewed only once its list
    // has been read.
    FillSeedingCombo();
    FillGrid2();
    return true;
}

// Rebuilds the standings of the earlier round inside refill and returns false if that fails,
// before the reselection, layout or visibility is touched. An empty round is a success with no
// rows.
bool frmSpieleruebern_T::FillGrid()
{
    // Taken before the rows are cleared, so that finishFill can be given the old scroll position.
    const int top = grid1_->TopRow();
    int n = 0, reselect = 0;
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool filled = grid1_->refill([&] {
        grid1_->clearData();
        grid1_->setCols(21);
        // Group, points and games are given a width only for a round-robin round; the place shows
        // in either case.
        const bool rr = earlierModus_ == QLatin1String("RR");
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, centre = Qt::AlignHCenter | Qt::AlignTop;
        for (int c = 0; c < 21; ++c) {
            grid1_->setColWidth(c, 0);
            grid1_->setColAlignment(c, left);
            grid1_->setTextMatrix(0, c, QString());
        }
        grid1_->setColWidth(1, kNameColumnTwips);
        grid1_->setColWidth(3, state().SeedByClub ? 600 : 0);
        grid1_->setColWidth(5, state().SeedByTeam ? 650 : 0);
        grid1_->setColWidth(17, rr ? 600 : 0);
        grid1_->setColWidth(18, 600);
        grid1_->setColWidth(19, rr ? 650 : 0);
        grid1_->setColWidth(20, rr ? 650 : 0);
        grid1_->setColAlignment(17, rr ? centre : left);
        for (int c : {18, 19, 20})
            grid1_->setColAlignment(c, centre);
        const std::pair<int, const char*> headers[] = {{0, "Index"}, {1, "Spieler"}, {2, "evid"}, {3, "Ver"},
                                                       {4, "teamid"}, {5, "Team"},   {17, "Grp"}, {18, "Plz"},
                                                       {19, "Pkt"},   {20, "Spl"}};
        for (const auto& [c, t] : headers)
            grid1_->setTextMatrix(0, c, QString::fromLatin1(t));
        mod_language::TranslateGridHeader(this, grid1_);

        const qint32 earlier = qint32(earlierId_.toLongLong());
        // Without an earlier round the query is skipped and the list stays empty.
        const QVector<StandingRow> rows =
            earlier == 0 ? QVector<StandingRow>() : standings(round_.pokalanid, earlier, sort1_.orderText());
        for (const StandingRow& s : rows) {
            ++n;
            QStringList cells{QString::number(s.Spielerid), s.Nachname + QLatin1Char(' ') + s.Vorname,
                              QString::number(s.Vereinsid), s.Vereink, QString::number(s.Teamid), s.Teamk};
            // Seven blanks fill columns 6 to 12. They keep surname and first name in 13 and 14,
            // group and place in 17 and 18 and the two scores in 19 and 20; TakeOver reads 17 and
            // 18 by number.
            for (int c = 6; c <= 12; ++c)
                cells << QStringLiteral(" ");
            cells << s.Nachname << s.Vorname << s.Vereink << s.Teamk << QString::number(s.Gruppe)
                  << QString::number(s.Platz) << QStringLiteral("%1:%2").arg(s.pointsp).arg(s.pointsm)
                  << QStringLiteral("%1:%2").arg(s.gamesp).arg(s.gamesm);
            grid1_->AddItem(cells.join(QLatin1Char('\t')));
            // n counts from 1 and equals the grid row, since row 0 is the header. Players are
            // matched by name, so of two with the same name the later one is selected. After a
            // deregistration no row is looked for.
            if (lastAction_ != QLatin1String("D") && s.Nachname == rememberedN_ && s.Vorname == rememberedV_)
                reselect = n;
        }
        fitList(grid1_);
    });
    if (!filled)
        return false;
    // Set only after a successful fill, so that a failed one leaves the former value in place.
    reselect1_ = reselect;
    finishFill(grid1_, sort1_, title1_, reselect1_, top);
    layOutLists();
    // The list and the take-over controls only when the round has rows.
    for (QWidget* w : std::initializer_list<QWidget*>{grid1_, title1_, grid2_, seedLabel_, setzstr_, cmdAnmelden_,
                                                      cmdAbmelden_})
        w->setVisible(n > 0);
    return true;
}

// Describes the columns of the entrants list and leaves reading and filling to refillEntrantList,
// which gets pointers to this window's sort state, rows and reselection. Widths and alignments
// each cover 15 columns and must stay in step with the column numbers used in OpenSeedSheet.
bool frmSpieleruebern_T::FillGrid2()
{
    const bool club = state().SeedByClub, team = state().SeedByTeam;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, centre = Qt::AlignHCenter | Qt::AlignTop;
    EntrantColumns columns;
    columns.widths = {0, 400, 400, 0, kNameColumnTwips, 0, club && !team ? 600 : 0, 0, team && !club ? 650 : 0,
                      0, 0, 0, 0, 0, 0};
    columns.align = {left, centre, centre, left, left, left, left, left, left, left, left, left, left, left, left};
    columns.header = {"Index", "Nr", "Se", "sid", "Spieler", "evid", "Ver", "teamid", "Team"};
    columns.translate = [this](FlexGrid* g) { mod_language::TranslateGridHeader(this, g); };
    // These two land in columns 9 and 10, straight after the nine titled ones, and OpenSeedSheet
    // reads the names there.
    columns.extra = [](const EntrantRow& e) { return QStringList{e.copy.Nachname, e.copy.Vorname}; };
    // After a deregistration the remembered surname is of a player just taken out, so an empty one
    // is passed instead.
    const bool deleted = lastAction_ == QLatin1String("D");
    return refillEntrantList({this, grid2_, title2_, &sort2_, &rows2_, &reselect2_, [this] { layOutLists(); }},
                             columns, round_, deleted ? QString() : rememberedN_, rememberedV_);
}

// The middle of the window follows the earlier round's list, the entrants
// list the middle, both inside the window; the seed sheet stands below the
// entrants list.
void frmSpieleruebern_T::layOutLists()
{
    layListRow(this, {grid1_, 1, {cmdAnmelden_, cmdAbmelden_, setzstr_, seedLabel_}, grid2_, 4, 300});
    title1_->setGeometry(grid1_->x(), title1_->y(), grid1_->width(), title1_->height());
    title2_->setGeometry(grid2_->x(), title2_->y(), grid2_->width(), title2_->height());
    frame2_->move(grid2_->x(), frame2_->y());
}

// Qt holds back the resize event of a hidden widget until it is shown, so the resize in the
// constructor does not reach this before the lists exist.
void frmSpieleruebern_T::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOutLists();
}

// The sort state is kept before click changes it. When click returns false there is no new order
// and the list is not read again.
void frmSpieleruebern_T::HeaderSort1(int col)
{
    RefillChange change;
    if (!change.keep(sort1_).click(col))
        return;
    // Not read: the list stays in the order it shows.
    change.refill([this] { return FillGrid(); });
}

// Besides the order, the click drops the reselection and the last action, since both belong to the
// list as it stood before. For column 2, the seed, the remembered names are emptied as well, so no
// entrant is looked up by name. All of it is kept first and comes back if the read fails.
void frmSpieleruebern_T::HeaderSort2(int col)
{
    RefillChange change;
    if (!change.keep(sort2_).click(col))
        return;
    change.keep(reselect2_) = 0;
    change.keep(lastAction_).clear();
    for (QString* name : {&rememberedN_, &rememberedV_}) {
        change.keep(*name);
        if (col == 2)
            name->clear();
    }
    // Not read: the list stays in the order it shows.
    change.refill([this] { return FillGrid2(); });
}

// Sends each marked row with id, name, group and place, plus the seeding chosen in the box, to
// takeOverPlayers. showRefusals deals with the results and may give back an entry whose name is
// then remembered. The entrants are read again even if it gives none.
void frmSpieleruebern_T::TakeOver()
{
    if (grid1_->RowSel() == 0) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    QVector<TakeOverPick> picks;
    for (int r : selectedRange(grid1_))
        picks.append({grid1_->TextMatrix(r, 0).toLongLong(), grid1_->TextMatrix(r, 1),
                      grid1_->TextMatrix(r, 17).toInt(), grid1_->TextMatrix(r, 18).toInt()});
    // Replaces a "D" left by an earlier deregistration, which would keep FillGrid2 from using the
    // remembered name.
    lastAction_ = QStringLiteral("A");
    if (const std::optional<EntryResult> last = showRefusals(this, takeOverPlayers(round_, modus_, picks, seedingCode()))) {
        rememberedN_ = last->nachname;
        rememberedV_ = last->vorname;
    }
    FillGrid2();
    grid2_->setFocus();
    // The focus ends on the left list, ready for the next take-over.
    grid1_->setFocus();
}

// If nothing was deregistered, the last action and the names stay as they were. Otherwise "D" is
// set before the refill, because FillGrid2 checks it.
void frmSpieleruebern_T::Deregister()
{
    PlayerCopy last;
    if (!deregisterSelected(this, grid2_, rows2_, reselect2_, last))
        return;
    lastAction_ = QStringLiteral("D");
    rememberedN_ = last.Nachname;
    rememberedV_ = last.Vorname;
    FillGrid2();
    grid2_->setFocus();
}

// Copies the selected entrant from the grid into the sheet: id from column 0, seed from 2, shown
// name from 4. The separate names from 9 and 10 are remembered for the reselection after saving.
void frmSpieleruebern_T::OpenSeedSheet()
{
    const int r = grid2_->RowSel();
    if (r <= 0)
        return;  // no entrant chosen: nothing to edit
    // The list stays usable while the sheet is open: a seed typed there is
    // not replaced by another entrant's without asking. Once saved, the list
    // shows it and selects its entrant again.
    if (!guard_->mayReplace(this, [this] { SaveSeedSheet(); }))
        return;
    rememberedN_ = grid2_->TextMatrix(r, 9);
    rememberedV_ = grid2_->TextMatrix(r, 10);
    vwind2_->setText(grid2_->TextMatrix(r, 0));
    spielername_->setText(grid2_->TextMatrix(r, 4));
    setzpos_->setText(grid2_->TextMatrix(r, 2));
    setzpos_->selectAll();
    // The list's height can differ from one fill to the next, so the place below it is worked out
    // at each opening.
    frame2_->move(grid2_->x(), grid2_->y() + grid2_->height() + twipsToPx(200));
    frame2_->show();
    setzpos_->setFocus();
    // Called last, once the fields hold the entrant's own values, so that filling them is not
    // taken for the user's typing.
    guard_->opened();
}

// A seed that cannot be read or written leaves the sheet open with the text still in it. Hiding
// comes only after the write, and the refill then shows the stored seed.
void frmSpieleruebern_T::SaveSeedSheet()
{
    const std::optional<int> seed = readSeedField(this, setzpos_);
    // Tests whether there is a value, not the value itself: a seed of 0 goes on to be saved.
    if (!seed)
        return;
    if (!saveSeed(vwind2_->text().toLongLong(), *seed))
        return;
    frame2_->hide();
    FillGrid2();
    cmdAbmelden_->setEnabled(true);
    grid2_->setFocus();
}

// The guard decides between the two callbacks, so Escape does not simply throw a typed seed away.
void frmSpieleruebern_T::EscapeSeedSheet()
{
    guard_->escape(this, [this] { SaveSeedSheet(); }, [this] { CancelSeedSheet(); });
}

bool frmSpieleruebern_T::mayClose() { return guard_->mayLeave(this, [this] { SaveSeedSheet(); }); }

// Writes nothing to the database. The typed text stays in the hidden field, and the next
// OpenSeedSheet overwrites it.
void frmSpieleruebern_T::CancelSeedSheet()
{
    if (grid2_->RowSel() > 0)
        cmdAbmelden_->setEnabled(true);
    // Back to the normal colour, so that a marked field does not still look marked when the sheet
    // opens again.
    setFieldColor(setzpos_, state().FieldColorNormal);
    frame2_->hide();
    grid2_->setFocus();
}

}  // namespace kordavin::registration

#include "moc_frm_spieleruebern_t.cpp"
