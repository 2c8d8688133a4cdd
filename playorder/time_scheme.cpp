#include "playorder/time_scheme.h"

#include "foundation/db.h"
#include "foundation/games_to_play.h"
#include "foundation/seams.h"

#include <QSet>
#include <QTime>
#include <algorithm>

namespace kordavin::playorder {

using kdb::Db;

PlanResult planGames(QVector<PlanMachine> machines, const QVector<PlanGame>& games,
                     const std::function<void(int)>& progress)
{
    PlanResult res;
    res.starts.resize(games.size());
    res.machineOf.fill(-1, games.size());
    for (int i = 0; i < games.size(); ++i) {
        const PlanGame& g = games[i];
        int best = -1;
        for (int m : g.machines) {
            if (m < 0 || m >= machines.size())
                continue;
            if (best < 0 || machines[m].freeAt < machines[best].freeAt ||
                (machines[m].freeAt == machines[best].freeAt && m < best))
                best = m;
        }
        if (best < 0) {
            res.stoppedAt = i;
            res.machines = machines;
            return res;
        }
        qint64 t = machines[best].freeAt;
        for (const PlanFeeder& f : g.feeders) {
            std::optional<qint64> ready;
            if (f.end)
                ready = *f.end;
            else if (f.orderIndex >= 0 && f.orderIndex < i && !f.start)
                ready = res.starts[f.orderIndex] + g.duration;
            else if (f.start)
                ready = *f.start + g.duration;
            if (ready && *ready > t)
                t = *ready;
        }
        if (g.notBefore && *g.notBefore > t)
            t = *g.notBefore;
        res.starts[i] = t;
        res.machineOf[i] = best;
        machines[best].freeAt = t + g.duration;
        if (progress)
            progress(i + 1);
    }
    res.ok = true;
    res.machines = machines;
    return res;
}

namespace {

struct RoundData {
    QString name;
    qint64 gametime = 0;
    bool timemgm = false;
    int gruppen = 0;
};

struct GameData {
    qint32 id = 0;
    qint32 rundenid = 0;
    int gruppe = 0;
    int spielid = 0;
    qint32 p1 = 0, p2 = 0;
    QString beginn, ende, schedule;
    qint32 automatenid = 0;
    qint32 refid = 0;
    QString winnerLink, loserLink;
    bool begun() const { return isSetTime(beginn); }
    bool ended() const { return isSetTime(ende); }
};

struct MachineRow {
    qint32 id = 0;
    qint32 rundenid = 0;
    int gruppe = 0;
    qint32 automatenid = 0;
    bool frei = false;
    QString stored;
};

// A planned time stored by an earlier plan, read against this plan's start,
// within half a day of it: a time more than half a day before the start lies
// after midnight, one more than half a day after it (the evening, seen from
// a plan made after midnight) lies the day before. Planned times of 24 hours
// and more count as the time of day they stand for.
qint64 anchored(qint64 t, qint64 start)
{
    t = wrapDuration(t);
    if (t + kDaySeconds / 2 < start)
        return t + kDaySeconds;
    if (t > start + kDaySeconds / 2)
        return t - kDaySeconds;
    return t;
}

// The moment the plan is made, on the plan's time line. The plan is made
// while its session runs or shortly before it begins: now lies from six
// hours before the start to eighteen hours after it. So a start box that
// still holds the morning's begin puts an evening's plan in the evening, not
// on the night before.
qint64 nowOnPlan(qint64 nowOfDay, qint64 start)
{
    qint64 t = nowOfDay;
    while (t < start - 6 * 3600)
        t += kDaySeconds;
    while (t >= start + 18 * 3600)
        t -= kDaySeconds;
    return t;
}

// When a game began or ended: it did so before now, so its clock time is the
// last time of day it names at or before the moment of the plan.
qint64 beforeNow(qint64 t, qint64 now) { return now - wrapDuration(now - wrapDuration(t)); }

qint64 timeOfDayNow() { return Clock::now().time().msecsSinceStartOfDay() / 1000; }

std::optional<qint64> readStart(const QString& text, qint64 now)
{
    bool anyDigit = false;
    for (QChar c : text)
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit)
        return now;
    const std::optional<QString> v = boxTimeToStore(text.trimmed());
    if (!v)
        return std::nullopt;
    const qint64 s = timeSeconds(*v);
    return s == 0 ? now : s;
}

}  // namespace

SchemeRun runTimeScheme(const Scope& scope, const QString& startText, const QVector<qint32>& shownIds,
                        const std::function<void(int, int)>& progress)
{
    SchemeRun run;
    const qint64 nowOfDay = timeOfDayNow();
    const std::optional<qint64> startOpt = readStart(startText, nowOfDay);
    if (!startOpt) {
        run.outcome = SchemeOutcome::InvalidStart;
        return run;
    }
    const qint64 start = *startOpt;
    const qint64 now = nowOnPlan(nowOfDay, start);
    run.start = start;
    const Tournament tour = readTournament(scope.pokalanid);

    // ---- what the plan needs, in a few queries
    QHash<qint32, RoundData> rounds;
    {
        auto rows = Db::query(QStringLiteral("SELECT Rundenid, Rundenbezeichnung, gametime, timemgm, Gruppen "
                                             "FROM Pokalanrunden WHERE Pokalanid = ? ORDER BY Rundenid, id"),
                              {scope.pokalanid});
        if (!rows)
            return run;
        while (rows->next()) {
            const qint32 r = qint32(rows->value(0).toLongLong());
            if (rounds.contains(r))
                continue;
            rounds.insert(r, {rows->value(1).toString(), wrapDuration(timeSeconds(rows->value(2).toString())),
                              kdb::isTrue(rows->value(3)), rows->value(4).toInt()});
        }
    }
    QVector<GameData> games;
    QHash<qint32, int> gameIndex;
    QVector<LinkedGame> linked;
    {
        auto rows = Db::query(QStringLiteral("SELECT id, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, Beginn, "
                                             "Ende, schedule, Automatenid, refid, Spielid_Gewinner, "
                                             "Spielid_Verlierer FROM T_KOSchema WHERE Pokalanid = ? ORDER BY id"),
                              {scope.pokalanid});
        if (!rows)
            return run;
        while (rows->next()) {
            GameData g;
            g.id = qint32(rows->value(0).toLongLong());
            g.rundenid = qint32(rows->value(1).toLongLong());
            g.gruppe = rows->value(2).toInt();
            g.spielid = rows->value(3).toInt();
            g.p1 = qint32(rows->value(4).toLongLong());
            g.p2 = qint32(rows->value(5).toLongLong());
            g.beginn = rows->value(6).toString();
            g.ende = rows->value(7).toString();
            g.schedule = rows->value(8).toString();
            g.automatenid = qint32(rows->value(9).toLongLong());
            g.refid = qint32(rows->value(10).toLongLong());
            g.winnerLink = rows->value(11).toString();
            g.loserLink = rows->value(12).toString();
            gameIndex.insert(g.id, int(games.size()));
            linked << LinkedGame{g.rundenid, g.gruppe, g.spielid, g.p1, g.p2, g.ended(), g.winnerLink, g.loserLink};
            games << g;
        }
    }
    // Which games a bye decides, and which game feeds which slot.
    const ByeRule byes(std::move(linked));
    QSet<QString> refing;  // "round/player"
    {
        auto rows = Db::query(QStringLiteral("SELECT Rundenid, Spielerid FROM T_Spieler WHERE Pokalanid = ? "
                                             "AND refing <> 0 ORDER BY id"),
                              {scope.pokalanid});
        if (!rows)
            return run;
        while (rows->next())
            refing.insert(rows->value(0).toString() + QLatin1Char('/') + rows->value(1).toString());
    }
    QVector<MachineRow> machineRows;
    {
        auto rows = Db::query(QStringLiteral("SELECT id, Rundenid, Gruppe, Automatenid, frei, uhrzeitfrei "
                                             "FROM T_Automaten WHERE Pokalanid = ? ORDER BY id"),
                              {scope.pokalanid});
        if (!rows)
            return run;
        while (rows->next())
            machineRows << MachineRow{qint32(rows->value(0).toLongLong()), qint32(rows->value(1).toLongLong()),
                                      rows->value(2).toInt(), qint32(rows->value(3).toLongLong()),
                                      kdb::isTrue(rows->value(4)), rows->value(5).toString()};
    }

    // ---- the order: the games shown, once each, that belong to the scope;
    // of them, those a bye does not decide get machine time
    QVector<int> order;
    QSet<int> inOrder;
    QVector<int> played;
    QHash<int, int> orderPos;  // game -> its place among the played
    for (qint32 id : shownIds) {
        const auto it = gameIndex.constFind(id);
        if (it == gameIndex.cend() || inOrder.contains(*it))
            continue;
        if (!wholeTournament(scope) && games[*it].rundenid != scope.rundenid)
            continue;
        inOrder.insert(*it);
        order << *it;
        if (byes.decidedByBye(*it))
            continue;
        orderPos.insert(*it, int(played.size()));
        played << *it;
    }
    for (int gi : played) {
        const RoundData rd = rounds.value(games[gi].rundenid);
        if (rd.gametime == 0) {
            run.outcome = SchemeOutcome::NoGameTime;
            run.roundName = rd.name.isEmpty() ? QString::number(games[gi].rundenid) : rd.name;
            return run;
        }
    }

    // ---- machine free times at the start
    QHash<qint32, qint64> busyUntil;  // machine -> end of its running game
    QHash<qint32, qint64> refereeEnd; // player -> end of the game he referees
    for (const GameData& g : games) {
        if (!g.begun() || g.ended())
            continue;
        const RoundData rd = rounds.value(g.rundenid);
        const qint64 end = beforeNow(timeSeconds(g.beginn), now) + rd.gametime;
        if (g.refid > 0)
            refereeEnd[g.refid] = std::max(refereeEnd.value(g.refid, end), end);
        const bool inScope = wholeTournament(scope) || g.rundenid == scope.rundenid;
        if (inScope && rd.timemgm && g.automatenid != 0)
            busyUntil[g.automatenid] = std::max(busyUntil.value(g.automatenid, end), end);
    }
    QVector<PlanMachine> machines;
    for (const MachineRow& m : machineRows) {
        qint64 t = 0;
        // A time that lies before the midnight the plan counts from is long
        // past: the machine is free from the start.
        if (busyUntil.contains(m.automatenid))
            t = busyUntil.value(m.automatenid);
        else if (m.frei && (tour.spielg || m.rundenid == scope.rundenid))
            t = start;
        else if (isSetTime(m.stored))
            t = anchored(timeSeconds(m.stored), start);
        else
            t = start;  // a machine without a free time is free from the start
        machines << PlanMachine{m.id, t < 0 ? start : t};
    }

    // ---- the games as the planner sees them
    QHash<QString, QVector<int>> pools;
    auto poolFor = [&](const GameData& g) -> QVector<int> {
        const bool byGroup = tour.spielgg && rounds.value(g.rundenid).gruppen > 0;
        const QString key = tour.spielg && !byGroup ? QStringLiteral("*")
                            : byGroup ? QStringLiteral("%1/%2").arg(g.rundenid).arg(g.gruppe)
                                      : QString::number(g.rundenid);
        auto it = pools.find(key);
        if (it == pools.end()) {
            QVector<int> p;
            for (int i = 0; i < machineRows.size(); ++i) {
                const MachineRow& m = machineRows[i];
                if ((tour.spielg && !byGroup) ||
                    (m.rundenid == g.rundenid && (!byGroup || m.gruppe == g.gruppe)))
                    p << i;
            }
            it = pools.insert(key, p);
        }
        return *it;
    };
    QVector<PlanGame> plan;
    plan.reserve(played.size());
    // The games a slot waits for. A game a bye decides takes no machine: the
    // slot waits for what that game's open slot waits for, and for nothing
    // when its player is there (the sweep sends him on at once).
    std::function<void(int, int, int, QVector<PlanFeeder>&)> addFeeders = [&](int gi, int slot, int depth,
                                                                               QVector<PlanFeeder>& out) {
        for (int fi : byes.feeders(gi, slot)) {
            const GameData& f = games[fi];
            if (!f.begun() && !f.ended() && byes.decidedByBye(fi)) {
                for (int s = 1; s <= 2 && depth < 64; ++s)
                    if ((s == 1 ? f.p1 : f.p2) == 0 && !byes.slotGetsBye(fi, s))
                        addFeeders(fi, s, depth + 1, out);
                continue;
            }
            PlanFeeder pf;
            pf.orderIndex = orderPos.value(fi, -1);
            if (f.ended())
                pf.end = beforeNow(timeSeconds(f.ende), now);
            else if (f.begun())
                pf.start = beforeNow(timeSeconds(f.beginn), now);
            else if (pf.orderIndex < 0 || pf.orderIndex > int(plan.size())) {
                if (isSetTime(f.schedule))
                    pf.start = anchored(timeSeconds(f.schedule), start);
            }
            out << pf;
        }
    };
    for (int gi : played) {
        const GameData& g = games[gi];
        PlanGame pg;
        pg.id = g.id;
        pg.duration = rounds.value(g.rundenid).gametime;
        pg.machines = poolFor(g);
        for (qint32 p : {g.p1, g.p2}) {
            if (p > 0 && refing.contains(QString::number(g.rundenid) + QLatin1Char('/') + QString::number(p)) &&
                refereeEnd.contains(p)) {
                const qint64 e = refereeEnd.value(p);
                pg.notBefore = pg.notBefore ? std::max(*pg.notBefore, e) : e;
            }
        }
        for (int slot = 1; slot <= 2; ++slot)
            addFeeders(gi, slot, 0, pg.feeders);
        plan << pg;
    }

    const int total = int(plan.size());
    const PlanResult res = planGames(machines, plan, [&](int done) {
        if (progress)
            progress(done, total);
    });
    if (!res.ok) {
        run.outcome = SchemeOutcome::NoMachine;
        run.planned = res.stoppedAt;
        return run;
    }

    // ---- all of it in one go
    const bool written = Db::transaction([&] {
        QString clear = QStringLiteral("UPDATE T_KOSchema SET gameseq = 0 WHERE Pokalanid = ? AND gameseq <> 0");
        QVariantList values{scope.pokalanid};
        if (!wholeTournament(scope)) {
            clear += QStringLiteral(" AND Rundenid = ?");
            values << scope.rundenid;
        }
        if (!Db::exec(clear, values))
            return false;
        QVector<QPair<qint32, QVariant>> seq, sched, free;
        for (int i = 0; i < order.size(); ++i) {
            const qint32 id = games[order[i]].id;
            seq.append({id, i + 1});
            const auto at = orderPos.constFind(order[i]);
            sched.append({id, at != orderPos.cend() ? storedTime(res.starts[*at]) : QStringLiteral("00:00:00")});
        }
        for (int i = 0; i < res.machines.size(); ++i) {
            const QString t = storedTime(res.machines[i].freeAt);
            if (t != machineRows[i].stored)
                free.append({res.machines[i].rowId, t});
        }
        return updateById(QStringLiteral("T_KOSchema"), QStringLiteral("gameseq"), seq) &&
               updateById(QStringLiteral("T_KOSchema"), QStringLiteral("schedule"), sched) &&
               updateById(QStringLiteral("T_Automaten"), QStringLiteral("uhrzeitfrei"), free);
    });
    if (!written)
        return run;
    run.outcome = SchemeOutcome::Planned;
    run.planned = total;
    return run;
}

}  // namespace kordavin::playorder
