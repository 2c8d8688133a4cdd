/*
 * Sets up one round from the given options, draws it, plays it to the end with seeded random
 * results, then compares the stored outcome with the places worked out anew from the games.
 * playRound leads: it opens the database, creates the round, and either hands a round robin to
 * playRoundRobinMode or calls drawGames, Player::play, placingsToList and checkEnd in that order.
 * The state of the games lives in the database and is read again at each step; Player itself keeps
 * just the sheets, the losses and the last bye sweeps. Player and checkEnd write into the same
 * PlayRoundResult, and one entry in its problems turns a finished run into a failed one.
 */
#include "play_round.h"

#include "bracket_simulation.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "knockout/engine.h"
#include "knockout/side_lists.h"
#include "ko_fixture.h"
#include "results/placings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <random>

// Where the games of a round come from: the draw of the program once it
// exists, else the templates copied the draw's way by the test fixture.
#if __has_include("knockout/draw.h")
#include "knockout/draw.h"
// Settled at compile time by whether the header can be found; drawGames picks its branch by this
// macro.
#define KORDAVIN_PLAY_WITH_DRAW 1
#endif

namespace kordavin::playround {

using namespace kordavin::knockout;
using kdb::Db;

namespace {

bool drawGames(qint32 pokalanId, qint32 rundenId, quint32 seed, QString* error)
{
#ifdef KORDAVIN_PLAY_WITH_DRAW
    // The draw takes its random numbers from the program's own generator, not from Player's, so
    // the seed has to be set there too.
    Random::setFixedSeed(seed);
    const auto r = knockout::drawRound(pokalanId, rundenId);
    // Taken back before the result is looked at, so that a failed draw leaves no fixed seed behind
    // for later users of Random.
    Random::setFixedSeed(std::nullopt);
    if (!r.ok && error)
        *error = r.message;
    return r.ok;
#else
    return kotest::buildGames(pokalanId, rundenId, seed, error);
#endif
}

// A clock that starts at 10:00:00 and moves one minute a step, so that a
// run's times never fall on 00:00:00 (which reads as "not set").
class StepClock {
public:
    // The handler keeps the address of this object, so a StepClock must stay where it was built; a
    // copy would leave the handler reading the time of the first one.
    StepClock()
    {
        Clock::setNow([this] { return now_; });
    }
    // Must run before now_ is gone, since the handler reads it.
    ~StepClock() { Clock::setNow({}); }
    // play() ticks at the head of a step, so the first games begin at 10:01. Games started and
    // finished within one step carry the same time.
    void tick() { now_ = now_.addSecs(60); }

private:
    QDateTime now_{QDate(2026, 5, 1), QTime(10, 0, 0)};
};

// Answers every prompt on the terminal; nothing waits for a person.
class TerminalPrompts {
public:
    TerminalPrompts()
    {
        // A popup is answered with -1, the other kinds with 1. The text goes to standard error,
        // apart from the summary line that main prints on standard output.
        Prompt::setHandler([](const PromptRequest& r) -> QVariant {
            std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
            return r.kind == PromptRequest::Kind::Popup ? QVariant(-1) : QVariant(1);
        });
    }
    ~TerminalPrompts() { Prompt::setHandler({}); }
};

struct Sheet {
    // The key of the sheet: tournament, round and Gruppe.
    SheetRef ref;
    // Not owned: it points at what sheetKindFor returns by reference, which has to outlive the
    // Player.
    const SheetKind* kind = nullptr;
};

// Plays one round. It keeps references to the options and the result, so both must outlive it, and
// failures and counts show up in the caller's result at once.
class Player {
public:
    Player(const PlayRoundOptions& o, qint32 pokalanId, qint32 rundenId, PlayRoundResult& out)
        : o_(o), out_(out), rng_(o.seed)
    {
        // Read first, because the mode decides which kind each sheet gets.
        settings_ = loadRoundSettings(pokalanId, rundenId);
        if (auto r = Db::query("select distinct Gruppe from T_KOSchema where Pokalanid = ? and Rundenid = ? "
                               "order by Gruppe",
                               {pokalanId, rundenId}))
            while (r->next()) {
                const qint32 g = r->value(0).toInt();
                // Prepending turns the ascending query round: groups 1, 2, 3 are stored as 3, 2,
                // 1, the order sweepAll relies on. If the query fails the list stays empty and
                // play() reports a round without games.
                sheets_.prepend({{pokalanId, rundenId, g}, &sheetKindFor(settings_.modus, g)});
            }
        doubleKo_ = settings_.modus == QLatin1String("DKO");
    }

    // Each step sweeps byes, starts what is ready and finishes some of what runs. The round counts
    // as over after two steps in a row in which nothing was started and nothing was running; the
    // second of them sweeps harder.
    bool play()
    {
        if (sheets_.isEmpty())
            return fail(QStringLiteral("the round has no games"));
        // Guards against a round that never settles. With 8 entrants it allows 20 * 8 + 200 = 360
        // steps, and a step with running games finishes at least one.
        const int limit = 20 * o_.entrants + 200;
        bool idle = false;
        for (int step = 0; step < limit; ++step) {
            clock_.tick();
            // One pass will do while games flow. After an idle step three passes let a bye travel
            // between sheets that feed each other before the round is declared finished.
            if (!sweepAll(idle ? 3 : 1))
                return false;
            // A negative count means that fail() has already stored the message.
            const int started = startReadyGames();
            if (started < 0)
                return false;
            // Read after the starts, so a game begun in this step can also end in it.
            const QVector<GameRow> running = runningGames();
            if (running.isEmpty()) {
                if (started == 0 && idle)
                    return true;  // nothing left to do, even after sweeping again
                // If games were started yet none is running, the round is not idle and gets
                // another ordinary step.
                idle = started == 0;
                continue;
            }
            idle = false;
            // Finish one to all of the running games, in random order.
            QVector<GameRow> order = running;
            // The same seed repeats a run with the same standard library; std::shuffle may order
            // differently in another one.
            std::shuffle(order.begin(), order.end(), rng_);
            // With 5 games running this gives 1 to 5. The others keep their machines into the next
            // step, so starts also happen while machines are scarce.
            const int finish = 1 + int(rng_() % order.size());
            for (int i = 0; i < finish; ++i)
                if (!finishGame(order[i]))
                    return false;
        }
        return fail(QStringLiteral("the round did not come to an end"));
    }

    // Returns false so that bool methods can return it directly; startReadyGames ignores the value
    // and returns -1 itself.
    bool fail(const QString& why)
    {
        out_.message = why;
        return false;
    }

    const RoundSettings& settings() const { return settings_; }
    const QVector<Sheet>& sheets() const { return sheets_; }
    bool doubleKo() const { return doubleKo_; }

private:
    // Sweeps every sheet, the higher sheet numbers first: the group sheets
    // feed sheet 1, the first sheet of 32 places feeds the second, and the
    // two sheets of 64 places feed each other (hence further passes).
    bool sweepAll(int passes)
    {
        for (int pass = 0; pass < passes; ++pass) {
            // A sheet is swept again only when its games with a bye have
            // changed since its last sweep: sweeping settles them for good.
            QHash<qint32, QString> byes;
            // Builds one text per sheet from its bye games: game 3 with players 17 and -1 and game
            // 5 with -1 and -1 give "3:17,-1 5:-1,-1". The inner sort is there so that an
            // unchanged sheet yields the same text. When a player arrives in such a game, the text
            // changes and the sheet is swept again.
            if (auto r = Db::query("select Gruppe, group_concat(Spielid || ':' || Spielerid1 || ',' || Spielerid2, ' ') "
                                   "from (select Gruppe, Spielid, Spielerid1, Spielerid2 from T_KOSchema where "
                                   "Pokalanid = ? and Rundenid = ? and (Spielerid1 = -1 or Spielerid2 = -1) order by "
                                   "Gruppe, Spielid) group by Gruppe order by Gruppe",
                                   {settings_.pokalanId, settings_.rundenId}))
                while (r->next())
                    byes.insert(r->value(0).toInt(), r->value(1).toString());
            for (const Sheet& s : sheets_) {
                const auto it = byes.constFind(s.ref.gruppe);
                // A sheet without bye games has nothing to sweep. A sheet not yet swept gives an
                // empty value here, which cannot equal a text holding at least one game.
                if (it == byes.constEnd() || swept_.value(s.ref.gruppe) == it.value())
                    continue;
                const SweepResult r = sweepByes(s.ref, settings_, *s.kind);
                if (!r.ok)
                    return fail(QStringLiteral("the bye sweep of sheet %1 failed: %2").arg(s.ref.gruppe).arg(r.message));
                // Stores the text read before the sweep. If the sweep itself alters the bye games,
                // the next pass sees a different text and sweeps once more.
                swept_.insert(s.ref.gruppe, it.value());
            }
        }
        return true;
    }

    QVector<GameRow> runningGames() const { return readRunningGames(settings_.pokalanId, settings_.rundenId); }

    // The sheets that hold a game of the given kind.
    QSet<qint32> sheetsWith(const char* condition) const
    {
        // The condition is pasted into the statement as SQL, not bound, so pass a literal written
        // in the code. A failed query gives an empty set.
        QSet<qint32> out;
        if (auto r = Db::query(QStringLiteral("select distinct Gruppe from T_KOSchema where Pokalanid = ? and "
                                              "Rundenid = ? and %1 order by Gruppe")
                                   .arg(QLatin1String(condition)),
                               {settings_.pokalanId, settings_.rundenId}))
            while (r->next())
                out.insert(r->value(0).toInt());
        return out;
    }

    // Starts every Ready game on a free machine, with a referee from the
    // dialog's list when the round uses referees. Returns how many, -1 on failure.
    int startReadyGames()
    {
        // Works in two stages: first collect the ready games of all sheets, then start them in
        // random order until the machines run out.
        int started = 0;
        QVector<std::pair<const Sheet*, GameBox>> ready;
        // Spares the costlier reading of sheets that have no game to start. Requiring both ids
        // above 0 leaves out byes, which hold -1.
        const QSet<qint32> withReady =
            sheetsWith("Spielerid1 > 0 and Spielerid2 > 0 and Beginn = '00:00:00' and Ende = '00:00:00'");
        for (const Sheet& s : sheets_) {
            if (!withReady.contains(s.ref.gruppe))
                continue;
            if (settings_.referee || settings_.startgeld > 0) {
                // Locks matter: the boxes as the window shows them.
                const SheetView view = readSheetView(s.ref, settings_, *s.kind);
                for (const GameBox& b : view.boxes)
                    if (!b.hidden && b.state == GameBoxState::Ready && !b.locked)
                        ready.append({&s, b});
                continue;
            }
            // Without locks a game is ready when both its players are known
            // and it has not begun; a second final only when it is needed.
            bool secondFinal = false;
            // The second final may already have both players without being needed, so the first
            // final is asked.
            if (s.kind->secondFinalGame)
                if (const auto f = readGame({s.ref, s.kind->finalGame}))
                    secondFinal = secondFinalNeeded(*f);
            if (auto r = Db::query("select Spielid from T_KOSchema where Pokalanid = ? and Rundenid = ? and Gruppe = ? "
                                   "and Spielerid1 > 0 and Spielerid2 > 0 and Beginn = '00:00:00' and Ende = "
                                   "'00:00:00' order by Spielid",
                                   {s.ref.pokalanId, s.ref.rundenId, s.ref.gruppe}))
                while (r->next()) {
                    // Only the four key fields are filled. The code below uses nothing else of the
                    // box, so anything more it comes to need must be set here as well.
                    GameBox b;
                    b.game.pokalanId = s.ref.pokalanId;
                    b.game.rundenId = s.ref.rundenId;
                    b.game.gruppe = s.ref.gruppe;
                    b.game.spielid = r->value(0).toInt();
                    // For kinds without a second final the number is zero, so no real game is held
                    // back.
                    if (b.game.spielid != s.kind->secondFinalGame || secondFinal)
                        ready.append({&s, b});
                }
        }
        // Mixes the games across sheets, so that no sheet gets the machines first by its number.
        std::shuffle(ready.begin(), ready.end(), rng_);
        QVector<FreeMachineRow> free;
        bool freeRead = false;
        for (const auto& [sheet, box] : ready) {
            // One list serves the games of a step, and each start takes its machine out of it.
            // Where machines go by group, the list depends on the sheet and is read again for each
            // game.
            if (!freeRead || sheet->kind->machinesByGroup) {
                free = freeMachines(sheet->ref, settings_, *sheet->kind);
                freeRead = true;
            }
            // Games left over are not lost: they are still ready and are collected again in the
            // next step.
            if (free.isEmpty())
                break;
            if (settings_.referee) {
                // A referee chosen for an earlier game may stand in this one now.
                const SheetView now = readSheetView(sheet->ref, settings_, *sheet->kind);
                const GameBox* current = now.box(box.game.spielid);
                // Skipped before a machine is picked, so the machine stays in the list for the
                // next game.
                if (!current || current->state != GameBoxState::Ready)
                    continue;
            }
            const DialogOpen d = openGameDialog(box.game.ref(), settings_, 2, false);
            if (!d.ok) {
                fail(QStringLiteral("game %1 did not open: %2").arg(where(box.game), d.message));
                return -1;
            }
            // Starts from the dialog's own values and changes just the start time, the machine and
            // the referee, as a user would.
            GameEntry e = entryOf(d.model);
            e.beginn = Clock::timeText();
            const int pick = int(rng_() % free.size());
            const qint32 machine = free[pick].automatenid;
            free.removeAt(pick);
            // The entry wants a position in the dialog's list, which need not match the position
            // in the free list, hence the search by id.
            for (int i = 0; i < d.model.machines.size(); ++i)
                if (d.model.machines[i].id == machine)
                    e.machineIndex = i;
            // Entries with id 0 are no referees. The choice falls among the first three candidates
            // at most: with 5 candidates position 0 to 2, with 2 candidates 0 or 1. Without
            // candidates the dialog's choice stays.
            if (settings_.referee) {
                QVector<int> candidates;
                for (int i = 0; i < d.model.referees.size(); ++i)
                    if (d.model.referees[i].id != 0)
                        candidates << i;
                if (!candidates.isEmpty())
                    e.refereeIndex = candidates[int(rng_() % std::min<qsizetype>(3, candidates.size()))];
            }
            const SaveResult r = saveGame(d.model, e, settings_, *sheet->kind);
            if (!r.ok) {
                fail(QStringLiteral("starting game %1 failed: %2").arg(where(box.game), r.message));
                return -1;
            }
            ++started;
        }
        return started;
    }

    // Gives the game a random winner and saves it. Its sheet must be in sheets_, because the
    // sheet's kind goes to saveGame; games of this round meet that, as the list was built from the
    // same table.
    bool finishGame(const GameRow& g)
    {
        const Sheet* sheet = nullptr;
        for (const Sheet& s : sheets_)
            if (s.ref.gruppe == g.gruppe)
                sheet = &s;
        // Nobody plays on after his elimination (the place games excepted).
        const int lossLimit = doubleKo_ ? 2 : 1;
        // A placeWinner of 1 is the final itself, which still falls under the loss limit. The
        // losses are those before this game: in a double knock-out an entrant with one loss may
        // play, one with two is reported. Play goes on after a report.
        const bool placeGame = g.placeWinner > 1;
        for (const PlayerCopy* p : {&g.player1, &g.player2})
            if (!placeGame && losses_.value(p->spielerid) >= lossLimit)
                out_.problems << QStringLiteral("entrant %1 plays game %2 after %3 losses")
                                     .arg(p->spielerid)
                                     .arg(where(g))
                                     .arg(losses_.value(p->spielerid));
        const DialogOpen d = openGameDialog(g.ref(), settings_, 2, false);
        if (!d.ok)
            return fail(QStringLiteral("game %1 did not open: %2").arg(where(g), d.message));
        GameEntry e = entryOf(d.model);
        // At least 1, or the modulo below would divide by zero.
        const int legs = std::max(1, settings_.gewinnsaetze);
        const bool slotOneWins = rng_() % 2;
        // Below the winner's count, so there is no draw: with 3 legs to win, the loser gets 0, 1
        // or 2.
        const int loserLegs = int(rng_() % legs);
        e.result1 = QString::number(slotOneWins ? legs : loserLegs);
        e.result2 = QString::number(slotOneWins ? loserLegs : legs);
        e.ende = Clock::timeText();
        const SaveResult r = saveGame(d.model, e, settings_, *sheet->kind);
        if (!r.ok)
            return fail(QStringLiteral("saving game %1 failed: %2").arg(where(g), r.message));
        // Counted after the save, so a game that could not be saved adds neither a loss nor a
        // played game. Place games count here too.
        ++losses_[slotOneWins ? g.player2.spielerid : g.player1.spielerid];
        ++out_.played;
        return true;
    }

    static QString where(const GameRow& g) { return QStringLiteral("%1-%2").arg(g.gruppe).arg(g.spielid); }

    const PlayRoundOptions& o_;
    PlayRoundResult& out_;
    // One generator serves shuffles, machines, referees and results, so an extra draw anywhere
    // changes everything after it for the same seed.
    std::mt19937 rng_;
    // Lives as long as the Player, so the placings and the final checks in playRound also run on
    // the stepped time.
    StepClock clock_;
    RoundSettings settings_;
    QVector<Sheet> sheets_;
    bool doubleKo_ = false;
    // Losses by player id; an id not yet in it counts as 0.
    QHash<qint32, int> losses_;
    QHash<qint32, QString> swept_;  // the bye games of each sheet at its last sweep
};

// The checks at the end of a round.
void checkEnd(const Player& player, const PlayRoundOptions& o, const QVector<qint32>& entrants, PlayRoundResult& out)
{
    const RoundSettings& s = player.settings();
    const QVector<GameRow> games = readRoundGames(s.pokalanId, s.rundenId);

    // Every game reached its end, but a second final that was not needed.
    QSet<qint64> unneeded;
    // Sheet and game are packed into one key: sheet 2, game 31 becomes 200031. Keys stay distinct
    // while game numbers are below 100000.
    for (const Sheet& sh : player.sheets())
        if (sh.kind->secondFinalGame)
            for (const GameRow& f : games)
                if (f.gruppe == sh.ref.gruppe && f.spielid == sh.kind->finalGame && !secondFinalNeeded(f))
                    unneeded.insert(qint64(sh.ref.gruppe) * 100000 + sh.kind->secondFinalGame);
    for (const GameRow& g : games) {
        if (unneeded.contains(qint64(g.gruppe) * 100000 + g.spielid))
            continue;
        // An open game without a real player on either side is not reported, since nobody is
        // waiting in it.
        if (!g.ended() && (g.player1.isPlayer() || g.player2.isPlayer()))
            out.problems << QStringLiteral("game %1-%2 stays open (%3/%4)")
                                .arg(g.gruppe)
                                .arg(g.spielid)
                                .arg(g.player1.spielerid)
                                .arg(g.player2.spielerid);
    }

    // The places the games give, bye-aware, in the order the draw stored them.
    brackets::RoundState state;
    // Numbers the entrants from 1 in the order given. Ids outside that list become 9999, well
    // above the 128 entrants parseOptions allows, so strangers show up in the places.
    QHash<qint32, int> entrantNo;
    for (int i = 0; i < entrants.size(); ++i)
        entrantNo.insert(entrants[i], i + 1);
    for (const GameRow& g : games) {
        brackets::GameState b;
        b.sheet = g.gruppe;
        b.spielid = g.spielid;
        // Slots without a player keep their stored id, such as -1 for a bye, so that the placing
        // can tell byes apart.
        b.player1 = g.player1.isPlayer() ? entrantNo.value(g.player1.spielerid, 9999) : g.player1.spielerid;
        b.player2 = g.player2.isPlayer() ? entrantNo.value(g.player2.spielerid, 9999) : g.player2.spielerid;
        b.games1 = g.games1;
        b.games2 = g.games2;
        b.finished = g.ended();
        b.winnerLink = g.winnerLink;
        b.loserLink = g.loserLink;
        b.placeWinner = g.placeWinner;
        b.placeLoser = g.placeLoser;
        state.append(b);
    }
    const QMap<int, int> places = brackets::finalPlaces(state, brackets::PlacingForm::ByeAware);
    // Maps a place to the number of entrants who got it, since several may share one.
    QMap<int, int> count;
    for (int e = 1; e <= int(entrants.size()); ++e) {
        if (!places.contains(e))
            out.problems << QStringLiteral("entrant %1 gets no place").arg(e);
        else
            ++count[places.value(e)];
    }
    if (places.contains(9999))
        out.problems << QStringLiteral("a player who is no entrant got a place");
    // A single entrant has no second place, so the check starts at two.
    if (entrants.size() >= 2 && (count.value(1) != 1 || count.value(2) != 1))
        out.problems << QStringLiteral("places 1 and 2 are given %1 and %2 times").arg(count.value(1)).arg(count.value(2));
    const auto mode = player.doubleKo() ? brackets::Mode::DoubleKnockOut : brackets::Mode::KnockOut;
    const int field = brackets::fieldSizeFor(mode, o.entrants);
    // With fewer entrants than the field holds, byes shift the places, so the standard
    // distribution is compared only for a full one.
    if (o.entrants == field && count != brackets::fullFieldPlaces(mode, field))
        out.problems << QStringLiteral("the places of the full field are not the standard ones");

    // Nothing left busy.
    const qint64 busyMachines = Db::scalar("select count(*) from T_Automaten where Pokalanid = ? and frei = 0",
                                           {s.pokalanId}, -1)
                                    .toLongLong();
    // The fallback of -1 is not 0 either, so a count that could not be read is reported as well.
    if (busyMachines != 0)
        out.problems << QStringLiteral("%1 machines are still busy").arg(busyMachines);
    const qint64 busyPlayers = Db::scalar("select count(*) from T_Spieler where Pokalanid = ? and (playing <> 0 or "
                                          "refing <> 0)",
                                          {s.pokalanId}, -1)
                                   .toLongLong();
    if (busyPlayers != 0)
        out.problems << QStringLiteral("%1 players are still playing or refereeing").arg(busyPlayers);

    // The final table holds the places the games give, one row per entrant.
    QMap<int, int> written;
    // Keyed by entrant number, so a second row for the same entrant replaces the first and goes
    // unnoticed in the comparison; the row count below catches it.
    if (auto r = Db::query("select Spielerid, Platz from T_Tabelle where Pokalanid = ? and Rundenid = ? order by id",
                           {s.pokalanId, s.rundenId}))
        while (r->next())
            written.insert(entrantNo.value(r->value(0).toInt(), 9999), r->value(1).toInt());
    // Equal only if the same entrants appear with the same places, so missing entrants and
    // strangers are both noticed.
    if (written != places)
        out.problems << QStringLiteral("the final table differs from the places the games give");
    const qint64 rows = Db::scalar("select count(*) from T_Tabelle where Pokalanid = ? and Rundenid = ?",
                                   {s.pokalanId, s.rundenId}, -1)
                            .toLongLong();
    if (rows != entrants.size())
        out.problems << QStringLiteral("the final table holds %1 rows for %2 entrants").arg(rows).arg(entrants.size());
}

}  // namespace

std::optional<PlayRoundOptions> parseOptions(const QStringList& args, QString* error)
{
    PlayRoundOptions o;
    // Kept apart from the value, because 0 is a valid seed.
    bool haveSeed = false;
    // Stores the reason when the caller wants one; the nullopt it returns becomes the empty
    // result.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Handled before the check for a value, because this switch takes none and may stand last.
        if (a == QLatin1String("--referees")) {
            o.referees = true;
            continue;
        }
        if (!hasValue)
            return fail(QStringLiteral("missing value for %1").arg(a));
        // Takes the next argument whatever it looks like and moves past it. An option given twice
        // keeps its last value.
        const QString v = args[++i];
        bool ok = true;
        if (a == QLatin1String("--db"))
            o.db = v;
        else if (a == QLatin1String("--mode"))
            o.mode = v.toUpper();
        else if (a == QLatin1String("--entrants"))
            o.entrants = v.toInt(&ok);
        else if (a == QLatin1String("--seed")) {
            // toUInt refuses negative numbers, so "--seed -1" ends in the message about a number.
            o.seed = v.toUInt(&ok);
            haveSeed = ok;
        } else if (a == QLatin1String("--groups"))
            o.groups = v.toInt(&ok);
        else
            return fail(QStringLiteral("unknown option %1").arg(a));
        if (!ok)
            return fail(QStringLiteral("%1 needs a number, not \"%2\"").arg(a, v));
    }
    if (o.db.isEmpty())
        return fail(QStringLiteral("--db is missing"));
    if (o.mode != QLatin1String("KO") && o.mode != QLatin1String("DKO") && o.mode != QLatin1String("RR"))
        return fail(QStringLiteral("--mode must be KO, DKO or RR"));
    // Checked after the loop, because the limit depends on the mode and the options may come in
    // any order: 100 entrants pass for KO but not for DKO.
    const int capacity = o.mode == QLatin1String("DKO") ? 64 : 128;
    if (o.entrants < 1 || o.entrants > capacity)
        return fail(QStringLiteral("--entrants must lie between 1 and %1").arg(capacity));
    if (!haveSeed)
        return fail(QStringLiteral("--seed is missing"));
    if (o.groups < 0)
        return fail(QStringLiteral("--groups must not be negative"));
    return o;
}

QString summaryLine(const PlayRoundResult& r)
{
    return QStringLiteral("played: %1 games, %2 placed").arg(r.played).arg(r.placed);
}

PlayRoundResult playRound(const PlayRoundOptions& o)
{
    PlayRoundResult out;
    // Taken before the database is opened, so the figure printed at the end includes the set-up.
    const qint64 statements = Db::statementCount();
    // Filled only when this function opens the database itself. A caller who has one open keeps
    // its own prompt handler; otherwise the handler is removed on return.
    std::optional<TerminalPrompts> prompts;
    if (!o.db.isEmpty()) {
        prompts.emplace();
        Db::setDatabaseFile(QFileInfo(o.db).absoluteFilePath());
        if (!Db::open()) {
            out.message = QStringLiteral("the database %1 could not be opened: %2").arg(o.db, Db::lastError());
            return out;
        }
        // Cleared after the switch of database and before loading, so that texts cached from an
        // earlier one are not used.
        mod_language::clearCache();
        mod_language::LoadGlobalTexts();
    }

    // What the program's start-up sets: a double knock-out round takes 64
    // entrants, the others 128.
    if (state().FieldCapacity == 0)
        state().FieldCapacity = 64;

    kotest::RoundSpec spec;
    spec.modus = o.mode;
    spec.entrants = o.entrants;
    spec.seed = o.seed;
    spec.referee = o.referees;
    // Odd seeds switch this on, so a series of seeds covers both settings: with referees, seed 7
    // sets it and seed 8 does not.
    spec.refall = o.referees && o.seed % 2;
    spec.gruppen = o.groups;
    spec.dvdifp = o.mode == QLatin1String("RR") && o.seed % 2;
    spec.dvdifg = spec.dvdifp;
    // The games come later, from drawGames or from the round-robin player, so the fixture must not
    // create them as well.
    spec.buildGames = false;
    QString error;
    const kotest::KoRound round = kotest::createRound(spec, &error);
    if (round.pokalanId == 0) {
        out.message = QStringLiteral("the round could not be set up: %1").arg(error);
        return out;
    }
    // Set before anything is played, so that a knock-out run failing later still tells which round
    // to look at.
    out.pokalanId = round.pokalanId;
    out.rundenId = round.rundenId;
    if (o.mode == QLatin1String("RR"))
        return playRoundRobinMode(o, round.pokalanId, round.rundenId);

    if (!drawGames(round.pokalanId, round.rundenId, o.seed, &error)) {
        out.message = QStringLiteral("the draw failed: %1").arg(error);
        return out;
    }
    // Writes straight into out, so returning out after a failed play() carries the message, the
    // games played and the problems so far.
    Player player(o, round.pokalanId, round.rundenId, out);
    if (!player.play())
        return out;

    // The final placings with the ranking points, as the round's final table
    // writes them when it opens.
    const RoundSettings& s = player.settings();
    // Has to come before checkEnd, which reads the table written here.
    if (!results::placingsToList(s.pokalanId, s.rundenId)) {
        out.message = QStringLiteral("the final placings could not be written: %1").arg(Db::lastError());
        return out;
    }
    out.placed = int(Db::scalar("select count(*) from T_Tabelle where Pokalanid = ? and Rundenid = ?",
                                {s.pokalanId, s.rundenId}, 0)
                         .toLongLong());
    // The order of round.players decides the entrant numbers in the reported problems.
    checkEnd(player, o, round.players, out);
    if (qEnvironmentVariableIsSet("PLAY_ROUND_STATEMENTS"))
        std::fprintf(stderr, "statements: %lld\n", Db::statementCount() - statements);
    // Problems noted during play, such as an entrant playing on after elimination, count here
    // along with those of checkEnd.
    out.ok = out.problems.isEmpty();
    if (!out.ok)
        out.message = QStringLiteral("the round ended unsoundly");
    return out;
}

}  // namespace kordavin::playround
