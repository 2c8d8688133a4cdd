/*
 * Runs the window that assigns a tournament's games to the play order: round rows with their times
 * on top, waiting games in grid1_, queued games in grid2_. The constructor takes the scope from
 * the desk and, if no round is listed, stops with just a message showing. Ticking, queueing and
 * releasing go to the database first and then refill the lists, and each refill lays the window
 * out again. Dragging changes only the rows of grid2_; shownOrder() reads that order back when
 * games are queued or released, the time scheme runs or the window closes.
 */
#include "playorder/frm_ko_games.h"

#include "foundation/fitcolumns.h"
#include "foundation/flexgrid.h"
#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/progress.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/sheet_guard.h"
#include "foundation/twips.h"
#include "masterdata/master_data_form.h"
#include "playorder/time_scheme.h"
#include "playorder/window_support.h"
#include "registration/list_support.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace kordavin::playorder {

using registration::warn;

namespace {

constexpr int kRowTop = 960;     // first round row inside the frame
// In twips, like the other sizes here: round i starts at 960 + i * 285, so the third row (i = 2)
// sits at 1530.
constexpr int kRowHeight = 285;
// Must match the column's place in the layoutGrid list of FillGrid.
constexpr int kPairingColumn = 3;  // of the waiting games
// The narrowest the pairings of the waiting games get on a small screen.
constexpr int kLeastPairingTwips = 2700;
const QColor kRed(0xFF, 0, 0);

QLabel* frameLabel(QWidget* parent, int index, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("ml_label(%1)").arg(index));
    l->setGeometry(twipsRect(left, top, width, 255));
    return l;
}

void listPalette(FlexGrid* g)
{
    g->setFixedColors(QColor(174, 87, 0), QColor(255, 255, 255));
    g->setBodyColors(QColor(255, 255, 128), QColor(0, 0, 0), QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0));
    g->setSelectionColors(QColor(255, 160, 66), QColor(255, 0, 0));
}

}  // namespace

frmKOGames::frmKOGames(QWidget* parent) : KWindow(QStringLiteral("frmKOGames"), parent)
{
    setWindowTitle(QStringLiteral("Spielplan"));
    resize(twipsToPx(12000), twipsToPx(9000));

    header_ = registration::headerLabel(this, QStringLiteral("ml_label(0)"), 360, 240, 9255);
    header_->setText(QStringLiteral("Header"));

    errMsg_ = new QLabel(mod_language::text(QStringLiteral("txt_zeitschema_ko"),
                                            QStringLiteral("- Zeitschema nur für KO- und DKO möglich -")),
                         this);
    errMsg_->setObjectName(QStringLiteral("ErrMsg"));
    // The same corner as Frame5. The constructor ends with one of the two hidden, depending on
    // whether there are rounds.
    errMsg_->setGeometry(twipsRect(360, 720, 5535, 375));
    errMsg_->setFont(fonts::font(QStringLiteral("Verdana"), 11.25, true));
    errMsg_->setStyleSheet(QStringLiteral("color: #ff0000;"));

    frame5_ = new QGroupBox(QStringLiteral("Runden / Zeitdaten"), this);
    frame5_->setObjectName(QStringLiteral("Frame5"));
    frame5_->setGeometry(twipsRect(360, 720, 9135, 1500));
    frameLabel(frame5_, 1, QStringLiteral("Ausw"), 120, 480, 560);
    frameLabel(frame5_, 2, QStringLiteral("Runde"), 720, 480, 2300);
    frameLabel(frame5_, 3, QStringLiteral("Uhrzeit"), 3120, 360, 1540);
    frameLabel(frame5_, 4, QStringLiteral("Rundenbeginn"), 3120, 600, 1540);
    frameLabel(frame5_, 5, QStringLiteral("vorgegebene"), 4680, 360, 1660);
    frameLabel(frame5_, 6, QStringLiteral("Spielzeit je Spiel"), 4680, 600, 1660);
    frameLabel(frame5_, 7, QStringLiteral("Durchschnitts-"), 6360, 360, 2000);
    frameLabel(frame5_, 8, QStringLiteral("Spielzeit je Spiel"), 6360, 600, 2000);
    registration::boldFrameTitle(frame5_);
    // The round times are written as their boxes are left; one still typed
    // when the window goes (by any way) is written the same way.
    guard_ = new SheetGuard(frame5_);
    guard_->storeWithoutAsking();

    grid1_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid1_->setMultiSelect(true);
    // The names of the pairings by the rule of the sheets.
    grid1_->setSmallestNameType(readablePointsAt(logicalDpiY()));
    grid2_ = new FlexGrid(this, QStringLiteral("MSFlexGrid2"));
    grid2_->setMultiSelect(true);
    // In a scroll area the mouse events go to the viewport, so the filter for dragging rows has to
    // sit there and not on the grid.
    grid2_->viewport()->installEventFilter(this);
    listPalette(grid1_);
    listPalette(grid2_);

    cmdAnmelden_ = registration::pictureButton(this, QStringLiteral("cmd_anmelden"), QStringLiteral("cmd_zuordnen"),
                                               QStringLiteral("zuordnen"), 0, 0);
    cmdAbmelden_ = registration::pictureButton(this, QStringLiteral("cmd_abmelden"), QStringLiteral("cmd_freigeben"),
                                               QStringLiteral("freigeben"), 0, 0);
    cmdAnmelden_->setEnabled(false);
    cmdAbmelden_->setEnabled(false);

    checkZeitschema_ = new QPushButton(QStringLiteral("Zeitschema berechnen"), this);
    checkZeitschema_->setObjectName(QStringLiteral("check_zeitschema"));
    checkZeitschema_->setAutoDefault(false);
    picProgress_ = new ProgressBox(this);
    picProgress_->setObjectName(QStringLiteral("picProgress"));
    picProgress_->hide();
    label1_ = measuringLabel(this);

    auto* hover = new HoverBold(this);
    hover->addButton(checkZeitschema_);
    hover->addResetArea(this);

    connect(cmdAnmelden_, &QPushButton::clicked, this, &frmKOGames::Queue);
    connect(cmdAbmelden_, &QPushButton::clicked, this, &frmKOGames::Release);
    connect(checkZeitschema_, &QPushButton::clicked, this, &frmKOGames::TimeScheme);
    // Data rows count from 1. Picking a row here readies the assign button and takes the release
    // button away; grid2_ does the reverse, so the two are not enabled together.
    connect(grid1_, &FlexGrid::cellClickedAt, this, [this](int r, int) {
        if (r > 0)
            cmdAnmelden_->setEnabled(true);
        cmdAbmelden_->setEnabled(false);
    });
    connect(grid1_, &FlexGrid::headerClicked, this, [this](int) { cmdAbmelden_->setEnabled(false); });
    connect(grid2_, &FlexGrid::cellClickedAt, this, [this](int r, int) {
        if (r > 0)
            cmdAbmelden_->setEnabled(true);
        cmdAnmelden_->setEnabled(false);
    });
    connect(grid2_, &FlexGrid::headerClicked, this, [this](int) { cmdAnmelden_->setEnabled(false); });
    // A double click works on the selection just as the button does.
    connect(grid1_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Queue(); });
    connect(grid2_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Release(); });

    // ---- load: the tournament and round the desk named, kept for good
    scope_ = Scope::fromDesk();
    registration::placeBesideDesk(this);
    TranslateForm();
    const Tournament tour = readTournament(scope_.pokalanid);
    // Added after TranslateForm, so that the tournament name follows the translated heading.
    header_->setText(header_->text() + QStringLiteral("  ") + tour.name);

    const QVector<RoundRow> rounds = listedRounds(scope_);
    // Read once for the tournament and then used for each round's average text.
    const QHash<qint32, qint64> means = meanGameSeconds(scope_.pokalanid);
    for (const RoundRow& r : rounds)
        addRoundRow(r, averageGameTimeText(r, means));

    // Without rounds the lists are never filled. An empty rows_ marks this state later on:
    // storeBeforeReplaced and TimeScheme both test for it.
    if (rows_.isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{frame5_, grid1_, grid2_, cmdAnmelden_, cmdAbmelden_,
                                                          checkZeitschema_})
            w->hide();
        resize(twipsToPx(10000), twipsToPx(2000));
        registration::placeBesideDesk(this);
        return;
    }
    errMsg_->hide();  // the frame takes its place
    registration::boldFrameTitle(frame5_);  // the rows in the normal weight too
    // With three rounds this is 960 + 855 + 300 = 2115 twips, which puts the lists at 720 + 2115 +
    // 300 = 3135.
    const int frameHeight = kRowTop + int(rows_.size()) * kRowHeight + 300;
    frame5_->setGeometry(twipsRect(360, 720, 9135, frameHeight));
    frame5_->raise();
    // The toggled signal is already connected, so a round stored without time management goes
    // through CheckClick here and is written; one already ticked sends no signal. Disabling the
    // box keeps the user from unticking it.
    if (!wholeTournament(scope_)) {
        // A round opened on its own is always time-managed.
        rows_[0].check->setChecked(true);
        rows_[0].check->setEnabled(false);
    }
    listsTop_ = twipsToPx(720 + frameHeight + 300);
    grid1_->move(twipsToPx(360), listsTop_);
    grid2_->move(twipsToPx(360), listsTop_);
    // Both lists must be filled before placeAfterFill, which takes the window size from their
    // widths and heights.
    FillGrid();
    FillGrid2();
    placeAfterFill();
    guard_->opened();
}

// The header must hold its untranslated text when this runs. The button gets its size after its
// text, and placeBesideGrids reckons with that width.
void frmKOGames::TranslateForm()
{
    mod_language::TranslateForm(this);
    mod_language::TranslateFrame(frame5_);
    mod_language::TranslateButton(checkZeitschema_);
    checkZeitschema_->resize(twipsToPx(2400), twipsToPx(375));
}

void frmKOGames::addRoundRow(const RoundRow& r, const QString& average)
{
    // Taken before the row is appended, so i is the row's index in rows_. The object names, the
    // position and the toggled handler all use it, which holds as long as rows are only appended.
    const int i = int(rows_.size());
    const int top = kRowTop + i * kRowHeight;
    RoundControls c;
    c.round = r;
    c.check = new QCheckBox(frame5_);
    c.check->setObjectName(QStringLiteral("Check(%1)").arg(i));
    c.check->setGeometry(twipsRect(360, top, 255, 255));
    c.name = new QLabel(QLatin1Char(' ') + r.name, frame5_);
    c.name->setObjectName(QStringLiteral("Runde(%1)").arg(i));
    c.name->setGeometry(twipsRect(720, top, 2175, kRowHeight));
    auto timeBox = [&](const QString& name, int left, const QString& stored) {
        auto* e = new QLineEdit(frame5_);
        e->setObjectName(name.arg(i));
        e->setGeometry(twipsRect(left, top, 675, kRowHeight));
        // The mask fixes five places and shows _ where a digit is missing. text() drops those
        // blanks and displayText() keeps them: "9_:30" reads as "9:30" from text(). Times are
        // therefore checked and written from displayText().
        e->setInputMask(QStringLiteral("99:99;_"));
        e->setText(storedToBox(stored));
        e->installEventFilter(this);
        return e;
    };
    c.beginn = timeBox(QStringLiteral("Beginn(%1)"), 3600, r.timebeginn);
    c.gametime = timeBox(QStringLiteral("Gametime(%1)"), 5040, r.gametime);
    c.gametimecal = new QLabel(average, frame5_);
    c.gametimecal->setObjectName(QStringLiteral("Gametimecal(%1)").arg(i));
    c.gametimecal->setGeometry(twipsRect(6720, top, 675, kRowHeight));
    // One knock-out round is enough to give the "Ras" column its width in both lists, so the
    // rounds have to be added before the lists are filled.
    if (r.modus == QLatin1String("KO"))
        anyKORound_ = true;
    // Set before the signal is connected below, so that loading a round does not write it back.
    c.check->setChecked(r.timemgm);
    // paintRoundName looks the row up in rows_, so it has to be appended first.
    rows_ << c;
    paintRoundName(i);
    connect(c.check, &QCheckBox::toggled, this, [this, i] { CheckClick(i); });
}

void frmKOGames::paintRoundName(int index)
{
    RoundControls& c = rows_[index];
    c.name->setStyleSheet(c.check->isChecked() ? QStringLiteral("color: #ff0000;") : QStringLiteral("color: #000000;"));
}

void frmKOGames::CheckClick(int index)
{
    if (index < 0 || index >= rows_.size())
        return;
    RoundControls& c = rows_[index];
    const bool on = c.check->isChecked();
    // The database goes first. c.round.timemgm changes only after a successful write, so it stays
    // the value to fall back on.
    const WriteOutcome w = writeTimeManagement(c.round.id, on);
    if (w == WriteOutcome::Written) {
        c.round.timemgm = on;
    } else {
        if (w == WriteOutcome::NoRecord)
            warn(this, state().texts.MsgNoRecord);
        // Without the blocker, setting the box back would send toggled again and start another
        // write.
        const QSignalBlocker block(c.check);
        c.check->setChecked(c.round.timemgm);
    }
    paintRoundName(index);
    guard_->opened();
    // The waiting games depend on which rounds are ticked, so a changed tick needs a new list.
    FillGrid();
    placeAfterFill();  // the queued games may have moved right
}

WriteOutcome frmKOGames::LeaveTimeBox(int index, TimeField field)
{
    if (index < 0 || index >= rows_.size())
        return WriteOutcome::NoRecord;
    RoundControls& c = rows_[index];
    QLineEdit* box = field == TimeField::Begin ? c.beginn : c.gametime;
    // A reference into rows_, so that the assignment after a write updates the round kept there;
    // the other outcomes put this value back into the box.
    QString& stored = field == TimeField::Begin ? c.round.timebeginn : c.round.gametime;
    const WriteOutcome w = writeRoundTime(c.round.id, field, box->displayText());
    switch (w) {
    case WriteOutcome::Written:
        // Relies on boxTimeToStore accepting the text that writeRoundTime has just written, since
        // reading an empty optional is undefined.
        stored = *boxTimeToStore(box->displayText());
        break;
    case WriteOutcome::Unchanged:
        break;
    case WriteOutcome::Invalid:
        warn(this, state().texts.MsgInputFalse);
        box->setText(storedToBox(stored));
        break;
    case WriteOutcome::NoRecord:
        warn(this, state().texts.MsgNoRecord);
        box->setText(storedToBox(stored));
        break;
    case WriteOutcome::Failed:
        box->setText(storedToBox(stored));
        break;
    }
    // StoreTypedTimes goes by this flag. After a written or unchanged time no setText has cleared
    // it, so without this line the same time would be handled again when the window closes.
    box->setModified(false);
    guard_->opened();
    return w;
}

void frmKOGames::StoreTypedTimes()
{
    for (int i = 0; i < rows_.size(); ++i) {
        for (TimeField field : {TimeField::Begin, TimeField::GameTime}) {
            QLineEdit* box = field == TimeField::Begin ? rows_[i].beginn : rows_[i].gametime;
            // Only boxes the user typed in are written; filling a box with setText leaves the flag
            // clear.
            if (!box->isModified())
                continue;
            // A time refused stays in its box, with the message, to be put right.
            const QString typed = box->text();
            if (LeaveTimeBox(i, field) == WriteOutcome::Invalid) {
                // LeaveTimeBox has already put the stored time back, hence the copy made
                // beforehand. The flag is set after setText, which clears it, so the next attempt
                // to close tries this box again. Boxes after this one are not looked at until
                // then.
                box->setText(typed);
                box->setModified(true);
                box->setFocus();
                return;
            }
        }
    }
}

bool frmKOGames::mayClose() { return guard_->mayLeave(this, [this] { StoreTypedTimes(); }); }

// Dragged rows are not written as they move, so the order is stored here. With no rounds there is
// nothing to store, which counts as success.
bool frmKOGames::storeBeforeReplaced() { return rows_.isEmpty() || storePlayOrder(shownOrder()); }

bool frmKOGames::FillGrid()
{
    // A local value, taken over only after a successful fill, so that a failed read leaves the
    // layout with the old need.
    int need = pairingNeed_;
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool filled = grid1_->refill([&] {
        grid1_->hide();
        // Columns 4 and 5 get no width but carry data: Queue reads the record id from 4, and the
        // red marking below reads the bye flag from 5.
        const int w = layoutGrid(grid1_, {{QStringLiteral("Runde"), 1500, Qt::AlignLeft | Qt::AlignVCenter},
                                          {QStringLiteral("Ras"), anyKORound_ ? 500 : 0, Qt::AlignCenter},
                                          {QStringLiteral("Spl"), 500, Qt::AlignCenter},
                                          {QStringLiteral("Spielpaarung"), 2700, Qt::AlignLeft | Qt::AlignVCenter},
                                          {QStringLiteral("Record-ID"), 0, Qt::AlignLeft | Qt::AlignVCenter},
                                          {QStringLiteral("Freilos"), 0, Qt::AlignLeft | Qt::AlignVCenter}});
        mod_language::TranslateGridHeader(this, grid1_);
        // ticked and names grow side by side, and names[b] labels blocks[b] below. This needs
        // waitingGames to return one block for each ticked round in the same order.
        QVector<qint32> ticked;
        QVector<QString> names;
        for (const RoundControls& c : rows_) {
            if (c.check->isChecked()) {
                ticked << c.round.rundenid;
                names << c.name->text().trimmed();
            }
        }
        const QVector<QVector<GameRow>> blocks = waitingGames(scope_.pokalanid, ticked);
        bool any = false;
        // An empty row parts the rounds, but only once a game stands above it, so the list does
        // not begin with a gap. The code that reads the rows skips these by their empty cells.
        for (int b = 0; b < blocks.size(); ++b) {
            if (any)
                grid1_->AddItem(QString());
            for (const GameRow& g : blocks[b]) {
                const QVector<ShownName> pairing = pairingNames(g);
                grid1_->AddItem(QStringList{names[b], QString::number(g.gruppe), QString::number(g.spielid),
                                            namesText(pairing, kPairingSeparator), QString::number(g.id),
                                            g.freilos ? QStringLiteral("true") : QStringLiteral("false")}
                                    .join(QLatin1Char('\t')));
                // The row just added is the last one, and data rows count from 1, so dataRows() is
                // its index.
                if (!pairing.isEmpty())
                    grid1_->setCellNames(grid1_->dataRows(), kPairingColumn, pairing, kPairingSeparator);
                any = true;
            }
        }
        fitAndClamp(grid1_, label1_, 15, w, true);
        // What the widest pairing needs whole, in the grid's type.
        const QFontMetrics type(grid1_->font());
        int widest = 0;
        for (int r = 1; r <= grid1_->dataRows(); ++r)
            widest = std::max(widest, type.horizontalAdvance(grid1_->TextMatrix(r, kPairingColumn).trimmed()));
        // The lower limit also keeps std::clamp in layOutGrids valid, which needs an upper bound
        // no smaller than kLeastPairingTwips.
        need = std::max(kLeastPairingTwips, pxToTwips(widest + kCellPaddingPx));
        for (int r = 1; r <= grid1_->dataRows(); ++r)
            if (!grid1_->TextMatrix(r, 0).isEmpty() && grid1_->TextMatrix(r, 5) == QLatin1String("true"))
                for (int c = 0; c < grid1_->Cols(); ++c)
                    grid1_->setCellForeColor(r, c, kRed);
        // The list may have shrunk since the position was saved: row 12 is not restored in a grid
        // of 10 rows.
        if (savedTopRow1_ < grid1_->Rows())
            grid1_->setTopRow(savedTopRow1_);
    });
    if (!filled)
        return false;
    // Has to be set before layOutGrids, which sizes the pairing column by it.
    pairingNeed_ = need;
    grid1_->show();
    layOutGrids();
    return true;
}

bool frmKOGames::FillGrid2()
{
    const bool filled = grid2_->refill([&] {
        grid2_->hide();
        // shownOrder reads columns 0 and 5 back, and Release reads column 5, so a change to this
        // list must be followed there.
        const int w = layoutGrid(grid2_, {{QStringLiteral("RF"), 400, Qt::AlignCenter},
                                          {QStringLiteral("Runde"), 1500, Qt::AlignLeft | Qt::AlignVCenter},
                                          {QStringLiteral("Ras"), anyKORound_ ? 500 : 0, Qt::AlignCenter},
                                          {QStringLiteral("Spl"), 500, Qt::AlignCenter},
                                          {QStringLiteral("Spielpaarung"), 0, Qt::AlignLeft | Qt::AlignVCenter},
                                          {QStringLiteral("Record-ID"), 0, Qt::AlignLeft | Qt::AlignVCenter},
                                          {QStringLiteral("Beginn"), 900, Qt::AlignCenter}});
        mod_language::TranslateGridHeader(this, grid2_);
        // If several rows share a rundenid, the first name is kept. A queued game whose round is
        // not among the rows gets an empty name.
        QHash<qint32, QString> names;
        for (const RoundControls& c : rows_)
            if (!names.contains(c.round.rundenid))
                names.insert(c.round.rundenid, c.name->text().trimmed());
        int n = 0;
        for (const GameRow& g : queuedGames(scope_)) {
            ++n;
            grid2_->AddItem(QStringList{QString::number(n), names.value(g.rundenid), QString::number(g.gruppe),
                                        QString::number(g.spielid), pairingText(g), QString::number(g.id),
                                        isSetTime(g.schedule) ? shownTime(timeSeconds(g.schedule)) : QString()}
                                .join(QLatin1Char('\t')));
        }
        fitAndClamp(grid2_, label1_, 15, w, true);
        if (savedTopRow2_ < grid2_->Rows())
            grid2_->setTopRow(savedTopRow2_);
    });
    if (!filled)
        return false;
    grid2_->show();
    layOutGrids();
    return true;
}

void frmKOGames::layOutGrids()
{
    // The pairings take the width the window has beside the buttons and the
    // queued games: as much as the widest pairing needs whole, less where
    // there is less (never below kLeastPairingTwips); a pairing the column
    // is too narrow for shows by the name rule, its whole as the tooltip.
    // A window too narrow for the two lists and the buttons between them
    // even so (they would pass its right edge: a small screen) shows the
    // buttons in a row above the lists, in view as it opens, and the
    // pairings take the window's width.
    buttonsAbove_ = false;
    if (grid1_->Cols() > kPairingColumn && pairingNeed_ > 0) {
        // Mind the units: others and the column widths are twips, while alone, beside and room are
        // pixels.
        int others = 0;
        for (int c = 0; c < grid1_->Cols(); ++c)
            if (c != kPairingColumn)
                others += grid1_->ColWidth(c);
        if (grid1_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            others += 300;
        const int frame = 2 * grid1_->frameWidth();
        const int alone = width() - grid1_->x() - frame - twipsToPx(360);
        // The button column with a gap on each side, plus the queued games.
        const int beside = cmdAnmelden_->width() + twipsToPx(2 * 200) + grid2_->width();
        int room = alone - beside;
        // The right margin may be used up before the buttons move above the lists. With alone 700,
        // beside 400 and a margin of 24 pixels, the waiting games at their narrowest may take 324.
        if (twipsToPx(others + kLeastPairingTwips) + beside > alone + twipsToPx(360)) {
            buttonsAbove_ = true;
            room = alone;
        }
        // With others 1500 and a need of 4000 twips, a room of 5000 gives 3500, a room of 3000 is
        // raised to 2700 and a room of 9000 stops at 4000.
        const int pairing = std::clamp(pxToTwips(room) - others, kLeastPairingTwips, pairingNeed_);
        grid1_->setColWidth(kPairingColumn, pairing);
        grid1_->setFixedWidth(twipsToPx(others + pairing) + frame);
    }
    placeBesideGrids();
}

void frmKOGames::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    // A new window width changes the room for the pairings and may move the buttons above the
    // lists or back beside them.
    layOutGrids();
}

void frmKOGames::placeBesideGrids()
{
    // Reset on each pass, because an earlier one may have narrowed the box in the button row.
    picProgress_->resize(checkZeitschema_->width(), twipsToPx(300));
    // A local copy: listsTop_ stays the place directly below the frame, so the lists move up again
    // once the buttons fit beside them.
    int listsTop = listsTop_;
    if (buttonsAbove_) {
        // The buttons in their order, the time scheme's progress beside its
        // button (narrower, down to half its width, where the row lacks
        // room), as many to a row as the window holds.
        const int left = grid1_->x(), gap = twipsToPx(200), end = width() - twipsToPx(360);
        int x = left, y = listsTop_, rowHeight = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{cmdAnmelden_, cmdAbmelden_, checkZeitschema_, picProgress_}) {
            // A box 160 wide with 100 left in the row shrinks to 100; with only 70 left, less than
            // half, it keeps its width and wraps below.
            if (w == picProgress_ && x + w->width() > end && 2 * (end - x) >= w->width())
                w->resize(end - x, w->height());
            // The x > left test keeps a widget wider than the window in the row it starts;
            // otherwise it would leave an empty row behind.
            if (x > left && x + w->width() > end) {
                x = left;
                y += rowHeight + twipsToPx(100);
                rowHeight = 0;
            }
            w->move(x, y);
            x += w->width() + gap;
            rowHeight = std::max(rowHeight, w->height());
        }
        listsTop = y + rowHeight + twipsToPx(300);
    }
    grid1_->move(grid1_->x(), listsTop);
    // The buttons stand right of the waiting games and the queued games right
    // of them, wherever either list is as wide as its scroll bar makes it:
    // a list that grows or shrinks moves everything right of it. Above the
    // lists, the queued games stand right of the waiting games.
    const int right = pxToTwips(grid1_->x() + grid1_->width());
    if (buttonsAbove_) {
        grid2_->move(twipsToPx(right + 200), listsTop);
        return;
    }
    cmdAnmelden_->move(twipsToPx(right + 200), listsTop);
    cmdAbmelden_->move(twipsToPx(right + 200), cmdAnmelden_->y() + cmdAnmelden_->height() + twipsToPx(100));
    grid2_->move(cmdAnmelden_->x() + cmdAnmelden_->width() + twipsToPx(200), listsTop);
    const int below = grid2_->y() + grid2_->height() + twipsToPx(300);
    // Centred under the queued games: a list 400 wide and a button 160 wide leave 120 on either
    // side.
    checkZeitschema_->move(grid2_->x() + (grid2_->width() - checkZeitschema_->width()) / 2, below);
    picProgress_->move(checkZeitschema_->x(), checkZeitschema_->y() + checkZeitschema_->height());
}

void frmKOGames::placeAfterFill()
{
    // Without the desk the window takes the size of what it shows.
    int right = 0, bottom = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{frame5_, grid1_, grid2_, checkZeitschema_, picProgress_}) {
        right = qMax(right, w->x() + w->width());
        bottom = qMax(bottom, w->y() + w->height());
    }
    // The width only grows, while the height follows the content down to 4000 twips. The progress
    // box counts although it is hidden, so its room is there when it appears. The new size comes
    // back through resizeEvent and lays the lists out again.
    resize(qMax(width(), right + twipsToPx(360)), qMax(bottom + twipsToPx(360), twipsToPx(4000)));
    registration::placeBesideDesk(this);
}

QVector<qint32> frmKOGames::shownOrder() const
{
    // The record ids in the order the rows now stand, dragged rows included. Rows without a
    // running number are skipped.
    QVector<qint32> ids;
    for (int r = 1; r <= grid2_->dataRows(); ++r)
        if (!grid2_->TextMatrix(r, 0).isEmpty())
            ids << qint32(grid2_->TextMatrix(r, 5).toLongLong());
    return ids;
}

void frmKOGames::Queue()
{
    QVector<qint32> ids;
    for (int r : registration::selectedRange(grid1_))
        if (!grid1_->TextMatrix(r, 4).isEmpty())
            ids << qint32(grid1_->TextMatrix(r, 4).toLongLong());
    // Nothing selected ends here. If only a dividing row is selected, ids is empty and afterEdit
    // still runs: nothing is written, but the buttons go off and the lists are read again.
    if (registration::selectedRange(grid1_).isEmpty())
        return;
    afterEdit([&] { return ids.isEmpty() ? EditOutcome::Done : queueGames(scope_, shownOrder(), ids); });
}

void frmKOGames::Release()
{
    const QVector<int> rows = registration::selectedRange(grid2_);
    if (rows.isEmpty())
        return;
    QVector<qint32> ids;
    for (int r : rows)
        ids << qint32(grid2_->TextMatrix(r, 5).toLongLong());
    // What stays queued, in its shown order: with 11, 12, 13, 14 shown and 12, 13 selected, keep
    // is 11, 14. Rows dragged earlier keep their new places this way.
    QVector<qint32> keep;
    for (qint32 id : shownOrder())
        if (!ids.contains(id))
            keep << id;
    afterEdit([&] { return releaseGames(keep, ids); });
}

void frmKOGames::afterEdit(const std::function<EditOutcome()>& edit)
{
    // Saved before the edit, because the refills below use these values to bring both lists back
    // to where the user had scrolled.
    savedTopRow1_ = qMax(1, grid1_->TopRow());
    savedTopRow2_ = qMax(1, grid2_->TopRow());
    if (edit() == EditOutcome::NoRecord)
        warn(this, state().texts.MsgNoRecord);
    cmdAnmelden_->setEnabled(false);
    cmdAbmelden_->setEnabled(false);
    // Refilled whatever the outcome, so that the lists show what the database holds after a
    // refused edit too.
    FillGrid();
    FillGrid2();
    grid1_->setFocus();
}

void frmKOGames::MoveQueuedRow(int from, int to)
{
    if (from < 1 || to < 1 || from > grid2_->dataRows() || to > grid2_->dataRows() || from == to)
        return;
    QStringList cells;
    for (int c = 0; c < grid2_->Cols(); ++c)
        cells << grid2_->TextMatrix(from, c);
    // The cells are copied before the row goes. `to` needs no correction: moving 2 to 5 shifts
    // rows 3 to 5 up to 2 to 4, and the insert lands at 5. Only rows between the two positions get
    // new numbers, and nothing is written here.
    grid2_->RemoveItem(from);
    grid2_->InsertRow(to, cells);
    // The running number follows the rows' new order at once.
    for (int r = qMin(from, to); r <= qMax(from, to); ++r)
        grid2_->setTextMatrix(r, 0, QString::number(r));
    grid2_->setRow(to);
}

void frmKOGames::TimeScheme()
{
    // planning_ keeps a second run from starting during the first, and closeEvent refuses to close
    // while it is set.
    if (planning_ || rows_.isEmpty())
        return;
    planning_ = true;
    progressSeen_.clear();
    QFont bold = checkZeitschema_->font();
    bold.setBold(true);
    checkZeitschema_->setFont(bold);
    checkZeitschema_->setEnabled(false);
    picProgress_->show();
    // A new plan is shown from its first game, not from where the list was scrolled before.
    savedTopRow2_ = 1;
    // Starts from the time now showing in the first round's box and from the order on screen, so
    // rows dragged but not yet stored count.
    const SchemeRun run = runTimeScheme(scope_, rows_[0].beginn->displayText(), shownOrder(), [this](int done, int total) {
        ShowProgress(picProgress_, done + 1, 1, total + 1, true);
        progressSeen_ << picProgress_->percent();
    });
    QFont normal = checkZeitschema_->font();
    normal.setBold(false);
    checkZeitschema_->setFont(normal);
    checkZeitschema_->setEnabled(true);
    picProgress_->hide();
    picProgress_->clear();
    // Cleared before the outcome is reported, so closeEvent lets the window go again from here on.
    planning_ = false;
    switch (run.outcome) {
    case SchemeOutcome::Planned:
        // Only a finished plan reloads the queue; the other outcomes leave the rows as the user
        // arranged them.
        FillGrid2();
        break;
    case SchemeOutcome::NoMachine:
        warn(this, state().texts.MsgZeitschema);
        break;
    case SchemeOutcome::NoGameTime:
        warn(this, mod_language::text(QStringLiteral("msgboxspielzeit"),
                                      QStringLiteral("Für diese Runde ist keine Spielzeit je Spiel angegeben:")) +
                       QLatin1Char(' ') + run.roundName);
        break;
    case SchemeOutcome::InvalidStart:
        warn(this, state().texts.MsgInputFalse);
        break;
    case SchemeOutcome::Failed:
        break;  // the database has told the user
    }
}

void frmKOGames::closeEvent(QCloseEvent* e)
{
    if (planning_) {
        e->ignore();
        return;
    }
    // The dragged order exists only in the grid, so it has to be stored before the window goes.
    storeBeforeReplaced();
    KWindow::closeEvent(e);
}

bool frmKOGames::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid2_->viewport()) {
        // Only these three types may be cast to QMouseEvent; other events become None in the
        // switch and pass through untouched.
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                           e->type() == QEvent::MouseButtonRelease;
        auto* me = mouse ? static_cast<QMouseEvent*>(e) : nullptr;
        switch (mouse ? e->type() : QEvent::None) {
        case QEvent::MouseButtonPress: {
            const int r = grid2_->rowAt(int(me->position().y()));
            // rowAt counts from 0 and gives a negative number beside the rows. Adding 1 matches
            // the grid's data rows and leaves 0 to mean that no row is held.
            dragRow_ = r < 0 ? 0 : r + 1;
            break;
        }
        case QEvent::MouseMove: {
            // Only the left button alone drags; with another button down as well, or no row held,
            // the grid gets the move itself.
            if (me->buttons() != Qt::LeftButton || dragRow_ == 0)
                break;
            const int r = grid2_->rowAt(int(me->position().y()));
            const int t = r < 0 ? 0 : r + 1;
            // Acts only when the pointer enters another row. dragRow_ then follows the moved row,
            // so a long drag is a chain of moves, each starting from where the last one ended.
            if (t > 0 && t != dragRow_) {
                dragMoved_ = true;
                MoveQueuedRow(dragRow_, t);
                dragRow_ = t;
            }
            return true;  // no range selection while a row is held
        }
        case QEvent::MouseButtonRelease:
            // After a drag the moved row stays the current one; dragRow_ keeps its value until the
            // next press sets it again.
            if (me->button() == Qt::LeftButton && dragMoved_) {
                grid2_->setRow(dragRow_);
                dragMoved_ = false;
            } else {
                if (me->button() == Qt::LeftButton && grid2_->Row() > 0)
                    grid2_->setRowSel(grid2_->Row());
                dragRow_ = 0;
            }
            break;
        default:
            break;
        }
        // The grid still has to see presses and releases for its own clicks and selection.
        return false;
    }
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        for (int i = 0; i < rows_.size(); ++i) {
            const bool isBegin = rows_[i].beginn == box;
            if (!isBegin && rows_[i].gametime != box)
                continue;
            // Selecting waits for the event loop, since the handling of the click that brought the
            // focus would otherwise undo the selection. With the box as context, the call is
            // dropped if the box is gone by then. The 5 covers the whole mask, colon included.
            if (e->type() == QEvent::FocusIn)
                QTimer::singleShot(0, box, [box] { box->setSelection(0, 5); });
            // The window losing its activation (a message box, another
            // program, the program's end) is no leaving of the box: what it
            // holds is written when the focus moves on within the window, or
            // when the window goes.
            else if (e->type() == QEvent::FocusOut &&
                     static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
                LeaveTimeBox(i, isBegin ? TimeField::Begin : TimeField::GameTime);
            // A box belongs to one round, so the search ends here, and the event still goes on to
            // the base class.
            break;
        }
    }
    return KWindow::eventFilter(watched, e);
}

}  // namespace kordavin::playorder

#include "moc_frm_ko_games.cpp"
