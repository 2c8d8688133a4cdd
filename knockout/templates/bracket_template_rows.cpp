#include "bracket_template_rows.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <initializer_list>

namespace kordavin::brackets {

namespace {

// A first-round slot holds -1 (a bye until the draw writes a player over it);
// every other slot starts empty (0) and is filled through a link.
enum Side { Later = 0, Drawn = 1 };

// One template row as written in the tables below:
// game number, whether the draw fills its slots, where the winner and the
// loser go ("<sheet>-<game>-<slot>", "" = nowhere), and the final place the
// game gives its winner and its loser (0 = none).
struct Row {
    int game;
    Side side;
    const char* winner;
    const char* loser;
    int placeWinner;
    int placeLoser;
};

BracketTemplate fromRows(const char* table, std::initializer_list<Row> rows)
{
    BracketTemplate t;
    t.table = QString::fromLatin1(table);
    for (const Row& r : rows) {
        TemplateGame g;
        g.spielid = r.game;
        g.spielerid1 = g.spielerid2 = (r.side == Drawn) ? -1 : 0;
        g.winnerLink = QString::fromLatin1(r.winner);
        g.loserLink = QString::fromLatin1(r.loser);
        g.placeWinner = r.placeWinner;
        g.placeLoser = r.placeLoser;
        t.games.append(g);
    }
    return t;
}

// ---------------------------------------------------------------- single knock-out

// Sheet 1 of 16 places. In a round of more than 16 entrants the group sheets
// fill its first round instead of the draw. Placings give each block its best
// rank: the eight first-round losers are 9th, the quarter-final losers 5th,
// the semi-final losers 3rd.
BracketTemplate koSchema1()
{
    return fromRows("KOSchema1", {
        //  game  side   winner      loser      places (winner, loser)
        {   1, Drawn, "1-9-1",    "",         0,  9},
        {   2, Drawn, "1-9-2",    "",         0,  9},
        {   3, Drawn, "1-10-1",   "",         0,  9},
        {   4, Drawn, "1-10-2",   "",         0,  9},
        {   5, Drawn, "1-11-1",   "",         0,  9},
        {   6, Drawn, "1-11-2",   "",         0,  9},
        {   7, Drawn, "1-12-1",   "",         0,  9},
        {   8, Drawn, "1-12-2",   "",         0,  9},
        {   9, Later, "1-13-1",   "",         0,  5},
        {  10, Later, "1-13-2",   "",         0,  5},
        {  11, Later, "1-14-1",   "",         0,  5},
        {  12, Later, "1-14-2",   "",         0,  5},
        {  13, Later, "1-15-1",   "",         0,  3},
        {  14, Later, "1-15-2",   "",         0,  3},
        {  15, Later, "",         "",         1,  2},
    });
}

// A sheet of at most 8 entrants: only games 9 to 15, the draw fills 9 to 12.
BracketTemplate koSchema0()
{
    return fromRows("KOSchema0", {
        {   9, Drawn, "1-13-1",   "",         0,  5},
        {  10, Drawn, "1-13-2",   "",         0,  5},
        {  11, Drawn, "1-14-1",   "",         0,  5},
        {  12, Drawn, "1-14-2",   "",         0,  5},
        {  13, Later, "1-15-1",   "",         0,  3},
        {  14, Later, "1-15-2",   "",         0,  3},
        {  15, Later, "",         "",         1,  2},
    });
}

// The group sheets of a knock-out round of more than 16 entrants. Each holds
// one draw group of up to 16 and plays it down to its survivors: with 2 groups
// the first round (games 1-8), with 4 groups two rounds (1-12), with 8 groups
// three rounds (1-14). The survivors fill the first-round games of sheet 1
// listed here, two survivors to a game, in the order of the sheet's last
// games. The groups are spread over sheet 1 in the order of the first column
// of the 16-place pair table (1, 8, 5, 4, 2, 7, 6, 3), so that the top seeds,
// dealt to groups 1, 2, 3, ... in turn, meet as late as possible.
struct GroupSheet {
    int sheet;
    QVector<int> sheetOneGames;
};

const GroupSheet kGroupSheets[] = {
    // 2 groups: games 1-4 and 5-8 of sheet 1.
    {21, {1, 2, 3, 4}}, {22, {5, 6, 7, 8}},
    // 4 groups: the pairs of games 1-2, 3-4, 5-6, 7-8 take groups 1, 4, 2, 3.
    {41, {1, 2}}, {42, {5, 6}}, {43, {7, 8}}, {44, {3, 4}},
    // 8 groups: sheet-1 game k takes group 1, 8, 5, 4, 2, 7, 6, 3.
    {81, {1}}, {82, {5}}, {83, {8}}, {84, {4}}, {85, {3}}, {86, {7}}, {87, {6}}, {88, {2}},
};

BracketTemplate groupSheet(const GroupSheet& gs)
{
    // Rounds of a 16-place sheet: first and last game of each.
    static const std::array<std::pair<int, int>, 3> kRounds{{{1, 8}, {9, 12}, {13, 14}}};
    const int groups = 16 / (2 * int(gs.sheetOneGames.size()));  // 2, 4 or 8
    const int roundsPlayed = groups == 2 ? 1 : groups == 4 ? 2 : 3;
    const int field = 16 * groups;

    BracketTemplate t;
    t.table = QStringLiteral("KOSchema%1").arg(gs.sheet);
    for (int r = 0; r < roundsPlayed; ++r) {
        const auto [first, last] = kRounds[size_t(r)];
        const int loserPlace = (field >> (r + 1)) + 1;  // 17, 33 or 65 in the first round
        for (int game = first; game <= last; ++game) {
            const int index = game - first;  // 0-based within the round
            TemplateGame g;
            g.spielid = game;
            g.spielerid1 = g.spielerid2 = (r == 0) ? -1 : 0;
            if (r + 1 < roundsPlayed) {
                const int next = kRounds[size_t(r + 1)].first + index / 2;
                g.winnerLink = formatGameLink(gs.sheet, next, index % 2 + 1);
            } else {
                g.winnerLink = formatGameLink(1, gs.sheetOneGames[index / 2], index % 2 + 1);
            }
            g.placeLoser = loserPlace;
            t.games.append(g);
        }
    }
    return t;
}

// ---------------------------------------------------------------- double knock-out

// 16 places, one sheet, games 1 to 33. Winners' side 1-12, 21, 22, 27;
// losers' side 13-20, 23-26, 28, 29; final 30, place 7 game 31, place 5
// game 32, second final 33 (played only when slot 2 wins the final). A loser
// entering the losers' side takes slot 2 of the game beside which the sheet
// shows his loser-entry label. Losers of the games that feed a place game get
// the better place of that game at once, so that a player whose place game
// falls to a bye keeps it; the place game, read later, overrides it.
BracketTemplate dkoSchema1()
{
    return fromRows("DKOSchema1", {
        //  game  side   winner      loser      places (winner, loser)
        // first round
        {   1, Drawn, "1-9-1",    "1-13-1",   0,  0},
        {   2, Drawn, "1-9-2",    "1-13-2",   0,  0},
        {   3, Drawn, "1-10-1",   "1-14-1",   0,  0},
        {   4, Drawn, "1-10-2",   "1-14-2",   0,  0},
        {   5, Drawn, "1-11-1",   "1-15-1",   0,  0},
        {   6, Drawn, "1-11-2",   "1-15-2",   0,  0},
        {   7, Drawn, "1-12-1",   "1-16-1",   0,  0},
        {   8, Drawn, "1-12-2",   "1-16-2",   0,  0},
        // winners' round 2
        {   9, Later, "1-21-1",   "1-19-2",   0,  0},
        {  10, Later, "1-21-2",   "1-20-2",   0,  0},
        {  11, Later, "1-22-1",   "1-17-2",   0,  0},
        {  12, Later, "1-22-2",   "1-18-2",   0,  0},
        // losers' rounds 1 and 2
        {  13, Later, "1-17-1",   "",         0, 13},
        {  14, Later, "1-18-1",   "",         0, 13},
        {  15, Later, "1-19-1",   "",         0, 13},
        {  16, Later, "1-20-1",   "",         0, 13},
        {  17, Later, "1-23-1",   "",         0,  9},
        {  18, Later, "1-23-2",   "",         0,  9},
        {  19, Later, "1-24-1",   "",         0,  9},
        {  20, Later, "1-24-2",   "",         0,  9},
        // winners' round 3
        {  21, Later, "1-27-1",   "1-25-2",   0,  0},
        {  22, Later, "1-27-2",   "1-26-2",   0,  0},
        // losers' rounds 3 and 4
        {  23, Later, "1-25-1",   "1-31-1",   0,  7},
        {  24, Later, "1-26-1",   "1-31-2",   0,  7},
        {  25, Later, "1-28-1",   "1-32-1",   0,  5},
        {  26, Later, "1-28-2",   "1-32-2",   0,  5},
        // winners' final, losers' rounds 5 and 6
        {  27, Later, "1-30-1",   "1-29-2",   0,  0},
        {  28, Later, "1-29-1",   "",         0,  4},
        {  29, Later, "1-30-2",   "",         0,  3},
        // final, place 7, place 5, second final
        {  30, Later, "1-33-1",   "1-33-2",   1,  2},
        {  31, Later, "",         "",         7,  8},
        {  32, Later, "",         "",         5,  6},
        {  33, Later, "",         "",         1,  2},
    });
}

// An explicit group of at most 8 in double knock-out, shown in the 16-place
// window and played on 17 of its games. The draw fills games 1-4; the other
// games are those of the 16-place sheet whose loser-entry labels fit:
// winners' side 9, 10 and the winners' final 21, losers' side 15, 16, 19, 20,
// 24 and the losers' final 25, final 30, place 7 game 31 (losers of 15, 16),
// place 5 game 32 (losers of 19, 20) and second final 33.
BracketTemplate dkoSchema8()
{
    return fromRows("DKOSchema8", {
        //  game  side   winner      loser      places (winner, loser)
        {   1, Drawn, "1-9-1",    "1-16-1",   0,  0},
        {   2, Drawn, "1-9-2",    "1-16-2",   0,  0},
        {   3, Drawn, "1-10-1",   "1-15-1",   0,  0},
        {   4, Drawn, "1-10-2",   "1-15-2",   0,  0},
        {   9, Later, "1-21-1",   "1-19-2",   0,  0},
        {  10, Later, "1-21-2",   "1-20-2",   0,  0},
        {  15, Later, "1-19-1",   "1-31-1",   0,  7},
        {  16, Later, "1-20-1",   "1-31-2",   0,  7},
        {  19, Later, "1-24-1",   "1-32-1",   0,  5},
        {  20, Later, "1-24-2",   "1-32-2",   0,  5},
        {  21, Later, "1-30-1",   "1-25-2",   0,  0},
        {  24, Later, "1-25-1",   "",         0,  4},
        {  25, Later, "1-30-2",   "",         0,  3},
        {  30, Later, "1-33-1",   "1-33-2",   1,  2},
        {  31, Later, "",         "",         7,  8},
        {  32, Later, "",         "",         5,  6},
        {  33, Later, "",         "",         1,  2},
    });
}

// 32 places, sheet 21: the first round, games 1 to 16.
BracketTemplate dkoSchema21()
{
    return fromRows("DKOSchema21", {
        //  game  side   winner      loser      places (winner, loser)
    // first round: winners to sheet 20 games 17-24, losers to games 25-32
    {   1, Drawn, "20-17-1",  "20-25-1",  0,  0},
    {   2, Drawn, "20-17-2",  "20-25-2",  0,  0},
    {   3, Drawn, "20-18-1",  "20-26-1",  0,  0},
    {   4, Drawn, "20-18-2",  "20-26-2",  0,  0},
    {   5, Drawn, "20-19-1",  "20-27-1",  0,  0},
    {   6, Drawn, "20-19-2",  "20-27-2",  0,  0},
    {   7, Drawn, "20-20-1",  "20-28-1",  0,  0},
    {   8, Drawn, "20-20-2",  "20-28-2",  0,  0},
    {   9, Drawn, "20-21-1",  "20-29-1",  0,  0},
    {  10, Drawn, "20-21-2",  "20-29-2",  0,  0},
    {  11, Drawn, "20-22-1",  "20-30-1",  0,  0},
    {  12, Drawn, "20-22-2",  "20-30-2",  0,  0},
    {  13, Drawn, "20-23-1",  "20-31-1",  0,  0},
    {  14, Drawn, "20-23-2",  "20-31-2",  0,  0},
    {  15, Drawn, "20-24-1",  "20-32-1",  0,  0},
    {  16, Drawn, "20-24-2",  "20-32-2",  0,  0},
    });
}

// 32 places, sheet 20: everything after the first round, games 17 to 65.
BracketTemplate dkoSchema20()
{
    return fromRows("DKOSchema20", {
        //  game  side   winner      loser      places (winner, loser)
    // winners' round 2; losers enter games 37-44 in slot 2
    {  17, Later, "20-33-1",  "20-43-2",  0,  0},
    {  18, Later, "20-33-2",  "20-44-2",  0,  0},
    {  19, Later, "20-34-1",  "20-41-2",  0,  0},
    {  20, Later, "20-34-2",  "20-42-2",  0,  0},
    {  21, Later, "20-35-1",  "20-39-2",  0,  0},
    {  22, Later, "20-35-2",  "20-40-2",  0,  0},
    {  23, Later, "20-36-1",  "20-37-2",  0,  0},
    {  24, Later, "20-36-2",  "20-38-2",  0,  0},
    // losers' round 1 (losers of sheet 21)
    {  25, Later, "20-37-1",  "",         0, 25},
    {  26, Later, "20-38-1",  "",         0, 25},
    {  27, Later, "20-39-1",  "",         0, 25},
    {  28, Later, "20-40-1",  "",         0, 25},
    {  29, Later, "20-41-1",  "",         0, 25},
    {  30, Later, "20-42-1",  "",         0, 25},
    {  31, Later, "20-43-1",  "",         0, 25},
    {  32, Later, "20-44-1",  "",         0, 25},
    // winners' round 3; losers enter games 51-54 in slot 2
    {  33, Later, "20-45-1",  "20-53-2",  0,  0},
    {  34, Later, "20-45-2",  "20-54-2",  0,  0},
    {  35, Later, "20-46-1",  "20-51-2",  0,  0},
    {  36, Later, "20-46-2",  "20-52-2",  0,  0},
    // losers' round 2
    {  37, Later, "20-47-1",  "",         0, 17},
    {  38, Later, "20-47-2",  "",         0, 17},
    {  39, Later, "20-48-1",  "",         0, 17},
    {  40, Later, "20-48-2",  "",         0, 17},
    {  41, Later, "20-49-1",  "",         0, 17},
    {  42, Later, "20-49-2",  "",         0, 17},
    {  43, Later, "20-50-1",  "",         0, 17},
    {  44, Later, "20-50-2",  "",         0, 17},
    // winners' round 4; losers enter games 58 and 59 in slot 2
    {  45, Later, "20-55-1",  "20-58-2",  0,  0},
    {  46, Later, "20-55-2",  "20-59-2",  0,  0},
    // losers' round 3
    {  47, Later, "20-51-1",  "",         0, 13},
    {  48, Later, "20-52-1",  "",         0, 13},
    {  49, Later, "20-53-1",  "",         0, 13},
    {  50, Later, "20-54-1",  "",         0, 13},
    // losers' round 4
    {  51, Later, "20-56-1",  "",         0,  9},
    {  52, Later, "20-56-2",  "",         0,  9},
    {  53, Later, "20-57-1",  "",         0,  9},
    {  54, Later, "20-57-2",  "",         0,  9},
    // winners' final; its loser enters game 61
    {  55, Later, "20-62-1",  "20-61-2",  0,  0},
    // losers' rounds 5 to 8; losers of 56/57 play for place 7, of 58/59 for place 5
    {  56, Later, "20-58-1",  "20-63-1",  0,  7},
    {  57, Later, "20-59-1",  "20-63-2",  0,  7},
    {  58, Later, "20-60-1",  "20-64-1",  0,  5},
    {  59, Later, "20-60-2",  "20-64-2",  0,  5},
    {  60, Later, "20-61-1",  "",         0,  4},
    {  61, Later, "20-62-2",  "",         0,  3},
    // final (winners' side in slot 1, losers' side in slot 2), place 7, place 5, second final
    {  62, Later, "20-65-1",  "20-65-2",  1,  2},
    {  63, Later, "",         "",         7,  8},
    {  64, Later, "",         "",         5,  6},
    {  65, Later, "",         "",         1,  2},
    });
}

// 64 places, sheet 61 (winners' sheet): the winners' side, the losers'
// round 1, the final 126 and the second final 127.
BracketTemplate dkoSchema61()
{
    return fromRows("DKOSchema61", {
        //  game  side   winner      loser      places (winner, loser)
    // first round: winners to games 49-64, losers to the losers' round 33-48
    {   1, Drawn, "61-49-1",  "61-33-1",  0,  0},
    {   2, Drawn, "61-49-2",  "61-33-2",  0,  0},
    {   3, Drawn, "61-50-1",  "61-34-1",  0,  0},
    {   4, Drawn, "61-50-2",  "61-34-2",  0,  0},
    {   5, Drawn, "61-51-1",  "61-35-1",  0,  0},
    {   6, Drawn, "61-51-2",  "61-35-2",  0,  0},
    {   7, Drawn, "61-52-1",  "61-36-1",  0,  0},
    {   8, Drawn, "61-52-2",  "61-36-2",  0,  0},
    {   9, Drawn, "61-53-1",  "61-37-1",  0,  0},
    {  10, Drawn, "61-53-2",  "61-37-2",  0,  0},
    {  11, Drawn, "61-54-1",  "61-38-1",  0,  0},
    {  12, Drawn, "61-54-2",  "61-38-2",  0,  0},
    {  13, Drawn, "61-55-1",  "61-39-1",  0,  0},
    {  14, Drawn, "61-55-2",  "61-39-2",  0,  0},
    {  15, Drawn, "61-56-1",  "61-40-1",  0,  0},
    {  16, Drawn, "61-56-2",  "61-40-2",  0,  0},
    {  17, Drawn, "61-57-1",  "61-41-1",  0,  0},
    {  18, Drawn, "61-57-2",  "61-41-2",  0,  0},
    {  19, Drawn, "61-58-1",  "61-42-1",  0,  0},
    {  20, Drawn, "61-58-2",  "61-42-2",  0,  0},
    {  21, Drawn, "61-59-1",  "61-43-1",  0,  0},
    {  22, Drawn, "61-59-2",  "61-43-2",  0,  0},
    {  23, Drawn, "61-60-1",  "61-44-1",  0,  0},
    {  24, Drawn, "61-60-2",  "61-44-2",  0,  0},
    {  25, Drawn, "61-61-1",  "61-45-1",  0,  0},
    {  26, Drawn, "61-61-2",  "61-45-2",  0,  0},
    {  27, Drawn, "61-62-1",  "61-46-1",  0,  0},
    {  28, Drawn, "61-62-2",  "61-46-2",  0,  0},
    {  29, Drawn, "61-63-1",  "61-47-1",  0,  0},
    {  30, Drawn, "61-63-2",  "61-47-2",  0,  0},
    {  31, Drawn, "61-64-1",  "61-48-1",  0,  0},
    {  32, Drawn, "61-64-2",  "61-48-2",  0,  0},
    // losers' round 1: winners to the losers' sheet as its route labels show
    {  33, Later, "60-72-1",  "",         0, 49},
    {  34, Later, "60-71-1",  "",         0, 49},
    {  35, Later, "60-70-1",  "",         0, 49},
    {  36, Later, "60-69-1",  "",         0, 49},
    {  37, Later, "60-68-1",  "",         0, 49},
    {  38, Later, "60-67-1",  "",         0, 49},
    {  39, Later, "60-66-1",  "",         0, 49},
    {  40, Later, "60-65-1",  "",         0, 49},
    {  41, Later, "60-80-1",  "",         0, 49},
    {  42, Later, "60-79-1",  "",         0, 49},
    {  43, Later, "60-78-1",  "",         0, 49},
    {  44, Later, "60-77-1",  "",         0, 49},
    {  45, Later, "60-76-1",  "",         0, 49},
    {  46, Later, "60-75-1",  "",         0, 49},
    {  47, Later, "60-74-1",  "",         0, 49},
    {  48, Later, "60-73-1",  "",         0, 49},
    // winners' round 2: losers enter games 65-80 of sheet 60 in slot 2
    {  49, Later, "61-89-1",  "60-65-2",  0,  0},
    {  50, Later, "61-89-2",  "60-66-2",  0,  0},
    {  51, Later, "61-90-1",  "60-67-2",  0,  0},
    {  52, Later, "61-90-2",  "60-68-2",  0,  0},
    {  53, Later, "61-91-1",  "60-69-2",  0,  0},
    {  54, Later, "61-91-2",  "60-70-2",  0,  0},
    {  55, Later, "61-92-1",  "60-71-2",  0,  0},
    {  56, Later, "61-92-2",  "60-72-2",  0,  0},
    {  57, Later, "61-93-1",  "60-73-2",  0,  0},
    {  58, Later, "61-93-2",  "60-74-2",  0,  0},
    {  59, Later, "61-94-1",  "60-75-2",  0,  0},
    {  60, Later, "61-94-2",  "60-76-2",  0,  0},
    {  61, Later, "61-95-1",  "60-77-2",  0,  0},
    {  62, Later, "61-95-2",  "60-78-2",  0,  0},
    {  63, Later, "61-96-1",  "60-79-2",  0,  0},
    {  64, Later, "61-96-2",  "60-80-2",  0,  0},
    // winners' round 3: losers enter games 97-104 of sheet 60 in slot 2
    {  89, Later, "61-109-1", "60-97-2",  0,  0},
    {  90, Later, "61-109-2", "60-98-2",  0,  0},
    {  91, Later, "61-110-1", "60-99-2",  0,  0},
    {  92, Later, "61-110-2", "60-100-2", 0,  0},
    {  93, Later, "61-111-1", "60-101-2", 0,  0},
    {  94, Later, "61-111-2", "60-102-2", 0,  0},
    {  95, Later, "61-112-1", "60-103-2", 0,  0},
    {  96, Later, "61-112-2", "60-104-2", 0,  0},
    // winners' round 4
    { 109, Later, "61-119-1", "60-114-2", 0,  0},
    { 110, Later, "61-119-2", "60-113-2", 0,  0},
    { 111, Later, "61-120-1", "60-116-2", 0,  0},
    { 112, Later, "61-120-2", "60-115-2", 0,  0},
    // winners' round 5 and winners' final
    { 119, Later, "61-124-1", "60-121-2", 0,  0},
    { 120, Later, "61-124-2", "60-122-2", 0,  0},
    { 124, Later, "61-126-1", "60-125-2", 0,  0},
    // final (winners' side in slot 1, losers' side in slot 2) and second final
    { 126, Later, "61-127-1", "61-127-2", 1,  2},
    { 127, Later, "",         "",         1,  2},
    });
}

// 64 places, sheet 60 (losers' sheet): losers' rounds 2 to 10, place 7
// game 126 and place 5 game 127.
BracketTemplate dkoSchema60()
{
    return fromRows("DKOSchema60", {
        //  game  side   winner      loser      places (winner, loser)
    // losers' round 2: the pairs as the sheet draws them, the upper game into slot 1
    {  65, Later, "60-81-2",  "",         0, 33},
    {  66, Later, "60-81-1",  "",         0, 33},
    {  67, Later, "60-82-2",  "",         0, 33},
    {  68, Later, "60-82-1",  "",         0, 33},
    {  69, Later, "60-83-2",  "",         0, 33},
    {  70, Later, "60-83-1",  "",         0, 33},
    {  71, Later, "60-84-2",  "",         0, 33},
    {  72, Later, "60-84-1",  "",         0, 33},
    {  73, Later, "60-85-2",  "",         0, 33},
    {  74, Later, "60-85-1",  "",         0, 33},
    {  75, Later, "60-86-2",  "",         0, 33},
    {  76, Later, "60-86-1",  "",         0, 33},
    {  77, Later, "60-87-2",  "",         0, 33},
    {  78, Later, "60-87-1",  "",         0, 33},
    {  79, Later, "60-88-2",  "",         0, 33},
    {  80, Later, "60-88-1",  "",         0, 33},
    // losers' round 3: each winner straight on, beside the same row
    {  81, Later, "60-101-1", "",         0, 25},
    {  82, Later, "60-102-1", "",         0, 25},
    {  83, Later, "60-103-1", "",         0, 25},
    {  84, Later, "60-104-1", "",         0, 25},
    {  85, Later, "60-97-1",  "",         0, 25},
    {  86, Later, "60-98-1",  "",         0, 25},
    {  87, Later, "60-99-1",  "",         0, 25},
    {  88, Later, "60-100-1", "",         0, 25},
    // losers' round 4: losers of sheet 61 games 89-96 in slot 2
    {  97, Later, "60-105-2", "",         0, 17},
    {  98, Later, "60-105-1", "",         0, 17},
    {  99, Later, "60-106-2", "",         0, 17},
    { 100, Later, "60-106-1", "",         0, 17},
    { 101, Later, "60-107-2", "",         0, 17},
    { 102, Later, "60-107-1", "",         0, 17},
    { 103, Later, "60-108-2", "",         0, 17},
    { 104, Later, "60-108-1", "",         0, 17},
    // losers' round 5
    { 105, Later, "60-113-1", "",         0, 13},
    { 106, Later, "60-114-1", "",         0, 13},
    { 107, Later, "60-115-1", "",         0, 13},
    { 108, Later, "60-116-1", "",         0, 13},
    // losers' round 6: losers of 109-112 in slot 2
    { 113, Later, "60-117-2", "",         0,  9},
    { 114, Later, "60-117-1", "",         0,  9},
    { 115, Later, "60-118-2", "",         0,  9},
    { 116, Later, "60-118-1", "",         0,  9},
    // losers' rounds 7 to 10; losers of 117/118 play for place 7, of 121/122 for place 5
    { 117, Later, "60-122-1", "60-126-1", 0,  7},
    { 118, Later, "60-121-1", "60-126-2", 0,  7},
    { 121, Later, "60-123-1", "60-127-1", 0,  5},
    { 122, Later, "60-123-2", "60-127-2", 0,  5},
    { 123, Later, "60-125-1", "",         0,  4},
    { 125, Later, "61-126-2", "",         0,  3},
    // place 7 and place 5
    { 126, Later, "",         "",         7,  8},
    { 127, Later, "",         "",         5,  6},
    });
}

QVector<BracketTemplate> buildAll()
{
    QVector<BracketTemplate> all;
    all << koSchema0() << koSchema1();
    for (const GroupSheet& gs : kGroupSheets)
        all << groupSheet(gs);
    all << dkoSchema1() << dkoSchema8() << dkoSchema20() << dkoSchema21() << dkoSchema60()
        << dkoSchema61();
    return all;
}

QString sqlText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

}  // namespace

const QVector<BracketTemplate>& bracketTemplates()
{
    static const QVector<BracketTemplate> all = buildAll();
    return all;
}

const BracketTemplate* findBracketTemplate(const QString& table)
{
    for (const BracketTemplate& t : bracketTemplates())
        if (t.table == table)
            return &t;
    return nullptr;
}

QString bracketTemplateSql()
{
    QString out;
    out += QStringLiteral(
        "-- Bracket templates: the rows of every KOSchema and DKOSchema table.\n"
        "-- Written by gen_bracket_templates from knockout/templates/bracket_template_rows.cpp;\n"
        "-- change the tables there and write this file again, never by hand.\n");
    for (const BracketTemplate& t : bracketTemplates()) {
        out += QStringLiteral("\n-- %1: %2 games\n").arg(t.table).arg(t.games.size());
        for (const TemplateGame& g : t.games) {
            out += QStringLiteral(
                       "INSERT INTO %1 (Spielid, Spielerid1, Spielerid2, Spielid_Gewinner, "
                       "Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer) "
                       "VALUES (%2, %3, %4, %5, %6, %7, %8);\n")
                       .arg(t.table)
                       .arg(g.spielid)
                       .arg(g.spielerid1)
                       .arg(g.spielerid2)
                       .arg(sqlText(g.winnerLink), sqlText(g.loserLink))
                       .arg(g.placeWinner)
                       .arg(g.placeLoser);
        }
    }
    return out;
}

std::optional<GameLink> parseGameLink(const QString& text)
{
    static const QRegularExpression canonical(
        QStringLiteral("^([1-9][0-9]{0,4})-([1-9][0-9]{0,4})-([12])$"));
    const QRegularExpressionMatch m = canonical.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return GameLink{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

QString formatGameLink(int sheet, int game, int slot)
{
    return QStringLiteral("%1-%2-%3").arg(sheet).arg(game).arg(slot);
}

}  // namespace kordavin::brackets
