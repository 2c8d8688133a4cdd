/*
 * Lists the games of orderedGameList in a grid with a print and a close button beside it. The
 * constructor builds the controls first and loads afterwards: the desk gives the scope and the
 * caption, and the tournament gives spielg_, which FillGrid needs to set its columns. FillGrid
 * ends in layOut, and resizeEvent runs layOut again, so a filled and a resized window are fitted
 * by the same rule. Print hands over the grid as it was last filled, without reading the games
 * anew.
 */
#include "playorder/frm_ko_games_list1.h"

#include "foundation/fitgrid.h"
#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "playorder/game_lists.h"
#include "playorder/window_support.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace kordavin::playorder {

namespace {

// The object name and the language key are separate because they can differ: the close button is
// named cmd_ende but looks up cmd_ende2. The designed text goes in as the starting value that
// GetButtonText may change. top is in twips.
QPushButton* listButton(QWidget* parent, const QString& name, const QString& key, const QString& designed, int top)
{
    QString text = designed;
    mod_language::GetButtonText(text, key);
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setGeometry(twipsRect(0, top, 1215, 375));
    return b;
}

}  // namespace

frmKOGamesList1::frmKOGamesList1(QWidget* parent) : KWindow(QStringLiteral("frmKOGamesList1"), parent)
{
    setWindowTitle(QStringLiteral("Spielplan"));
    resize(twipsToPx(12000), twipsToPx(9000));
    header_ = registration::headerLabel(this, QStringLiteral("header"), 480, 360, 9255);
    grid_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid_->move(twipsToPx(480), twipsToPx(1080));
    cmdPrint_ = listButton(this, QStringLiteral("cmd_print"), QStringLiteral("cmd_print"), QStringLiteral("Drucken"), 1080);
    cmdEnde_ = listButton(this, QStringLiteral("cmd_ende"), QStringLiteral("cmd_ende2"), QStringLiteral("Beenden"), 1560);
    label1_ = measuringLabel(this);
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { registration::closeWindow(this); });
    connect(grid_, &FlexGrid::cellClickedAt, this, [this](int, int) { grid_->clearSelectionRows(); });

    // ---- load
    scope_ = Scope::fromDesk();
    header_->setText(state().desk.DeskCaption);
    registration::placeBesideDesk(this);
    // Has to be read before FillGrid, which gives the round column 2000 twips or none depending on
    // it.
    spielg_ = readTournament(scope_.pokalanid).spielg;
    FillGrid();
}

void frmKOGamesList1::FillGrid()
{
    // The order must match the fields joined for each game below, and the player columns are
    // addressed as 1 and 2 further down. A width of 0 keeps a column's place without giving it
    // room: Schreiber still receives the referee.
    const QVector<Column> columns = {{QStringLiteral("Uhrzeit"), 1500, Qt::AlignHCenter | Qt::AlignTop},
                                     // names of 30 characters, also after "S: " or "V: "
                                     {QStringLiteral("Spieler 1"), kNameColumnTwips + 300, Qt::AlignLeft | Qt::AlignTop},
                                     {QStringLiteral("Spieler 2"), kNameColumnTwips + 300, Qt::AlignLeft | Qt::AlignTop},
                                     {QStringLiteral("Schreiber"), 0, Qt::AlignLeft | Qt::AlignTop},
                                     {QStringLiteral("Runde"), spielg_ ? 2000 : 0, Qt::AlignLeft | Qt::AlignTop},
                                     {QStringLiteral("x"), 0, Qt::AlignLeft | Qt::AlignTop}};
    const int w = layoutGrid(grid_, columns);
    QVector<int> designed;
    for (const Column& c : columns)
        designed << c.width;
    keepDesignedWidths(grid_, designed, {1, 2});  // the players give way
    mod_language::TranslateGridHeader(this, grid_);
    for (const ListedGame& g : orderedGameList(scope_)) {
        grid_->AddItem(QStringList{g.timeText, g.player1, g.player2, g.referee, g.round, QString()}.join(QLatin1Char('\t')));
        // dataRows() is the row just added, so this has to follow AddItem. Slot 0 goes to column
        // 1, slot 1 to column 2.
        for (int s = 0; s < 2; ++s)
            grid_->setCellNames(grid_->dataRows(), 1 + s, g.names[s], kSlotSeparator);
    }
    Module1::FitGridRows(grid_, label1_, 20, -1, -1, true, false);
    // A slot named after the game that feeds it takes two lines.
    const int grow = grid_->RowHeight(0) - 50;
    // Sums the growth of all rows, while GridVisibleHeight takes only that of the first 20. With a
    // header row of 300, grow is 250, which is what a row of 300 gains when it is set to 300 * 2 -
    // 50 = 550.
    int extra = 0;
    for (int r = 1; r <= grid_->dataRows(); ++r) {
        for (int c : {1, 2}) {
            if (grid_->TextMatrix(r, c).contains(QLatin1Char('\n'))) {
                grid_->setRowHeight(r, grid_->RowHeight(r) * 2 - 50);
                extra += grow;
                if (r <= 20)
                    state().GridVisibleHeight += grow;
            }
        }
    }
    // The rows grew after FitGridRows, so the grid's height is raised by the same amount before it
    // is clamped.
    grid_->setHeight(grid_->Height() + extra);
    clampGrid(grid_, w);
    grid_->clearSelectionRows();
    layOut();
}

// The list and its buttons beside it inside the window: where the room is
// short, the players' columns give way.
void frmKOGamesList1::layOut()
{
    fitListBesideButtons(this, grid_, {cmdPrint_, cmdEnde_}, 200);
}

// The constructor's own resize happens while the window is hidden, so Qt delivers its event only
// before the window is shown, when the grid and the buttons exist.
void frmKOGamesList1::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    layOut();
}

bool frmKOGamesList1::Print()
{
    return mod_printgrid::PrintGrid(grid_, 20, 25, 20, 20, header_->text(), QString(), 0, this);
}

}  // namespace kordavin::playorder

#include "moc_frm_ko_games_list1.cpp"
