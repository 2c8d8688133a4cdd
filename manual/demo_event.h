// The event the manual's pictures show: master data, a tournament with a
// round-robin, a knock-out and a double knock-out round at their most telling
// moment, an earlier tournament played to its end and a ranking list that
// counts it. Built through the program's own functions, as the windows do.
// Its names are as long as real ones get (a player "Schwarzenberger-Lindqvist
// Anna", 30 characters; a club of 29), so its windows show whether they fit.
#pragma once

#include <QString>

namespace kordavin::manual {

struct DemoEvent {
    qint32 cup = 0;         // the tournament under way
    qint32 groupRound = 0;  // its round-robin round (Rundenid)
    qint32 koRound = 0;     // its knock-out round
    qint32 dkoRound = 0;    // its double knock-out round
    qint32 finalRound = 0;  // its last round, entrants registered, not drawn
    qint32 winterCup = 0;   // the tournament played to its end
    qint64 rankingList = 0;
};

// Fills the open (new) database. False, with the reason, when a step failed.
bool buildDemoEvent(DemoEvent* event, QString* error);

}  // namespace kordavin::manual
