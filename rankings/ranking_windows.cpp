/*
 * Shows a ranking as a grid with a heading and buttons to print and close, either for a ranking
 * list beside the rankings desk or for one tournament. RankingWindow does the shared work; its
 * subclasses hand it a Design with texts and column widths and override the steps that read,
 * rebuild and deliver rows. The constructor builds the widgets and takes the id from the shared
 * desk state, load brings the ranking up to date where needed, and fill puts it in the grid. A
 * close during loading waits for its end, and printing and layout need rows.
 */
#include "ranking_windows.h"

#include "foundation/db.h"
#include "foundation/fitgrid.h"
#include "foundation/heading.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/printgrid.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "masterdata/master_data_form.h"
#include "rankings/rankings_data.h"
#include "setup/control_desk.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QTimer>

namespace kordavin::rankings {

namespace {

const Qt::Alignment kCentre = Qt::AlignCenter;

QPushButton* faceButton(QWidget* parent, const QString& name, const QString& key, const QString& designed)
{
    // The designed caption goes in as the starting value, and GetButtonText works on that same
    // variable.
    QString caption = designed;
    mod_language::GetButtonText(caption, key);
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ================================================================ the common window

RankingWindow::RankingWindow(const Design& design, QWidget* parent) : KWindow(design.windowName, parent), design_(design)
{
    // Read once at construction, so the desk state must already name the wanted list or
    // tournament; a later change there does not move this window to another ranking. Text that is
    // no number gives 0.
    id_ = state().desk.CurrentPokalanId.toLongLong();
    setWindowTitle(design_.printTitle.trimmed());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xE8));
    setPalette(pal);

    // Chooses between the two faces: a list window has its buttons right of the grid and hides
    // them until there are rows, a tournament window has them on the left, visible from the start,
    // and a title above the table.
    const bool list = design_.besideRankingDesk;
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("header"));
    QFont hf(list ? QStringLiteral("Palatino Linotype") : QStringLiteral("MS Sans Serif"));
    hf.setPointSizeF(list ? 14.25 : 12);
    hf.setBold(true);
    hf.setItalic(true);
    header_->setFont(hf);
    header_->setStyleSheet(list ? QStringLiteral("color: #404040;") : QStringLiteral("color: #FF0000;"));
    header_->setGeometry(list ? twipsRect(480, 360, 9255, 420) : twipsRect(960, 720, 10215, 420));
    // The heading shows whole in the room the window gives it, else whole as
    // its tooltip.
    keepHeadingWhole(header_);

    grid_ = new FlexGrid(this, list ? QStringLiteral("MSFlexGrid1") : QStringLiteral("flgfield1"));
    grid_->move(list ? QPoint(twipsToPx(480), twipsToPx(1080)) : QPoint(twipsToPx(1680), twipsToPx(2160)));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    // The grid stays hidden until fill has found rows to show.
    grid_->hide();

    label1_ = new QLabel(QStringLiteral("Label1"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(QFont(QStringLiteral("Arial"), 9));
    label1_->hide();

    if (list) {
        print_ = faceButton(this, QStringLiteral("cmd_print"), QStringLiteral("cmd_print"), QStringLiteral("Drucken"));
        ende_ = faceButton(this, QStringLiteral("cmd_ende"), QStringLiteral("cmd_ende2"), QStringLiteral("Beenden"));
        print_->setGeometry(twipsRect(8040, 1080, 1215, 375));
        ende_->setGeometry(twipsRect(8040, 1560, 1215, 375));
        print_->hide();
        ende_->hide();
    } else {
        tableTitle_ = new QLabel(this);
        tableTitle_->setObjectName(QStringLiteral("headertabelle"));
        QFont tf(QStringLiteral("MS Sans Serif"));
        tf.setPointSizeF(9.75);
        tf.setBold(true);
        tableTitle_->setFont(tf);
        tableTitle_->setStyleSheet(QStringLiteral("color: #FF0000;"));
        tableTitle_->hide();
        print_ = faceButton(this, QStringLiteral("but_print"), QStringLiteral("cmd_print"), QStringLiteral("Drucken"));
        ende_ = faceButton(this, QStringLiteral("but_cancel"), QStringLiteral("cmd_ende2"), QStringLiteral("Beenden"));
        print_->setGeometry(twipsRect(360, 2640, 1095, 285));
        ende_->setGeometry(twipsRect(360, 2160, 1095, 285));
    }
    connect(print_, &QPushButton::clicked, this, [this] { Print(); });
    connect(ende_, &QPushButton::clicked, this, [this] { Close(); });
    auto* hover = new HoverBold(this);
    hover->addButton(print_);
    hover->addButton(ende_);
    hover->addResetArea(this);

    applyDeskPlacement(this, true);
}

void RankingWindow::loadBeforeShown() { load(); }

// Runs the overridden readName, current, rebuild and fillRows, which is why it cannot be called
// from the RankingWindow constructor: virtual calls there would not reach the subclass.
void RankingWindow::load()
{
    // Both flags are needed: loaded_ stops a second load, building_ stops a nested one while the
    // first is still at work.
    if (loaded_ || building_)
        return;
    // While this is set, Close and closeEvent only note the wish to close, so the window is not
    // closed while the code below still uses it.
    building_ = true;
    // What the window shows is read in one reading: a read that fails shows
    // nothing that was read in part, and the user hears why once.
    const bool readWhole = kdb::Db::reading([this] {
        // The name must be read before the heading is set, because the list windows put name_ into
        // headerText.
        name_ = readName();
        header_->setText(headerText());
        // Only the tournament windows have this label. It is sized to its text first, since its
        // height decides how far above the grid it has to sit.
        if (tableTitle_) {
            tableTitle_->setText(mod_language::text(design_.printTitleKey, design_.printTitle.trimmed()));
            tableTitle_->adjustSize();
            tableTitle_->move(grid_->x(), grid_->y() - tableTitle_->height() - twipsToPx(120));
        }
        bool built = false;
        // The cheapest way comes first: a stored ranking that is still current is shown without a
        // rebuild. Next comes the read-only database, and only then is anything written.
        if (current()) {
            built = true;
        } else if (kdb::Db::isReadOnly()) {
            // The file cannot take the rebuild: the ranking is computed as
            // the rebuild would store it.
            source_ = RankingSource::Computed;
            built = true;
        } else if (design_.besideRankingDesk) {
            // The window is not on the screen yet: the rebuild's progress
            // shows above the window the user works in.
            ProgressNotice progress(mod_language::text(QStringLiteral("txt_rlerstellung"),
                                                       QStringLiteral("Ranglistenerstellung wird durchgeführt")));
            // The total is counted before the rebuild and sets the scale of the progress display,
            // which reaches its end only if the rebuild succeeded.
            const qint64 total = workTotal();
            progress.show(1, 1, total);
            built = rebuild();
            if (built)
                progress.show(total, 1, total);
        } else {
            built = rebuild();
        }
        // A rebuild that failed (the user was told) shows no stale ranking.
        fill(built);
    });
    // Filling once more without rows clears whatever the broken reading had left in the grid and
    // hides it. The notice about the computed ranking is then left out too, even if source_ was
    // already switched.
    if (!readWhole)
        fill(false);
    else if (source_ == RankingSource::Computed)
        Prompt::message(this,
                        mod_language::text(QStringLiteral("msgboxrlschreibgeschuetzt"),
                                           QStringLiteral("Die Datenbank ist schreibgeschützt. Die Rangliste wurde aus "
                                                          "den aktuellen Ergebnissen berechnet und wird angezeigt, aber "
                                                          "nicht gespeichert:")) +
                            QLatin1Char(' ') + kdb::Db::databaseFile(),
                        PromptIcon::Information);
    // Set after a failed reading as well, so a further call to load does not try again.
    loaded_ = true;
    building_ = false;
    // The zero timer lets load return to its caller before the window closes. With this window as
    // its context, the call is dropped if the window is destroyed first.
    if (closeRequested_)
        QTimer::singleShot(0, this, [this] { Close(); });
}

// Sets up the empty grid, adds rows if wanted and only then decides on height, width and
// visibility. With withRows false it leaves a header row in a hidden grid and hasRows_ false,
// which also blocks Print and layOut.
void RankingWindow::fill(bool withRows)
{
    hasRows_ = false;
    grid_->hide();
    grid_->clearData();
    const int cols = int(design_.columns.size());
    grid_->setCols(cols);
    int widthTwips = 0;
    QVector<int> designed;
    int widest = 0;  // the names: they give way beside the buttons
    for (int c = 0; c < cols; ++c) {
        const RankingColumn& col = design_.columns[c];
        grid_->setColWidth(c, col.widthTwips);
        grid_->setColAlignment(c, col.align);
        grid_->setTextMatrix(0, c, col.header);
        widthTwips += col.widthTwips;
        // The strict comparison keeps the first of several equally wide columns. In the single
        // list, column 3 with 3000 twips wins.
        if (col.widthTwips > design_.columns[widest].widthTwips)
            widest = c;
        designed << col.widthTwips;
    }
    keepDesignedWidths(grid_, designed, {widest});
    // Comes after the designed headers have been written, as it works on the grid that holds them.
    if (design_.translatedHeaders)
        mod_language::TranslateGridHeader(design_.windowName, grid_);
    grid_->setBodyColors(Qt::white, Qt::black, QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0));

    // The order matters: without withRows nothing is read, and a reading that succeeds but yields
    // no row still counts as having none.
    hasRows_ = withRows && fillRows(grid_) && grid_->dataRows() > 0;
    Module1::FitGridRows(grid_, label1_, 25, -1, -1, true, false);
    const int frame = 2 * grid_->frameWidth();
    // A grid taller than the visible height is cut to it and gets a scroll bar, with 300 twips
    // added to the width: the single list's 700 + 900 + 700 + 3000 + 1000 = 6300 become 6600. A
    // visible height of 0 means no limit.
    if (grid_->Height() > state().GridVisibleHeight && state().GridVisibleHeight > 0) {
        widthTwips += 300;
        grid_->setHeight(state().GridVisibleHeight);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The frame is added on both sides, because the fixed width covers the whole widget and not
    // just the columns.
    grid_->setFixedWidth(twipsToPx(widthTwips) + frame);

    if (design_.besideRankingDesk) {
        if (!hasRows_)
            return;  // the header alone: no grid, no buttons
        // Needs hasRows_ already set, otherwise it returns at once. It runs before the widgets are
        // shown, so they appear in their final places.
        layOut();
        print_->show();
        ende_->show();
        grid_->show();
    } else if (hasRows_) {
        tableTitle_->show();
        grid_->show();
    }
}

// A list beside the rankings desk on the width the window has: where the
// list and its buttons beside it would pass the window's edge, the list's
// widest column (the names) gives way, its cut names showing their whole as
// a tooltip.
void RankingWindow::layOut()
{
    // Resize events can arrive before the rows are loaded; there is nothing to fit then.
    if (!design_.besideRankingDesk || !hasRows_)
        return;
    fitListBesideButtons(this, grid_, {print_, ende_}, 300);
}

void RankingWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOut();
}

// The common way for windows that override rows(): false means the reading failed, while an empty
// result returns true and leaves the grid without rows. Windows that also attach name parts to
// cells override this method instead.
bool RankingWindow::fillRows(FlexGrid* grid)
{
    const auto cells = rows();
    if (!cells)
        return false;
    for (const QStringList& row : *cells)
        grid->AddRow(row);
    return true;
}

bool RankingWindow::Print()
{
    if (!hasRows_)
        return false;
    // The title is used untrimmed here, unlike in the window: the blank at the end of the designed
    // "Einzelrangliste " separates it from the name that follows.
    const QString title = mod_language::text(design_.printTitleKey, design_.printTitle);
    return mod_printgrid::PrintGrid(grid_, 20, 25, 20, 20, title + name_, QString(), 0, this);
}

void RankingWindow::Close()
{
    // Covers the button and the call load schedules at its end; closeEvent does the same for a
    // close that comes from the window system.
    if (building_) {
        closeRequested_ = true;
        return;
    }
    WindowRegistry::WindowBarRemove(this);
    // The registry is asked by name, so the pointer is compared first: if another window is
    // registered under this name, that one stays open and only this one closes.
    if (WindowRegistry::find(objectName()) == this)
        WindowRegistry::close(objectName());
    else
        close();
}

void RankingWindow::closeEvent(QCloseEvent* e)
{
    // A rebuild under way finishes first; the window closes right after.
    if (building_) {
        closeRequested_ = true;
        e->ignore();
        return;
    }
    KWindow::closeEvent(e);
}

// ================================================================ frmRLEinzel

SingleRankingWindow::SingleRankingWindow(QWidget* parent)
    : RankingWindow(
          {QStringLiteral("frmRLEinzel"),
           QStringLiteral("txt_print_einzelrangliste"),
           QStringLiteral("Einzelrangliste "),
           {{QStringLiteral("Platz"), 700, kCentre},
            {QStringLiteral("Punkte"), 900, kCentre},
            {QStringLiteral("Teiln"), 700, kCentre},
            {QStringLiteral("Spieler"), 3000},
            {QStringLiteral("Team"), 0},
            {QStringLiteral("Verein"), 0},
            {QStringLiteral("Schnitt"), 1000, kCentre}},
           true,
           true},
          parent)
{
}

QString SingleRankingWindow::readName() { return rankingListName(id_); }
bool SingleRankingWindow::rebuild() { return rebuildSingleRanking(id_); }
bool SingleRankingWindow::current() { return singleRankingIsCurrent(id_); }
// The flag tells the count which kind of list it is for: false here, true in the team window.
qint64 SingleRankingWindow::workTotal() { return countRankingResults(id_, false); }

QString SingleRankingWindow::headerText() const
{
    // name_ is filled by load, so the heading is complete only after readName has run.
    return mod_language::indexedText(QStringLiteral("frmRLEinzel"), 0, QStringLiteral("Einzelrangliste")) +
           QStringLiteral(" - ") + name_;
}

bool SingleRankingWindow::fillRows(FlexGrid* grid)
{
    // Ten thousand players and more: the cells come straight from the
    // statement.
    RankPlaces places;
    // Each name by its parts as the statement gives them (surname, first
    // names), so that the list and its printout shorten it by them.
    ShownName name;
    // Seven cells per row, matching the seven columns of the Design. The first function delivers
    // one cell, the second attaches the name to the finished row. Team and Verein are delivered
    // too, although their designed width is 0.
    return grid->AddRows(
        singleRankingQuery(source_), {id_}, 7,
        [&](const kdb::RowReader& r, int c) {
            // The numbers passed to r are columns of the statement, not of the grid. Column 5
            // holds the points and serves three cells: place, points and average. places carries
            // its state from row to row, so next must be called exactly once per row, in the order
            // of the ranking. Case 3 leaves the name parts in the shared variable for the second
            // function, so that function must run before the next row overwrites them.
            switch (c) {
            case 0: return places.next(r.integer(5));
            case 1: return r.text(5);
            case 2: return r.text(6);
            case 3:
                name.surname = r.text(2);
                name.given = r.text(1);
                return name.surname + QLatin1Char(' ') + name.given;
            case 4: return r.text(4);
            case 5: return r.text(3);
            default: return QString::number(averagePoints(r.integer(5), r.integer(6)));
            }
        },
        [&](const kdb::RowReader&) { grid->setCellName(grid->dataRows(), 3, name); });
}

// ================================================================ frmRLTeam

TeamRankingWindow::TeamRankingWindow(QWidget* parent)
    : RankingWindow({QStringLiteral("frmRLTeam"),
                     QStringLiteral("txt_print_teamrangliste"),
                     QStringLiteral("Teamrangliste "),
                     {{QStringLiteral("Platz"), 700, kCentre},
                      {QStringLiteral("Punkte"), 900, kCentre},
                      {QStringLiteral("Spl"), 700, kCentre},
                      {QStringLiteral("Team"), 3000},
                      {QString(), 0},
                      {QString(), 0},
                      {QString(), 0}},
                     true,
                     true},
                    parent)
{
}

QString TeamRankingWindow::readName() { return rankingListName(id_); }
bool TeamRankingWindow::rebuild() { return rebuildTeamRanking(id_); }
bool TeamRankingWindow::current() { return teamRankingIsCurrent(id_); }
qint64 TeamRankingWindow::workTotal() { return countRankingResults(id_, true); }

QString TeamRankingWindow::headerText() const
{
    return mod_language::indexedText(QStringLiteral("frmRLTeam"), 0, QStringLiteral("Teamrangliste")) +
           QStringLiteral(" - ") + name_;
}

namespace {

// The rows of a team ranking: place, points, then `count` (when wanted)
// and the team's name, padded to `cols` cells.
QVector<QStringList> teamRows(const QVector<TeamRankingRow>& ranking, bool withCount, int cols)
{
    // The places are worked out from the points of the whole ranking at once, and places[i]
    // belongs to ranking[i]; both must keep the same order.
    QVector<qint64> points;
    for (const auto& r : ranking)
        points.append(r.rlpoints);
    const QStringList places = RankNumbering(points);
    QVector<QStringList> out;
    for (int i = 0; i < ranking.size(); ++i) {
        QStringList cells{places[i], QString::number(ranking[i].rlpoints)};
        if (withCount)
            cells << QString::number(ranking[i].teilnahmen);
        cells << ranking[i].Team;
        // Fills the row up to the grid's column count. With the count there are four cells, so 7
        // columns take three empty ones; without it there are three, so 5 columns take two.
        while (cells.size() < cols)
            cells << QString();
        out.append(cells);
    }
    return out;
}

}  // namespace

std::optional<QVector<QStringList>> TeamRankingWindow::rows()
{
    // A failed reading is passed on as no value, so that fillRows can tell it from a ranking
    // without entries.
    const auto ranking = loadTeamRanking(id_, source_);
    if (!ranking)
        return std::nullopt;
    // The 7 must match the number of columns in this window's Design, of which the last three have
    // no header and no width.
    return teamRows(*ranking, true, 7);
}

// ================================================================ frmEinzelrangliste

TournamentSingleRankingWindow::TournamentSingleRankingWindow(QWidget* parent)
    : RankingWindow({QStringLiteral("frmEinzelrangliste"),
                     QStringLiteral("txt_print_einzelrangliste"),
                     QStringLiteral("Einzelrangliste "),
                     {{QStringLiteral("Platz"), 600, kCentre},
                      {QStringLiteral("Punkte"), 800, kCentre},
                      {QStringLiteral("Spieler"), 2000},
                      {QStringLiteral("Team"), 2000},
                      {QStringLiteral("Runde"), 3000}},
                     true,
                     false},
                    parent),
      caption_(state().desk.DeskCaption)
{
}

QString TournamentSingleRankingWindow::readName() { return tournamentName(id_); }
// Works without the tournament id, unlike the rebuild steps of the other windows; the matching
// check in current takes none either.
bool TournamentSingleRankingWindow::rebuild() { return bringPlacingsInStep(); }
bool TournamentSingleRankingWindow::current() { return placingsAreInStep(); }
// The caption was copied from the desk state at construction, so it stays the same when the desk
// moves on to another node.
QString TournamentSingleRankingWindow::headerText() const { return caption_; }

// Adds the rows itself instead of going through rows(), because each name must be attached to its
// cell right after its row is added.
bool TournamentSingleRankingWindow::fillRows(FlexGrid* grid)
{
    const auto results = loadTournamentResults(id_);
    if (!results)
        return false;
    QVector<qint64> points;
    for (const auto& r : *results)
        points.append(r.rlpoints);
    const QStringList places = RankNumbering(points);
    // Fetched once before the loop, as it is the same for every row.
    const QString placeText = mod_language::text(QStringLiteral("txt_platz"), QStringLiteral(". Platz "));
    for (int i = 0; i < results->size(); ++i) {
        const TournamentResultRow& r = results->at(i);
        const ShownName name{{}, r.Nachname, r.Vorname, {}};
        // The last cell joins placing and round: placing 3 in "Finale" gives "3. Platz Finale"
        // with the designed text. Since row 0 is the header, dataRows() after this call is the
        // index of the row just added, so the name must be set before the next AddRow.
        grid->AddRow({places[i], QString::number(r.rlpoints), name.text(), r.Team,
                      QString::number(r.Platz) + placeText + r.Rundenbezeichnung});
        // The name by its parts, for the list and its printout.
        grid->setCellName(grid->dataRows(), 2, name);
    }
    return true;
}

// ================================================================ frmTeamrangliste

TournamentTeamRankingWindow::TournamentTeamRankingWindow(QWidget* parent)
    : RankingWindow({QStringLiteral("frmTeamrangliste"),
                     QStringLiteral("txt_print_teamrangliste"),
                     QStringLiteral("Teamrangliste "),
                     {{QStringLiteral("Platz"), 600, kCentre},
                      {QStringLiteral("Punkte"), 800, kCentre},
                      {QStringLiteral("Team"), 2000},
                      {QStringLiteral("Spieler"), 0},
                      {QStringLiteral("Runde"), 0}},
                     true,
                     false},
                    parent),
      caption_(state().desk.DeskCaption)
{
}

QString TournamentTeamRankingWindow::readName() { return tournamentName(id_); }
bool TournamentTeamRankingWindow::rebuild() { return rebuildTournamentTeamRanking(id_); }
bool TournamentTeamRankingWindow::current() { return tournamentTeamRankingIsCurrent(id_); }
QString TournamentTeamRankingWindow::headerText() const { return caption_; }

std::optional<QVector<QStringList>> TournamentTeamRankingWindow::rows()
{
    const auto ranking = loadTournamentTeamRanking(id_, source_);
    if (!ranking)
        return std::nullopt;
    // No count of entries is shown here, so the cells are place, points and team, and the 5
    // matches this window's Design.
    return teamRows(*ranking, false, 5);
}

}  // namespace kordavin::rankings

#include "moc_ranking_windows.cpp"
