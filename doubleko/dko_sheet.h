// What every double knock-out sheet adds to the bracket engine: the captions
// of its games (loser targets, final, place games, second final), the rule
// that shows the second final, the seed and loser-entry labels with the
// panel behind them, the fixed labels, the game information panel, the
// placing of the side lists, the switch to the other sheet of the round and
// the placings and coin list kept by its refresh. Each double knock-out
// window is one DkoSheet table plus its layout.
#pragma once

#include "foundation/fitcolumns.h"
#include "knockout/engine.h"
#include "knockout/ko_layout.h"
#include "knockout/side_lists.h"

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kordavin::doubleko {

using knockout::ActionResult;
using knockout::GameRow;
using knockout::RoundSettings;
using knockout::SheetRef;
using knockout::SheetView;

struct SeedLabel {
    QString caption;  // the draw position
    int left = 0, top = 0;  // twips
};

// Beside the slot into which a game of this or the other sheet sends a
// player: the label names that game; a click shows it in the loser-entry
// panel.
struct LoserEntryLabel {
    qint32 game = 0;        // the game whose loser (or winner) enters here
    int left = 0, top = 0;  // twips
    // Caption: the text of `key`, a blank and the game; without a key the
    // number alone.
    QString key = QStringLiteral("txt_verliererspiel");
    int width = 1470;
    QColor fore = Qt::black;
    QColor back = Qt::white;  // also the panel's colour when it shows this game
    bool bold = false;
    bool winnerEnters = false;  // the game's winner comes here (a losers' game of the other sheet)
    bool panelLeft = false;     // the panel opens left of the label, top edges level (else below it)
};

// A label of fixed text: a destination or route label, a heading. Its text
// is the stored text of `key` (the designed text where none is stored),
// followed by a blank and `number` when that is given.
struct SheetLabel {
    QString name;            // object name, as "lblSieger(0)"
    QString key;             // empty: the designed text
    QString designed;
    int number = 0;
    QRect place;             // twips
    QColor fore = Qt::black;
    QColor back{};           // invalid: no ground of its own
    bool bold = false;
    bool framed = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// How the boxes are captioned: "Spiel 9 (V-19)" with the loser's target,
// "Spiel 9" alone, or the number alone ("9", compact boxes). The final, the
// place games and the second final take their names in every style.
enum class CaptionStyle { LoserTargets, Plain, Number };

// The parts of the side column, top to bottom as a sheet lists them.
enum class SidePart { Referees, Clock, NextGames, FreeMachines, CoinList };
struct SideSlot {
    SidePart part = SidePart::Clock;
    int gapAfter = 0;  // twips between this part (when it shows) and the next
};

// Where the referee candidates stand: in the side column, or in a frame
// beside the open game dialog (shown only with it).
enum class RefereePlace { Column, LeftOfDialog, RightOfDialog };

// Where the coin list stands: at its own place, in the side column, or
// level with the clock with its print button beside its top right corner:
// right of the free machines (of their place in the side column while they
// are hidden) where the tournament manages machines or times, else at its
// own place; the next games then go below it where they would meet.
enum class CoinPlace { Fixed, Column, BesideFreeMachines };

// How a sheet's print version differs from its window.
struct PrintRules {
    // The plain print of a first round: "Spiel n" in every language, the
    // legs as stored (0 and 0 too), no connector lines and none of the
    // window's labels; the games in the middle of the page.
    bool plain = false;
    bool plannedStarts = true;     // "ca. 15:30" under a game not begun (time management)
    QVector<SheetLabel> labels;    // headings of the print version alone
    // The print version's own places (twips): its header, the time line and
    // the buttons "drucken" and "beenden" side by side.
    QRect header{240, 240, 10215, 435};
    QRect time{360, 9720, 3255, 255};
    Qt::Alignment timeAlign = Qt::AlignLeft | Qt::AlignVCenter;
    QPoint buttons{360, 10440};
    int buttonStep = 1440;
    int buttonWidth = 1335;
};

// One double knock-out sheet as a table.
struct DkoSheet {
    knockout::SheetKindId kind = knockout::SheetKindId::DoubleKO16;
    QString window;                 // "frmDKORaster16_fs"
    QString printWindow;            // "frmDKORaster16_print"
    knockout::SheetLayout layout;   // box origins and connector lines
    int designedWidth = 15360;      // twips of the designed client area
    int designedHeight = 10995;
    int firstRoundLast = 8;         // games up to this one send no loser target caption
    int finalGame = 30;
    int place7Game = 31;
    int place5Game = 32;
    int secondFinalGame = 33;
    CaptionStyle captions = CaptionStyle::LoserTargets;
    bool finalNumbered = true;      // the final reads "Finale 1" while the second final shows
    bool linesFromLinks = true;     // connectors drawn from the games' links (else layout.lines alone)
    QString headerKey;              // "txt_headerlabel_32_1": the header of every refresh; empty: the desk's caption
    QVector<SeedLabel> seeds;       // slot 1 and slot 2 of each first-round game
    bool seedsInNames = false;      // "(pos) name" in the boxes instead of labels beside them
    QVector<LoserEntryLabel> loserLabels;
    bool loserPanelMarksEntrant = false;  // the player who comes here is shown blue once the game has a result
    QVector<SheetLabel> labels;
    // The coin list (twips) where it stands at its own place; the other
    // parts stand where layout.window puts them.
    QPoint coinList{11220, 8340};
    int coinListBottom = 9700;      // the list stays above the bottom row of games
    CoinPlace coinPlace = CoinPlace::Fixed;
    int coinListRows = 5;           // entrants the coin list shows before it scrolls
    int coinPrintGap = 0;           // twips between the print button and the list below it
    int coinNameWidth = 2000;       // twips of the coin list's name column
    bool coinListHidesNextGames = false;  // in the column the coin list takes the next games' place
    // The side column from its top left corner (twips).
    QPoint sideColumnAt{120, 600};
    QVector<SideSlot> sideColumn{{SidePart::Referees, 100}, {SidePart::Clock, 0},
                                 {SidePart::NextGames, 100}, {SidePart::FreeMachines, 0}};
    RefereePlace referees = RefereePlace::Column;
    bool refereeButton = true;      // the sheet shows machines or referees in its boxes
    bool refreshOnCancel = false;   // cancelling the dialog redraws the sheet
    // The other sheet of the round (none: no switch button).
    knockout::SheetSwitch switchTo;
    // The main buttons stand where the table says (by object name).
    struct Button {
        const char* name;
        int left, top;
    };
    QVector<Button> buttons;
    PrintRules print;
};

const DkoSheet& dkoSheet16();

// The caption of a game box: "Spiel 9" with the loser target " (V-19)",
// " (V-P7)" / " (V-P5)" when the loser plays for place 7 / 5; the final,
// the place games and the second final by their names; by the sheet's style.
QString gameCaption(const GameRow& game, const DkoSheet& sheet);

// The second final is shown unless its final shows no result or the slot-1
// player (from the winners' side) has more legs; results compare as numbers.
bool secondFinalShown(const QString& finalResult1, const QString& finalResult2);

// Captions, the second final's visibility, the final's "Finale 1" once a
// second final is due (where the sheet numbers it) and the draw positions in
// the names (where the sheet puts them there).
void applySheetCaptions(SheetView& view, const DkoSheet& sheet);

// The connector lines of a sheet (twips), from its games' links: every
// winner into the game it goes to, the first round's losers into the losers'
// side, the two finalists down into the final. A sheet holding fewer games
// (the group sheets of 8) draws only the lines between its own games.
QVector<QPolygon> sheetLines(const QVector<GameRow>& games, const DkoSheet& sheet);

// The pieces of those lines, for a sheet that draws its lines as a fixed
// table (twips): from the middle of box `from` to box `to` (level - upright -
// level side by side, else from the side down or up to the other box), and a
// finalist's way down to the final.
QPolygon joinBoxes(const QVector<knockout::BoxPlace>& boxes, int from, int to);
QPolygon intoFinal(const knockout::BoxPlace& finalist, const knockout::BoxPlace& finalBox);

// The loser-entry labels' texts.
QString loserEntryCaption(qint32 game);
QString loserEntryCaption(const LoserEntryLabel& label);
// The text of a fixed label.
QString sheetLabelText(const SheetLabel& label);

// What the panel behind a loser-entry label shows: the two players of the
// game with their legs once it has a result; where a player is not known yet,
// the pair of the game whose winner takes that place (those of the pair it
// has: a place not filled yet is left out). The game is looked for
// on the sheet first, then on the round's other sheets.
struct LoserSource {
    QVector<ShownName> players[2];  // the player of each place, or the pair of its feeding game
    QString name[2];                // the same as text, the pair joined by kPairSeparator
    QString legs[2];
    bool pair[2] = {false, false};  // the box shows a feeding pair (wide)
    bool found = false;             // the game exists in the round
    int leader = 0;                 // 1 or 2: more legs (as numbers); 0 none
};
inline const QString kPairSeparator = QStringLiteral(" / ");
LoserSource loserSource(const SheetRef& sheet, qint32 game);

// What the game information panel shows of a game of the sheet: the two
// players and their legs, then the machine, the referee and the running or
// played time, each where the game has it.
struct GameInfo {
    bool found = false;
    QString caption;       // "Infos Spiel 9"
    QString name[2];
    QString legs[2];
    QStringList lines;     // up to three further lines
};
GameInfo gameInfo(const SheetRef& sheet, qint32 game, const QString& now);

// The refresh's placings: while the round charges coin money, a sheet that
// keeps placings makes the round keep them from now on (written once, with
// the round's ranking points; afterwards they follow every save), then the
// list of players whose coin money is open where the sheet shows it.
struct CoinState {
    ActionResult placings;  // ok with nothing to do when no coin money is charged
    QVector<knockout::CoinRow> rows;
};
CoinState refreshCoinMoney(const SheetRef& sheet, const RoundSettings& settings,
                           const knockout::SheetKind& kind = knockout::sheetKind(knockout::SheetKindId::DoubleKO16));

// "Einwurf - <tournament> / <round>", read afresh: the title of the printed
// coin list, which names the event as the round's other printouts do.
QString coinListTitle(const SheetRef& sheet);

// "<header text>    <Pokalanbezeichnung> / <Rundenbezeichnung>", read afresh.
QString sheetHeader(const SheetRef& sheet, const QString& key);

// A text of the double knock-out windows (German fallback when none is stored).
QString dkoText(const QString& key);

}  // namespace kordavin::doubleko
