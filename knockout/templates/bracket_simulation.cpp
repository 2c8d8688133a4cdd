/*
 * Draws single and double knock-out rounds from templates, plays them with random results and
 * checks the outcome against the rules of the mode. A round is a flat list of games in which a
 * slot above 0 is an entrant, 0 a side not known yet and -1 a bye; links of the form
 * sheet-game-slot carry players onward. simulateRound needs a drawn board and reaches it only
 * through its driver, mixing bye sweeps and results until nothing can be played. MemoryRoundDriver
 * keeps such a board in memory.
 */
#include "bracket_simulation.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace kordavin::brackets {

namespace {

// 16-place pair table (games 1-8) with its continuation for a knock-out
// sheet of at most 8 entrants (games 9-12, positions 17-24).
constexpr int k16First[] = {1, 8, 5, 4, 2, 7, 6, 3, 17, 20, 18, 19};
// The two positions of a game add up to 17 in games 1-8 and to 41 in games 9-12. Low positions
// thus meet the high ones that stay empty in a small field: with 10 entrants in games 1-8,
// positions 1 to 6 have no opponent.
constexpr int k16Second[] = {16, 9, 12, 13, 15, 10, 11, 14, 24, 21, 23, 22};
// 8-place pair table of DKOSchema8 (games 1-4).
constexpr int k8First[] = {1, 4, 2, 3};
constexpr int k8Second[] = {8, 5, 7, 6};
// 32-place table (games 1-16); SECOND = 33 - FIRST.
constexpr int k32First[] = {1, 9, 5, 13, 3, 11, 7, 15, 2, 10, 6, 14, 4, 12, 8, 16};
// 64-place table (games 1-32); SECOND = 65 - FIRST.
constexpr int k64First[] = {1,  33, 17, 49, 9,  41, 25, 57, 5,  37, 21, 53, 13, 45, 29, 61,
                            3,  35, 19, 51, 11, 43, 27, 59, 7,  39, 23, 55, 15, 47, 31, 63};

// Game numbers may repeat on different sheets, so the key joins both: sheet 21, game 5 gives
// 2100005. Keys stay distinct as long as game numbers are below 100000.
qint64 gameKey(int sheet, int game) { return qint64(sheet) * 100000 + game; }

// A repeated pair of sheet and game overwrites the earlier row, which makes the index smaller than
// the board; simulateRound uses that difference to find duplicates.
QHash<qint64, int> indexOf(const RoundState& games)
{
    QHash<qint64, int> index;
    for (int i = 0; i < games.size(); ++i)
        index.insert(gameKey(games[i].sheet, games[i].spielid), i);
    return index;
}

// Splits a link at "-" the way the save and the link rewrite do.
bool splitLink(const QString& link, int* sheet, int* game, int* slot)
{
    // An empty link yields one part and is refused, which is how a game without a follow-up is
    // recognised. "21-5-2" yields sheet 21, game 5, slot 2.
    const QStringList parts = link.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    *sheet = parts[0].toInt(&ok1);
    *game = parts[1].toInt(&ok2);
    *slot = parts[2].toInt(&ok3);
    return ok1 && ok2 && ok3;
}

QString where(const GameState& g) { return QStringLiteral("%1-%2").arg(g.sheet).arg(g.spielid); }

// Copies a template into a round as sheet `sheet`.
bool copyTemplate(RoundState& out, const TemplateLookup& templates, const QString& table, int sheet,
                  QString* error)
{
    // The lookup answers with null for a missing table. Rows already in out stay there on failure,
    // so the callers return an empty round instead.
    const QVector<TemplateGame>* rows = templates(table);
    if (!rows) {
        if (error)
            *error = QStringLiteral("template %1 is missing").arg(table);
        return false;
    }
    for (const TemplateGame& t : *rows) {
        GameState g;
        g.sheet = sheet;
        g.spielid = t.spielid;
        g.player1 = t.spielerid1;
        g.player2 = t.spielerid2;
        g.winnerLink = t.winnerLink;
        g.loserLink = t.loserLink;
        g.placeWinner = t.placeWinner;
        g.placeLoser = t.placeLoser;
        out.append(g);
    }
    return true;
}

// Writes the entrants of one draw group into the first-round games of the
// sheet that starts at `from` in `out`.
bool placeGroup(RoundState& out, int from, const QVector<PositionPair>& pairs,
                const QHash<int, int>& entrantAt, QSet<int>& placed, QString* error)
{
    // Only rows from `from` on are indexed, since earlier sheets in out may hold the same game
    // numbers.
    QHash<int, int> gameIndex;
    for (int i = from; i < out.size(); ++i)
        gameIndex.insert(out[i].spielid, i);
    for (int k = 1; k < pairs.size(); ++k) {
        for (int slot = 1; slot <= 2; ++slot) {
            // A 0 marks a game without drawn positions. Where nobody was drawn to a position, the
            // slot keeps what the template put there.
            const int pos = slot == 1 ? pairs[k].first : pairs[k].second;
            if (pos == 0 || !entrantAt.contains(pos))
                continue;
            const int entrant = entrantAt.value(pos);
            if (!gameIndex.contains(k)) {
                if (error)
                    *error = QStringLiteral("position %1 opens game %2, which sheet %3 does not hold")
                                 .arg(pos)
                                 .arg(k)
                                 .arg(out[from].sheet);
                return false;
            }
            GameState& g = out[gameIndex.value(k)];
            (slot == 1 ? g.player1 : g.player2) = entrant;
            if (placed.contains(entrant)) {
                if (error)
                    *error = QStringLiteral("entrant %1 placed twice").arg(entrant);
                return false;
            }
            placed.insert(entrant);
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the draw

QVector<PositionPair> drawPairTable(Mode mode, int entrants)
{
    // Later blocks overwrite earlier ones, so the largest table has to come last: 40 entrants in
    // double knock-out end with the 64-place pairs in 1-32. Knock-out keeps the 16-place pairs at
    // any size, because larger fields are split into groups.
    QVector<PositionPair> t(33);
    for (int k = 1; k <= 12; ++k)
        t[k] = {k16First[k - 1], k16Second[k - 1]};
    if (mode == Mode::DoubleKnockOut && entrants > 16)
        for (int k = 1; k <= 16; ++k)
            t[k] = {k32First[k - 1], 33 - k32First[k - 1]};
    if (mode == Mode::DoubleKnockOut && entrants > 32)
        for (int k = 1; k <= 32; ++k)
            t[k] = {k64First[k - 1], 65 - k64First[k - 1]};
    return t;
}

QVector<PositionPair> groupDrawPairTable(Mode mode)
{
    if (mode == Mode::DoubleKnockOut) {
        QVector<PositionPair> t(5);
        for (int k = 1; k <= 4; ++k)
            t[k] = {k8First[k - 1], k8Second[k - 1]};
        return t;
    }
    QVector<PositionPair> t(13);
    for (int k = 1; k <= 12; ++k)
        t[k] = {k16First[k - 1], k16Second[k - 1]};
    return t;
}

// Double knock-out is always one draw. Knock-out rounds the number of 16-place sheets up to a
// power of two, at most 8: 33 entrants need 3 sheets and get 4, 65 need 5 and get 8.
int automaticGroupCount(Mode mode, int entrants)
{
    if (entrants <= 0)
        return 0;
    if (mode == Mode::DoubleKnockOut)
        return 1;
    const int index = (entrants + 15) / 16;
    if (index <= 1)
        return 1;
    if (index == 2)
        return 2;
    if (index <= 4)
        return 4;
    return 8;
}

// Up to 8 knock-out entrants start at position 17, which the pair table opens in games 9-12. Five
// entrants take 17 to 21, so 20 meets 21 in game 10 while 17, 18 and 19 have no opponent.
int firstDrawPosition(Mode mode, int entrants)
{
    return (mode == Mode::KnockOut && entrants <= 8) ? 17 : 1;
}

// A drawGroup of 0 marks a sheet that takes nobody from the draw; its slots are filled later along
// the links. Group sheets count up from the base plus 1: 2 groups give 21 and 22, 4 give 41 to 44.
QVector<PlannedSheet> sheetPlan(Mode mode, int entrants)
{
    const int groups = automaticGroupCount(mode, entrants);
    QVector<PlannedSheet> plan;
    if (groups == 0)
        return plan;
    if (mode == Mode::DoubleKnockOut) {
        if (entrants > 32)
            plan << PlannedSheet{60, QStringLiteral("DKOSchema60"), 0}
                 << PlannedSheet{61, QStringLiteral("DKOSchema61"), 1};
        else if (entrants > 16)
            plan << PlannedSheet{20, QStringLiteral("DKOSchema20"), 0}
                 << PlannedSheet{21, QStringLiteral("DKOSchema21"), 1};
        else
            plan << PlannedSheet{1, QStringLiteral("DKOSchema1"), 1};
        return plan;
    }
    if (groups == 1) {
        plan << PlannedSheet{1, entrants <= 8 ? QStringLiteral("KOSchema0") : QStringLiteral("KOSchema1"), 1};
        return plan;
    }
    plan << PlannedSheet{1, QStringLiteral("KOSchema1"), 0};
    const int base = groups == 2 ? 20 : groups == 4 ? 40 : 80;
    for (int g = 1; g <= groups; ++g)
        plan << PlannedSheet{base + g, QStringLiteral("KOSchema%1").arg(base + g), g};
    return plan;
}

// All or nothing: a failed step returns an empty round and sets error if one is given. Zero
// entrants give an empty round without an error, because neither the deal nor the plan has
// anything to do.
RoundState drawRound(Mode mode, int entrants, const TemplateLookup& templates, std::mt19937& rng,
                     QString* error)
{
    const int groups = automaticGroupCount(mode, entrants);
    const int start = firstDrawPosition(mode, entrants);
    QVector<int> ids(entrants);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), rng);

    // group -> (position -> entrant)
    QHash<int, QHash<int, int>> at;
    // Entrants are dealt to the groups in turn, so group sizes differ by at most one. With 20 in
    // two groups, k = 3 lands in group 1 at position 2 and k = 20 in group 2 at position 10.
    for (int k = 1; k <= entrants; ++k)
        at[(k - 1) % groups + 1].insert(start + (k - 1) / groups, ids[k - 1]);

    const QVector<PositionPair> pairs = drawPairTable(mode, entrants);
    RoundState out;
    QSet<int> placed;
    for (const PlannedSheet& ps : sheetPlan(mode, entrants)) {
        const int from = out.size();
        if (!copyTemplate(out, templates, ps.table, ps.sheet, error))
            return {};
        if (ps.drawGroup == 0) {
            // A -1 left here would count as a bye and let a sweep settle games whose players are
            // still to come; 0 makes them wait.
            for (int i = from; i < out.size(); ++i) {
                if (out[i].player1 == -1)
                    out[i].player1 = 0;
                if (out[i].player2 == -1)
                    out[i].player2 = 0;
            }
            continue;
        }
        if (!placeGroup(out, from, pairs, at.value(ps.drawGroup), placed, error))
            return {};
    }
    if (placed.size() != entrants) {
        if (error)
            *error = QStringLiteral("%1 of %2 entrants placed").arg(placed.size()).arg(entrants);
        return {};
    }
    return out;
}

// Draws one group's sheet on its own. The double knock-out pairs cover 8 positions, so a ninth
// entrant finds no place and the count at the end turns that into an error.
RoundState drawGroupSheet(Mode mode, int entrants, int sheet, const TemplateLookup& templates,
                          std::mt19937& rng, QString* error)
{
    QString table;
    int start = 1;
    if (mode == Mode::DoubleKnockOut) {
        table = QStringLiteral("DKOSchema8");
    } else if (entrants <= 8) {
        table = QStringLiteral("KOSchema0");
        start = 17;  // positions 1..n move up by 16
    } else {
        table = QStringLiteral("KOSchema1");
    }
    QVector<int> ids(entrants);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), rng);
    QHash<int, int> at;
    for (int k = 0; k < entrants; ++k)
        at.insert(start + k, ids[k]);

    RoundState out;
    if (!copyTemplate(out, templates, table, sheet, error))
        return {};
    // Every non-empty link names the sheet itself.
    for (GameState& g : out) {
        // Only the sheet part is replaced: on sheet 12, "1-5-2" becomes "12-5-2". If a link kept
        // another sheet's number, moveTo would find no such game in this round and drop the
        // player.
        for (QString* link : {&g.winnerLink, &g.loserLink}) {
            if (link->isEmpty())
                continue;
            const QStringList parts = link->split(QLatin1Char('-'));
            if (parts.size() == 3)
                *link = QStringLiteral("%1-%2-%3").arg(sheet).arg(parts[1], parts[2]);
        }
    }
    QSet<int> placed;
    if (!placeGroup(out, 0, groupDrawPairTable(mode), at, placed, error))
        return {};
    if (placed.size() != entrants) {
        if (error)
            *error = QStringLiteral("%1 of %2 entrants placed").arg(placed.size()).arg(entrants);
        return {};
    }
    return out;
}

// ---------------------------------------------------------------- playing it

MemoryRoundDriver::MemoryRoundDriver(Mode mode, RoundState games)
    : mode_(mode), games_(std::move(games)), index_(indexOf(games_))
{
}

// A link that is empty, malformed or leads to no game on the board moves nobody and reports
// nothing. Positions in index_ stay valid because none of the methods here adds or removes a game.
void MemoryRoundDriver::moveTo(const QString& link, int player)
{
    int sheet = 0, game = 0, slot = 0;
    if (!splitLink(link, &sheet, &game, &slot))
        return;
    const auto it = index_.constFind(gameKey(sheet, game));
    if (it == index_.constEnd())
        return;
    GameState& target = games_[it.value()];
    if (slot == 1)
        target.player1 = player;
    else if (slot == 2)
        target.player2 = player;
}

void MemoryRoundDriver::sweepByes(int sheet)
{
    // Read through const access: the board is shared with the states handed
    // out, and a sweep that finds no bye to move leaves it shared, uncopied.
    const RoundState& games = games_;
    // Going by ascending game number lets a bye travel on within one sweep when its link leads to
    // a higher game of the same sheet. Byes sent to another sheet wait for that sheet's own sweep.
    QVector<int> order;
    for (int i = 0; i < games.size(); ++i)
        if (games[i].sheet == sheet)
            order << i;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return games[a].spielid < games[b].spielid; });
    for (int i : order) {
        const GameState& seen = games_.at(i);
        if (seen.finished || (seen.player1 != -1 && seen.player2 != -1))
            continue;
        if (seen.player1 == 0 || seen.player2 == 0)
            continue;  // the other side is not known yet
        GameState& g = games_[i];
        // The side that is no bye wins. With two byes both values are -1, so a bye goes on along
        // the winner link too. The score stays as it was, and finalPlaces reaches its bye branches
        // only on equal scores.
        int winner = g.player1, loser = g.player2;
        if (g.player1 == -1)
            std::swap(winner, loser);
        g.finished = true;
        const QString winnerLink = g.winnerLink, loserLink = g.loserLink;
        moveTo(winnerLink, winner);
        if (mode_ == Mode::DoubleKnockOut)
            moveTo(loserLink, loser);
    }
}

// A result is written whether or not the game was finished before, and an unknown game is ignored.
// With equal scores winner and loser stay 0, so the linked slots are set to not known.
void MemoryRoundDriver::enterResult(int sheet, int spielid, int games1, int games2)
{
    const auto it = index_.constFind(gameKey(sheet, spielid));
    if (it == index_.constEnd())
        return;
    GameState& g = games_[it.value()];
    g.games1 = games1;
    g.games2 = games2;
    g.finished = true;
    int winner = 0, loser = 0;
    if (games1 > games2) {
        winner = g.player1;
        loser = g.player2;
    } else if (games2 > games1) {
        winner = g.player2;
        loser = g.player1;
    }
    const QString winnerLink = g.winnerLink, loserLink = g.loserLink;
    moveTo(winnerLink, winner);
    if (mode_ == Mode::DoubleKnockOut)
        moveTo(loserLink, loser);
}

// ---------------------------------------------------------------- final places

QMap<int, int> finalPlaces(const RoundState& games, PlacingForm form)
{
    // Maps entrant to place. A later game overwrites an earlier entry for the same entrant, so the
    // result could hang on the order of games; simulateRound tests for that.
    QMap<int, int> places;
    for (const GameState& g : games) {
        const bool real1 = g.player1 > 0, real2 = g.player2 > 0;
        // PlayedGames counts only games of two real players. ByeAware also gives the winner's
        // place to a player facing a bye: 5 against -1 at 0:0 places entrant 5.
        if (g.placeWinner > 0 && (form == PlacingForm::ByeAware || (real1 && real2))) {
            int winner = 0;
            if (g.games1 > g.games2)
                winner = g.player1;
            else if (g.games2 > g.games1)
                winner = g.player2;
            else if (form == PlacingForm::ByeAware && real1 && g.player2 == -1)
                winner = g.player1;
            else if (form == PlacingForm::ByeAware && real2 && g.player1 == -1)
                winner = g.player2;
            if (winner > 0)
                places[winner] = g.placeWinner;
        }
        if (g.placeLoser > 0 && real1 && real2 && g.games1 != g.games2)
            places[g.games1 < g.games2 ? g.player1 : g.player2] = g.placeLoser;
    }
    return places;
}

// Tells how many entrants share each place when the field is full. Knock-out with 16 gives places
// 1 and 2 once, 3 twice, 5 four times and 9 eight times. Double knock-out with 16 gives 1 to 8
// once each, then 9 and 13 four times each.
QMap<int, int> fullFieldPlaces(Mode mode, int fieldSize)
{
    QMap<int, int> m;
    if (mode == Mode::KnockOut) {
        m[1] = 1;
        for (int block = 1; block < fieldSize; block *= 2)
            m[block + 1] = block;
        return m;
    }
    for (int p = 1; p <= std::min(fieldSize, 8); ++p)
        m[p] = 1;
    for (int size = 16; size <= fieldSize; size *= 2) {
        m[size / 2 + 1] = size / 4;
        m[size / 2 + size / 4 + 1] = size / 4;
    }
    return m;
}

// Doubles from the smallest field of the mode until everybody fits: 20 entrants give 32, while 5
// give 8 in knock-out and 16 in double knock-out.
int fieldSizeFor(Mode mode, int entrants)
{
    int size = mode == Mode::KnockOut ? 8 : 16;
    while (size < entrants)
        size *= 2;
    return size;
}

// ---------------------------------------------------------------- the simulation

SimulationReport simulateRound(RoundDriver& driver, Mode mode, int entrants, int fieldSize,
                               std::mt19937& rng)
{
    SimulationReport rep;
    auto fail = [&](const QString& msg) {
        if (rep.errors.size() < 20)
            rep.errors << msg;
    };

    RoundState st = driver.state();
    // Built once and used for every later state, so the driver must hand out its games in an
    // unchanging order.
    const QHash<qint64, int> index = indexOf(st);
    if (index.size() != st.size())
        fail(QStringLiteral("a game number occurs twice on a sheet"));

    // The entrants on the board after the draw: 1..N, once each.
    {
        QMap<int, int> seen;
        for (const GameState& g : st)
            for (int p : {g.player1, g.player2})
                if (p > 0)
                    ++seen[p];
        for (int e = 1; e <= entrants; ++e)
            if (seen.value(e) != 1)
                fail(QStringLiteral("entrant %1 stands %2 times in the drawn round").arg(e).arg(seen.value(e)));
        if (seen.size() != entrants)
            fail(QStringLiteral("the drawn round holds %1 players, not %2").arg(seen.size()).arg(entrants));
    }

    QVector<int> sheets;
    for (const GameState& g : st)
        if (!sheets.contains(g.sheet))
            sheets << g.sheet;

    // A second final: the game that both links of one game lead into; it is
    // played only when slot 2 has won that game (the final).
    QHash<qint64, qint64> finalOf;
    for (const GameState& g : st) {
        int s1, g1, l1, s2, g2, l2;
        if (splitLink(g.winnerLink, &s1, &g1, &l1) && splitLink(g.loserLink, &s2, &g2, &l2) && s1 == s2
            && g1 == g2)
            finalOf.insert(gameKey(s1, g1), gameKey(g.sheet, g.spielid));
    }
    // True for every game that is no second final. A second final needs its final finished with
    // more games for slot 2: 3:1 leaves it unplayed, 1:3 calls for it.
    auto secondFinalNeeded = [&](const RoundState& s, const GameState& g) {
        const auto it = finalOf.constFind(gameKey(g.sheet, g.spielid));
        if (it == finalOf.constEnd())
            return true;
        const GameState& f = s[index.value(it.value())];
        return f.finished && f.games2 > f.games1;
    };
    auto playable = [&](const RoundState& s) {
        QVector<int> ready;
        for (int i = 0; i < s.size(); ++i) {
            const GameState& g = s[i];
            if (!g.finished && g.player1 > 0 && g.player2 > 0 && secondFinalNeeded(s, g))
                ready << i;
        }
        return ready;
    };

    // After every step: a filled slot never changes, and no entrant stands in
    // two open games.
    auto checkStep = [&](const RoundState& before, const RoundState& after, const QString& action) {
        if (after.size() != before.size()) {
            fail(QStringLiteral("%1 changed the number of games").arg(action));
            return;
        }
        // A step that changed nothing hands back the board it was given (the
        // same shared rows), which was checked when it came about: the drawn
        // board by the count of its entrants above, every later one here.
        if (after.constData() == before.constData())
            return;
        QHash<int, int> open;
        for (int i = 0; i < after.size(); ++i) {
            const GameState &b = before[i], &a = after[i];
            // Only a 0 may change. A slot with an entrant or a bye is fixed, so a second move into
            // it shows up as an error unless it brings the same value.
            if ((b.player1 != 0 && a.player1 != b.player1) || (b.player2 != 0 && a.player2 != b.player2))
                fail(QStringLiteral("%1 overwrote game %2: %3/%4 became %5/%6")
                         .arg(action, where(a))
                         .arg(b.player1)
                         .arg(b.player2)
                         .arg(a.player1)
                         .arg(a.player2));
            if (!a.finished)
                for (int p : {a.player1, a.player2})
                    if (p > 0 && ++open[p] == 2)
                        fail(QStringLiteral("after %1 entrant %2 stands in two open games").arg(action).arg(p));
        }
    };
    auto sameBoard = [](const RoundState& a, const RoundState& b) {
        for (int i = 0; i < a.size(); ++i)
            if (a[i].player1 != b[i].player1 || a[i].player2 != b[i].player2 || a[i].finished != b[i].finished)
                return false;
        return true;
    };
    // The random sheet order shows whether the outcome depends on which sheet is swept first. The
    // board is read again before each sheet, so a complaint names the sweep that caused it.
    auto sweepAll = [&] {
        QVector<int> order = sheets;
        std::shuffle(order.begin(), order.end(), rng);
        for (int sheet : order) {
            const RoundState before = driver.state();
            driver.sweepByes(sheet);
            checkStep(before, driver.state(), QStringLiteral("the bye sweep of sheet %1").arg(sheet));
        }
    };

    const int lossLimit = mode == Mode::KnockOut ? 1 : 2;
    QHash<int, int> losses;
    // Keeps a driver that never finishes from looping for ever: 33 games allow 148 steps. Leaving
    // the loop this way with games still playable is reported below.
    const int stepLimit = 4 * int(st.size()) + 16;
    for (int step = 0; step < stepLimit && rep.errors.size() < 20; ++step) {
        if (rng() % 2)
            sweepAll();
        st = driver.state();
        QVector<int> ready = playable(st);
        if (ready.isEmpty()) {
            // A bye can cross from sheet to sheet and, with the random order, need several passes
            // before a game opens. They end when one changes nothing, or after 7 with two sheets.
            for (int pass = 0; pass <= 2 * sheets.size() + 2; ++pass) {
                const RoundState before = driver.state();
                sweepAll();
                if (sameBoard(before, driver.state()))
                    break;
            }
            st = driver.state();
            ready = playable(st);
            if (ready.isEmpty())
                break;
        }
        const GameState g = st.at(ready[int(rng() % ready.size())]);
        // Games for place 3 and below are open to players who have used up their losses, so the
        // loss check leaves them out.
        const bool placeGame = g.placeWinner > 1;
        for (int p : {g.player1, g.player2})
            if (losses.value(p) >= lossLimit && !placeGame)
                fail(QStringLiteral("entrant %1 plays game %2 after %3 losses").arg(p).arg(where(g)).arg(losses.value(p)));
        const bool slotOneWins = rng() % 2;
        const int loserGames = int(rng() % 3);
        driver.enterResult(g.sheet, g.spielid, slotOneWins ? 3 : loserGames, slotOneWins ? loserGames : 3);
        const RoundState after = driver.state();
        checkStep(st, after, QStringLiteral("the result of game %1").arg(where(g)));
        if (!after[index.value(gameKey(g.sheet, g.spielid))].finished)
            fail(QStringLiteral("game %1 is not finished after its result").arg(where(g)));
        ++losses[slotOneWins ? g.player2 : g.player1];
        ++rep.gamesPlayed;
    }

    // The end: every game reached, nothing left open but an unneeded second final.
    st = driver.state();
    if (!playable(st).isEmpty())
        fail(QStringLiteral("the round did not come to an end"));
    // A game between two byes may stay unfinished, since nobody waits in it.
    for (const GameState& g : st) {
        if (g.player1 == 0 || g.player2 == 0)
            fail(QStringLiteral("game %1 never got both its sides (%2/%3)").arg(where(g)).arg(g.player1).arg(g.player2));
        else if (!g.finished && (g.player1 > 0 || g.player2 > 0) && secondFinalNeeded(st, g))
            fail(QStringLiteral("game %1 stays open (%2/%3)").arg(where(g)).arg(g.player1).arg(g.player2));
    }

    rep.places = finalPlaces(st, PlacingForm::ByeAware);
    // Agreement of both forms means that no entrant's place rests on a bye alone.
    if (finalPlaces(st, PlacingForm::PlayedGames) != rep.places)
        fail(QStringLiteral("the played-games placings differ from the final table's"));
    // The placings must not depend on the order of the sheets.
    RoundState bySheet = st;
    std::stable_sort(bySheet.begin(), bySheet.end(), [](const GameState& a, const GameState& b) {
        return a.sheet != b.sheet ? a.sheet > b.sheet : a.spielid < b.spielid;
    });
    if (finalPlaces(bySheet, PlacingForm::ByeAware) != rep.places)
        fail(QStringLiteral("the placings depend on the order of the sheets"));

    QMap<int, int> count;
    for (int e = 1; e <= entrants; ++e) {
        if (!rep.places.contains(e)) {
            fail(QStringLiteral("entrant %1 gets no place").arg(e));
            continue;
        }
        ++count[rep.places.value(e)];
    }
    if (rep.places.size() != entrants)
        fail(QStringLiteral("%1 places for %2 entrants").arg(rep.places.size()).arg(entrants));
    if (entrants >= 2 && (count.value(1) != 1 || count.value(2) != 1))
        fail(QStringLiteral("place 1 given %1 times, place 2 %2 times").arg(count.value(1)).arg(count.value(2)));
    const QMap<int, int> full = fullFieldPlaces(mode, fieldSize);
    // A smaller field may leave places out, but none may be given more often than in a full one. A
    // place the full field lacks counts as 0 there and fails at once.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > full.value(it.key()))
            fail(QStringLiteral("place %1 given %2 times, a full field has it %3 times")
                     .arg(it.key())
                     .arg(it.value())
                     .arg(full.value(it.key())));
    if (entrants == fieldSize && count != full)
        fail(QStringLiteral("a full field of %1 does not get the standard places").arg(fieldSize));

    // Losses: the winner lost at most once in double knock-out (never in
    // knock-out), everybody else went out on his last allowed loss.
    for (int e = 1; e <= entrants; ++e) {
        // For place 1 the most allowed is no loss in knock-out and one in double knock-out. The
        // others need at least the limit; more is accepted, as games for lower places add losses.
        const int l = losses.value(e);
        if (rep.places.value(e) == 1 ? l > lossLimit - 1 : l < lossLimit)
            fail(QStringLiteral("entrant %1 placed %2 with %3 losses").arg(e).arg(rep.places.value(e)).arg(l));
    }
    return rep;
}

}  // namespace kordavin::brackets
