// What every double knock-out sheet adds to the bracket engine: the captions
// of its games (loser targets, final, place games, second final), the rule
// that shows the second final, the seed and loser-entry labels with the
// panel behind them, and the placings and coin list kept by its refresh.
// Each double knock-out window is one DkoSheet table plus its layout.
#pragma once

#include "knockout/engine.h"
#include "knockout/ko_layout.h"
#include "knockout/side_lists.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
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

struct LoserEntryLabel {
    qint32 game = 0;        // the game whose loser enters here
    int left = 0, top = 0;  // twips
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
    QVector<SeedLabel> seeds;       // slot 1 and slot 2 of each first-round game
    QVector<LoserEntryLabel> loserLabels;
    // The coin list (twips); the other parts stand where layout.window puts them.
    QPoint coinList{11220, 8340};
    int coinListBottom = 9700;      // the list stays above the bottom row of games
    // The main buttons stand in two rows (by object name).
    struct Button {
        const char* name;
        int left, top;
    };
    QVector<Button> buttons;
};

const DkoSheet& dkoSheet16();

// The caption of a game box: "Spiel 9" with the loser target " (V-19)",
// " (V-P7)" / " (V-P5)" when the loser plays for place 7 / 5; the final,
// the place games and the second final by their names.
QString gameCaption(const GameRow& game, const DkoSheet& sheet);

// The second final is shown unless its final shows no result or the slot-1
// player (from the winners' side) has more legs; results compare as numbers.
bool secondFinalShown(const QString& finalResult1, const QString& finalResult2);

// Captions, the second final's visibility and the final's "Finale 1" once a
// second final is due.
void applySheetCaptions(SheetView& view, const DkoSheet& sheet);

// The connector lines of a sheet (twips), from its games' links: every
// winner into the game it goes to, the first round's losers into the losers'
// side, the two finalists down into the final. A sheet holding fewer games
// (the group sheets of 8) draws only the lines between its own games.
QVector<QPolygon> sheetLines(const QVector<GameRow>& games, const DkoSheet& sheet);

// The seed labels' and loser-entry labels' texts.
QString loserEntryCaption(qint32 game);

// What the panel behind a loser-entry label shows: the two players of the
// game with their legs once it has a result; where a player is not known yet,
// the pair of the game whose winner takes that place.
struct LoserSource {
    QString name[2];
    QString legs[2];
    bool pair[2] = {false, false};  // the box shows a feeding pair (wide)
    bool found = false;             // the game exists on the sheet
};
LoserSource loserSource(const SheetRef& sheet, qint32 game);

// The refresh's placings: rebuilt (with the round's ranking points) while the
// round charges coin money, then the list of players whose coin money is open.
struct CoinState {
    ActionResult placings;  // ok with nothing to do when no coin money is charged
    QVector<knockout::CoinRow> rows;
};
CoinState refreshCoinMoney(const SheetRef& sheet, const RoundSettings& settings);

// "Einwurf <round>": the title of the printed coin list.
QString coinListTitle(const RoundSettings& settings);

// A text of the double knock-out windows (German fallback when none is stored).
QString dkoText(const QString& key);

}  // namespace kordavin::doubleko
