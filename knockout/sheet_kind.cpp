#include "knockout/sheet_kind.h"

#include <array>

namespace kordavin::knockout {

namespace {

SheetKind make(SheetKindId id, const char* window, int first, int last, int sweepFirst, int sweepLast,
               int finalGame, int secondFinal, bool doubleKo)
{
    SheetKind k;
    k.id = id;
    k.window = QString::fromLatin1(window);
    k.firstGame = first;
    k.lastGame = last;
    k.sweepFirst = sweepFirst;
    k.sweepLast = sweepLast;
    k.finalGame = finalGame;
    k.secondFinalGame = secondFinal;
    k.followsLoserLink = doubleKo;
    k.placingsOnRefresh = doubleKo;
    k.showsCoinList = doubleKo;
    k.machinesByGroup = doubleKo;
    k.nextGames = doubleKo ? NextGamesScope::Sheet : NextGamesScope::Tournament;
    k.caption = doubleKo ? CaptionRule::GameNumber : CaptionRule::Ordinal;
    k.lateEntryLast = doubleKo ? 0 : 8;
    k.lockLineShowsSheet = !doubleKo;
    if (doubleKo) {
        // A double knock-out slip names the round and the game, calls the
        // referee so and has no line on the legs to win.
        k.slip.headerShowsSheet = false;
        k.slip.refereeLabel = QStringLiteral("Referee: ");
        k.slip.bestOfLine = false;
        k.roundStartButton = false;
    }
    return k;
}

// The 16-place double knock-out sheet takes late entries into its first
// round and lists the referees of its own sheet (it may be one of several
// group sheets of a round).
SheetKind doubleKo16(SheetKind k)
{
    k.lateEntryLast = 8;
    k.lateEntryAnyRound = true;
    k.refereesByGroup = true;
    return k;
}

// The two sheets of a 32- or 64-place round share one round: the next games
// come from both sheets, by planned start, and only where a player is known;
// game numbers are unique in the round, so no sheet is named after them.
SheetKind twoSheets(SheetKind k, int lateEntryLast)
{
    k.nextGames = NextGamesScope::Round;
    k.nextGamesKnownOnly = true;
    k.nextGamesBySchedule = true;
    k.gameNumbersShowSheet = false;
    k.slip.fileNameShowsSheet = true;
    k.lateEntryLast = lateEntryLast;
    return k;
}

// The first sheet of 32 places sends every player on to the second: it
// writes no placings and keeps no coin list.
SheetKind firstOf32(SheetKind k)
{
    k.placingsOnRefresh = false;
    k.showsCoinList = false;
    return k;
}

// The 64-place sheets mark each next game with its side and list other
// rounds' referees only when the own round lends its players too, without
// their sheets.
SheetKind of64(SheetKind k)
{
    k.winnersSheet = 61;
    k.otherRoundRowsShowSheet = false;
    k.otherRoundsOnlyWhenLending = true;
    return k;
}

// The winners' sheet of 64 places shows a side list only when it has rows.
SheetKind hidingEmptyLists(SheetKind k)
{
    k.hidesEmptySideLists = true;
    return k;
}

const std::array<SheetKind, 6>& kinds()
{
    // The losers' sheet of 64 places sweeps every game up to the match for
    // place 3; its last two games (places 7 and 5) take losers only.
    static const std::array<SheetKind, 6> table{
        make(SheetKindId::KnockOut16, "frmKORaster16", 1, 15, 1, 15, 15, 0, false),
        doubleKo16(make(SheetKindId::DoubleKO16, "frmDKORaster16_fs", 1, 33, 1, 32, 30, 33, true)),
        firstOf32(twoSheets(make(SheetKindId::DoubleKO32First, "frmDKORaster321_fs", 1, 16, 1, 16, 0, 0, true), 16)),
        twoSheets(make(SheetKindId::DoubleKO32Second, "frmDKORaster322_fs", 17, 65, 17, 44, 62, 65, true), 0),
        hidingEmptyLists(of64(
            twoSheets(make(SheetKindId::DoubleKO64Winners, "frmDKORaster641_fs", 1, 127, 1, 63, 126, 127, true), 32))),
        of64(twoSheets(make(SheetKindId::DoubleKO64Losers, "frmDKORaster642_fs", 65, 127, 65, 125, 0, 0, true), 0)),
    };
    return table;
}

}  // namespace

const SheetKind& sheetKind(SheetKindId id)
{
    for (const SheetKind& k : kinds())
        if (k.id == id)
            return k;
    return kinds()[0];
}

const SheetKind& sheetKindFor(const QString& modus, int gruppe)
{
    if (modus != QLatin1String("DKO"))
        return sheetKind(SheetKindId::KnockOut16);
    switch (gruppe) {
    case 21: return sheetKind(SheetKindId::DoubleKO32First);
    case 20: return sheetKind(SheetKindId::DoubleKO32Second);
    case 61: return sheetKind(SheetKindId::DoubleKO64Winners);
    case 60: return sheetKind(SheetKindId::DoubleKO64Losers);
    default: return sheetKind(SheetKindId::DoubleKO16);
    }
}

}  // namespace kordavin::knockout
