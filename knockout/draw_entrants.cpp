/*
 * Prepares and carries out the draw in memory: spread positions for club and team members, the
 * group count, then the placement. Spread positions are written into setzung, so
 * applySpreadPositions has to run before placeEntrants, which then treats those entrants like
 * seeds and deals them out in order; only entrants still at kNoSeed are left to chance.
 */
#include "draw_entrants.h"

#include "bracket_simulation.h"

#include "foundation/german_collation.h"

#include <QSet>

#include <algorithm>

namespace kordavin::knockout {

QVector<int> spreadTable(int entrants)
{
    static const int kShort[] = {1, 2, 3, 4, 5, 6, 7, 8, 14, 13, 15, 16, 10, 9, 11, 12};
    static const int kLongTail[] = {17, 20, 19, 18, 29, 32, 31, 30, 25, 28, 27, 26, 21, 24, 23, 22};
    QVector<int> t(33, 0);
    if (entrants <= 16) {
        for (int i = 1; i <= 16; ++i)
            t[i] = kShort[i - 1];
        return t;
    }
    for (int i = 1; i <= 16; ++i) {
        t[i] = i;
        t[16 + i] = kLongTail[i - 1];
    }
    return t;
}

// An entrant with both a seed and a club counts once. With 10 entrants the ninth counted one, if
// unseeded, gets 14 from the short table; with 20 entrants the eighteenth gets 20 from the long
// one.
void applySpreadPositions(QVector<Entrant>& list, int entrants)
{
    const QVector<int> table = spreadTable(entrants);
    int counter = 0;
    for (Entrant& e : list) {
        const bool clubOrTeam = e.vereinsid != 0 || e.teamid != 0;
        if (clubOrTeam)
            ++counter;
        if (e.setzung != kNoSeed && !clubOrTeam)
            ++counter;
        if (counter > 32)
            counter = 1;
        if (e.setzung == kNoSeed && clubOrTeam)
            e.setzung = table.value(counter);
    }
}

int drawGroupCount(bool doubleKnockOut, int entrants, int groupSetting, bool* explicitGroups)
{
    if (explicitGroups)
        *explicitGroups = groupSetting != 0;
    if (groupSetting != 0)
        return groupSetting;
    return brackets::automaticGroupCount(doubleKnockOut ? brackets::Mode::DoubleKnockOut : brackets::Mode::KnockOut,
                                         entrants);
}

namespace {

// Seeds first by Setzung; equal seeds by name (German order), then player id.
bool seedBefore(const Entrant& a, const Entrant& b)
{
    if (a.setzung != b.setzung)
        return a.setzung < b.setzung;
    if (const int c = germanCompare(a.nachname, b.nachname))
        return c < 0;
    if (const int c = germanCompare(a.vorname, b.vorname))
        return c < 0;
    return a.spielerid < b.spielerid;
}

}  // namespace

QVector<DrawPosition> placeEntrants(const QVector<Entrant>& list, int groups, int start,
                                    const CandidatePick& pick, const std::function<void()>& placed)
{
    QVector<DrawPosition> out;
    if (groups <= 0 || list.isEmpty())
        return out;
    out.reserve(list.size());
    QVector<int> members(groups + 1, 0);
    QVector<QVector<qint32>> teams(groups + 1);
    auto place = [&](int group, int pos, const Entrant& e) {
        out.append(DrawPosition{group, pos, e});
        ++members[group];
        teams[group].append(e.teamid);
        if (placed)
            placed();
    };

    QVector<Entrant> seeded;
    QVector<Entrant> open;
    for (const Entrant& e : list)
        (e.setzung != kNoSeed ? seeded : open).append(e);
    std::stable_sort(seeded.begin(), seeded.end(), seedBefore);
    int seedGroup = 0;
    int seedPos = start;
    for (const Entrant& e : std::as_const(seeded)) {
        // Deals in turn: with 4 groups and start 1 the fifth seed goes to group 1, position 2.
        if (++seedGroup > groups) {
            seedGroup = 1;
            ++seedPos;
        }
        place(seedGroup, seedPos, e);
    }

    QVector<int> candidates;
    for (int layer = start; layer <= 999; ++layer) {
        for (int g = 1; g <= groups; ++g) {
            const int next = start + members[g];
            // A group that seeds have filled further waits until the layer reaches its next
            // position. With 4 groups, 6 seeds and start 1, layer 2 serves groups 3 and 4 only,
            // and from layer 3 on all four groups draw again.
            if (layer < next)
                continue;
            candidates.clear();
            for (int i = 0; i < open.size(); ++i)
                if (!teams[g].contains(open[i].teamid))
                    candidates.append(i);
            // When each remaining entrant shares a team with the group, all of them become
            // candidates, since the place has to be filled anyway.
            if (candidates.isEmpty())
                for (int i = 0; i < open.size(); ++i)
                    candidates.append(i);
            if (candidates.isEmpty())
                return out;
            const int n = int(candidates.size());
            const int chosen = candidates[std::clamp(pick(n), 0, n - 1)];
            // Copied before the removal, which would invalidate a reference into open.
            const Entrant e = open[chosen];
            open.remove(chosen);
            place(g, next, e);
        }
    }
    return out;
}

}  // namespace kordavin::knockout
