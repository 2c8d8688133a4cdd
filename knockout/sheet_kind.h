// What differs between the bracket sheets of the program, as data: which
// games a sheet holds, which of them the bye sweep settles, the final and the
// second final, whether losers move on, which side lists a sheet shows and
// how its boxes are captioned. The bracket engine reads these rows; each
// bracket window adds its layout, never a copy of the engine.
#pragma once

#include <QString>

namespace kordavin::knockout {

enum class SheetKindId {
    KnockOut16,      // frmKORaster16: one single knock-out sheet, games 1..15
    DoubleKO16,      // frmDKORaster16_fs: games 1..33 (also the group sheets of 8)
    DoubleKO32First, // frmDKORaster321_fs: sheet 21, games 1..16
    DoubleKO32Second,// frmDKORaster322_fs: sheet 20, games 17..65
    DoubleKO64Winners, // frmDKORaster641_fs: sheet 61
    DoubleKO64Losers,  // frmDKORaster642_fs: sheet 60
};

// How a game box is captioned: by the row's ordinal on the sheet ("Spiel  1"
// for the first row, whatever its number) or by its game number.
enum class CaptionRule { Ordinal, GameNumber };

// Which queued games the next-games list shows: those of the whole
// tournament, of the sheet alone, or of every sheet of the round.
enum class NextGamesScope { Tournament, Sheet, Round };

// The game slip that a sheet prints when a game is started from its dialog.
struct SlipForm {
    bool headerShowsSheet = true;  // "<round> / Raster <sheet> / Spiel <game>", else without the sheet
    QString refereeLabel = QStringLiteral("Schreiber: ");  // before the referee's name
    bool bestOfLine = true;        // the games and legs to win, in a last line
    // The proposed file name names the sheet before the game: the two sheets
    // of a round each hold a game of the same number (the winners' final and
    // the losers' game for place 7 are both game 126).
    bool fileNameShowsSheet = false;
};

struct SheetKind {
    SheetKindId id = SheetKindId::KnockOut16;
    QString window;           // the operating window's registered name
    int firstGame = 1;        // the game numbers the window can show
    int lastGame = 15;
    int sweepFirst = 1;       // the range of the bye sweep, both included
    int sweepLast = 15;
    int finalGame = 0;        // 0 = the sheet holds no final of its own
    int secondFinalGame = 0;  // 0 = none; played only when slot 2 won the final
    bool followsLoserLink = false;   // losers (and swept byes) move along Spielid_Verlierer
    bool placingsOnRefresh = false;  // while coin money is charged, the refresh makes the round keep its placings
    bool showsCoinList = false;
    bool machinesByGroup = false;    // spielgg with groups narrows the free machines to the sheet
    // Referee candidates (the side list and the dialog alike) narrowed to the
    // sheet's Gruppe; entrants of no group yet (late entries) belong to every sheet.
    bool refereesByGroup = false;
    NextGamesScope nextGames = NextGamesScope::Tournament;
    bool nextGamesKnownOnly = false;  // only games with at least one real player
    bool nextGamesBySchedule = false; // ordered by planned start before the play order
    int winnersSheet = 0;             // > 0: each next game is marked as of the winners' sheet (this
                                      //   Gruppe) or the losers' sheet (any other)
    // "Spiel 3/21": the sheet after a game number (of sheets above 1) in the
    // next games and the own round's referee rows; the rows of other rounds
    // that lend referees by their own rule.
    bool gameNumbersShowSheet = true;
    bool otherRoundRowsShowSheet = true;
    bool otherRoundsOnlyWhenLending = false;  // other rounds' referees only when the own round lends too
    bool hidesEmptySideLists = false;         // a free-machine or referee list without rows stays hidden
    CaptionRule caption = CaptionRule::Ordinal;
    int lateEntryLast = 0;           // the popup offers exchange / fill bye on games 1..this (0: none)
    bool lateEntryAnyRound = false;  // ... whatever the number of the round's entrants
    bool lockLineShowsSheet = true;  // the referee lock line names the sheet of the job
    SlipForm slip;
    // The dialog's button "Rundenbeg" sets the start to the round's planned
    // start; where this is off, the button does nothing.
    bool roundStartButton = true;
};

const SheetKind& sheetKind(SheetKindId id);

// The kind of a sheet of a round: by its mode ("KO" / "DKO") and the sheet
// number (Gruppe). A double knock-out sheet 1..20 of a round with explicit
// groups is a 16-place sheet.
const SheetKind& sheetKindFor(const QString& modus, int gruppe);

}  // namespace kordavin::knockout
