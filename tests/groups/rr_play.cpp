/*
 * Plays a round in a fixed order: read the settings, draw the groups, build the schedule, then
 * roll and save results group by group. Each step works on what the one before it stored, so the
 * first failure ends the run with its reason in the result, and ok turns true only at the end.
 */
#include "rr_play.h"

#include "foundation/seams.h"
#include "groups/group_data.h"

#include <random>

namespace kordavin::test {

RrPlayResult playRoundRobinRound(qint32 pokalanId, qint32 rundenId, std::uint32_t seed)
{
    using namespace groups;
    RrPlayResult out;
    const RoundKey round{pokalanId, rundenId};
    const RoundSettings settings = readRoundSettings(round);
    if (!settings.found) {
        out.failure = QStringLiteral("no such round");
        return out;
    }
    Random::setFixedSeed(seed);
    const DrawResult draw = groupDraw(round, settings.gruppen);
    // Cleared before the outcome is checked, so that a refused draw does not leave the fixed seed
    // set for later code.
    Random::setFixedSeed(std::nullopt);
    if (draw.outcome != DrawOutcome::Done) {
        out.failure = QStringLiteral("group draw refused (outcome %1)").arg(int(draw.outcome));
        return out;
    }
    out.placed = draw.placed;
    const ScheduleResult schedule = buildSchedule(round);
    if (!schedule.ok) {
        out.failure = QStringLiteral("schedule failed");
        return out;
    }

    // A generator separate from Random. The standard leaves the distributions' algorithm open, so
    // one seed may give other results under another standard library.
    std::mt19937 dice(seed);
    StandingsRules rules;
    rules.points = readPointRules();
    rules.dvdifp = settings.dvdifp;
    rules.dvdifg = settings.dvdifg;
    rules.dvwong = settings.dvwong;
    for (int g = 1; g <= settings.gruppen; ++g) {
        QVector<TypedResult> results;
        for (const Match& m : readMatches(round, g)) {
            // Best of five legs, one match in six drawn.
            TypedResult t{m.spielid, 0, 0};
            if (std::uniform_int_distribution<int>(0, 5)(dice) == 0) {
                t.games1 = t.games2 = std::uniform_int_distribution<int>(1, 2)(dice);
            } else {
                // The loser gets 0 to 2 legs: loser 1 with first true gives 3:1, with first false
                // 1:3.
                const int loser = std::uniform_int_distribution<int>(0, 2)(dice);
                const bool first = std::uniform_int_distribution<int>(0, 1)(dice) == 1;
                t.games1 = first ? 3 : loser;
                t.games2 = first ? loser : 3;
            }
            results.append(t);
        }
        // A failure here leaves the earlier groups saved and counted in matches.
        if (!saveGroupResults(round, g, results, rules, settings.rundenbezeichnung)) {
            out.failure = QStringLiteral("saving group %1 failed").arg(g);
            return out;
        }
        out.matches += int(results.size());
    }
    out.ok = true;
    return out;
}

}  // namespace kordavin::test
