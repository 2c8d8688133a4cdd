// The standing bracket simulation, run through the real draw: every field
// size is drawn into the database, checked slot by slot against the pair
// tables and then played to its end.
#include "test_draw_fixture.h"

#include "bracket_simulation.h"
#include "bracket_template_rows.h"

#include <QHash>
#include <QSet>

using namespace kordavin;
using namespace kordavin::brackets;

namespace kordavin::test {
namespace {

// playEverySize() makes a new round for each field size, draws it, reads it back with stored(),
// compares it with checkFirstRound() and then plays on from that same state. Errors are collected
// as text rather than asserted on the spot, so one run can report several sizes.
class DrawSimulation : public DrawFixture {
protected:
    RoundState stored(qint32 rid)
    {
        RoundState out;
        auto q = kdb::Db::query(QStringLiteral("select Gruppe, Spielid, Spielerid1, Spielerid2, Games1, Games2, Ende, "
                                               "Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, "
                                               "Tabelle_Verlierer from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? "
                                               "ORDER BY id"),
                                {pid, rid});
        while (q && q->next()) {
            GameState g;
            g.sheet = q->value(0).toInt();
            g.spielid = q->value(1).toInt();
            g.player1 = q->value(2).toInt();
            g.player2 = q->value(3).toInt();
            g.games1 = q->value(4).toInt();
            g.games2 = q->value(5).toInt();
            g.finished = q->value(6).toString() != kdb::kNoTime;
            g.winnerLink = q->value(7).toString();
            g.loserLink = q->value(8).toString();
            g.placeWinner = q->value(9).toInt();
            g.placeLoser = q->value(10).toInt();
            out.append(g);
        }
        return out;
    }

    // Every slot as the template gives it, except that each entrant stands
    // in the first-round slot that his position opens by the pair table, and
    // that the sheet without a draw group holds nobody instead of byes.
    // Returns what is wrong.
    QStringList checkFirstRound(Mode mode, int n, qint32 rid, const RoundState& games)
    {
        QStringList wrong;
        const auto at = positions(rid);
        const QVector<PositionPair> pairs = drawPairTable(mode, n);
        QHash<qint64, int> expected;  // (sheet, game, slot) -> entrant, -1 or 0
        // Packs three numbers into one: sheet 21, game 3, slot 1 becomes 2100031. Keys stay
        // distinct as long as game numbers are below 10000.
        auto key = [](int sheet, int game, int slot) { return qint64(sheet) * 100000 + game * 10 + slot; };
        for (const PlannedSheet& sheet : sheetPlan(mode, n)) {
            const BracketTemplate* t = findBracketTemplate(sheet.table);
            // Without the template there is nothing to compare with, so the check ends here with
            // this one message.
            if (!t)
                return {QStringLiteral("no template %1").arg(sheet.table)};
            for (const TemplateGame& g : t->games) {
                const int side[2] = {g.spielerid1, g.spielerid2};
                for (int s = 0; s < 2; ++s)
                    expected.insert(key(sheet.sheet, g.spielid, s),
                                    sheet.drawGroup == 0 && side[s] == -1 ? 0 : side[s]);
            }
            if (sheet.drawGroup == 0)
                continue;
            // A draw group without rows gives an empty map, and the template's values then stand
            // unchanged.
            const QMap<int, qint32> group = at.value(sheet.drawGroup);
            // Entry 0 of the pair table is skipped, because the index serves as the game number.
            // If pairs[3] were {5, 12} and position 5 held entrant 7, the first slot of game 3
            // would now expect 7. A position nobody holds keeps what the template put there.
            for (int k = 1; k < pairs.size(); ++k) {
                const int pos[2] = {pairs[k].first, pairs[k].second};
                for (int s = 0; s < 2; ++s)
                    if (group.contains(pos[s]))
                        expected.insert(key(sheet.sheet, k, s), group.value(pos[s]));
            }
        }
        // The loop below walks the stored games only, so a game that was never written shows up
        // just in this count.
        if (games.size() * 2 != expected.size())
            wrong << QStringLiteral("%1 games stored, %2 slots expected").arg(games.size()).arg(expected.size());
        QSet<int> seen;
        for (const GameState& g : games) {
            const int players[2] = {g.player1, g.player2};
            for (int s = 0; s < 2; ++s) {
                // -99 stands for a slot the plan does not know, so a surplus game is reported and
                // not taken for an empty one.
                const int want = expected.value(key(g.sheet, g.spielid, s), -99);
                if (players[s] != want)
                    wrong << QStringLiteral("%1-%2-%3 holds %4, expected %5")
                                 .arg(g.sheet)
                                 .arg(g.spielid)
                                 .arg(s + 1)
                                 .arg(players[s])
                                 .arg(want);
                // The ids run from 1 to n because the round was filled by entrants() with its
                // default start. The markers 0 and -1 may repeat, hence the test for > 0.
                if (players[s] > 0 && (seen.contains(players[s]) || players[s] > n))
                    wrong << QStringLiteral("entrant %1 twice or unknown").arg(players[s]);
                seen.insert(players[s]);
            }
        }
        // Both markers leave the set, so that its size is the number of different entrants placed.
        seen.remove(-1);
        seen.remove(0);
        if (seen.size() != n)
            wrong << QStringLiteral("%1 of %2 entrants placed").arg(seen.size()).arg(n);
        return wrong;
    }

    QStringList playEverySize(Mode mode, int largest)
    {
        QStringList failures;
        const QString name = mode == Mode::KnockOut ? QStringLiteral("KO") : QStringLiteral("DKO");
        // The limit is tested only between sizes. One size adds at most four messages, three from
        // the slot check and one from the play, so the list ends at eight at the most.
        for (int n = 2; n <= largest && failures.size() < 5; ++n) {
            const qint32 rid = round(name);
            entrants(rid, n);
            const knockout::DrawResult r = draw(rid);
            if (!r.ok) {
                failures << QStringLiteral("%1 %2: %3").arg(name).arg(n).arg(r.message);
                continue;
            }
            const RoundState games = stored(rid);
            for (const QString& w : checkFirstRound(mode, n, rid, games).mid(0, 3))
                failures << QStringLiteral("%1 %2: %3").arg(name).arg(n).arg(w);
            // The seed depends on n alone, so a size plays the same way whichever sizes ran before
            // it. Size 2 gets 15838.
            std::mt19937 rng(unsigned(n * 7919));
            MemoryRoundDriver driver(mode, games);
            const SimulationReport played = simulateRound(driver, mode, n, fieldSizeFor(mode, n), rng);
            if (!played.errors.isEmpty())
                failures << QStringLiteral("%1 %2 played: %3").arg(name).arg(n).arg(played.errors.join(QStringLiteral("; ")));
        }
        return failures;
    }
};

TEST_F(DrawSimulation, EveryKnockOutFieldIsDrawnAndPlaysOut)
{
    // SQLite then no longer waits for the disk after each write. That matters for the 127 rounds
    // drawn here, and a test database need not survive a crash.
    sql(QStringLiteral("PRAGMA synchronous = OFF"));
    const QStringList failures = playEverySize(Mode::KnockOut, 128);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(DrawSimulation, EveryDoubleKnockOutFieldIsDrawnAndPlaysOut)
{
    sql(QStringLiteral("PRAGMA synchronous = OFF"));
    // 64 is the largest double knock-out field tried here; the window test checks that 65 entrants
    // are refused.
    const QStringList failures = playEverySize(Mode::DoubleKnockOut, 64);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

}  // namespace
}  // namespace kordavin::test
