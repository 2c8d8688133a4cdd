// The time scheme: every queued game, in play order, goes onto the machine
// that becomes free first, starts no earlier than the games that feed it
// (through their winner or loser) are expected to end and than the game its
// refereeing player is busy with, and keeps that machine for its round's game
// time. The planner works on values held in memory; the run reads them in a
// few queries and writes the whole plan in one transaction, or nothing.
#pragma once

#include "playorder/play_order.h"

#include <functional>
#include <optional>

namespace kordavin::playorder {

// ---------------------------------------------------------------- planner

struct PlanMachine {
    qint32 rowId = 0;     // T_Automaten.id
    qint64 freeAt = 0;    // seconds after the midnight the plan counts from
};

// A game that feeds a slot of a planned game.
struct PlanFeeder {
    int orderIndex = -1;            // its place in the order, -1 not queued
    std::optional<qint64> start;    // begun: its start; else a start planned earlier
    std::optional<qint64> end;      // ended: its end
};

struct PlanGame {
    qint32 id = 0;
    qint64 duration = 0;               // its round's game time
    std::optional<qint64> notBefore;   // end of a game one of its players referees
    QVector<int> machines;             // indexes of the machines it may take
    QVector<PlanFeeder> feeders;
};

struct PlanResult {
    bool ok = false;
    int stoppedAt = -1;            // the game that found no machine
    QVector<qint64> starts;        // per game of the order
    QVector<int> machineOf;        // per game: index of its machine
    QVector<PlanMachine> machines; // free times after the plan
};

// Plans the games in their order. A game takes, of its machines, the one
// free first (equal times: the lower index); its start is that free time,
// pushed back to the expected end of each feeder (its end when it has ended;
// else its start, or the start this plan gave it, plus the game time) and to
// `notBefore`. `progress` is called after each game with the number planned.
PlanResult planGames(QVector<PlanMachine> machines, const QVector<PlanGame>& games,
                     const std::function<void(int)>& progress = {});

// ---------------------------------------------------------------- run

enum class SchemeOutcome { Planned, NoMachine, NoGameTime, InvalidStart, Failed };

struct SchemeRun {
    SchemeOutcome outcome = SchemeOutcome::Failed;
    QString roundName;    // NoGameTime: the round without a game time
    int planned = 0;
    qint64 start = 0;     // the plan's start (seconds of the day)
};

// Plans the queued games of the scope. `startText` is the begin box of the
// first round row ("hh:mm"; "00:00" or empty: now); `shownIds` the play order
// as shown, top to bottom, which is stored first. Games that began or ended
// count from the clock times they did so before the moment of the plan. A
// game that a bye decides (ByeRule) keeps its place in the order but takes no
// machine and gets no planned start; the games after it wait only for what
// it waits for. `progress` gets (games planned, games that take a machine).
// Nothing is written unless the whole plan succeeds.
SchemeRun runTimeScheme(const Scope& scope, const QString& startText, const QVector<qint32>& shownIds,
                        const std::function<void(int, int)>& progress = {});

}  // namespace kordavin::playorder
