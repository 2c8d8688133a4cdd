// The event the manual's pictures show: master data, a tournament with a
// round-robin, a knock-out and a double knock-out round at their most telling
// moment, a second tournament with the double knock-out rounds of two sheets
// (40 and 27 entrants) under way, an earlier tournament played to its end and
// a ranking list that counts it. Built through the program's own functions, as the windows do.
// Its names are as long as real ones get (a player "Schwarzenberger-Lindqvist
// Anna", 30 characters; a club of 29), so its windows show whether they fit.
#pragma once

#include <QDateTime>
#include <QString>

namespace kordavin::manual {

struct DemoEvent {
    qint32 cup = 0;         // the tournament under way
    qint32 groupRound = 0;  // its round-robin round (Rundenid)
    qint32 koRound = 0;     // its knock-out round
    qint32 dkoRound = 0;    // its double knock-out round
    qint32 finalRound = 0;  // its last round, entrants registered, not drawn
    qint32 openCup = 0;     // a second tournament under way the same evening
    qint32 dko64Round = 0;  // its double knock-out round of 33 to 64 entrants
    qint32 dko32Round = 0;  // its double knock-out round of 17 to 32 entrants
    qint32 winterCup = 0;   // the tournament played to its end
    qint64 rankingList = 0;
    QDateTime shownAt;      // the moment the pictures show (the clock stays there)
};

// Fills the open (new) database. False, with the reason, when a step failed.
// The event keeps its own clock: every game begins and ends at the time of
// the evening it stands for, and the clock is left at `shownAt`, the moment
// at which the windows show the event. The estimated starts of the games
// still to come lie from that moment on, as the time scheme computes them
// then. With `nameLength`, every player's name (surname and first name) has
// that many characters, its surname made a double name: the windows at the
// longest names an organiser's list holds.
bool buildDemoEvent(DemoEvent* event, QString* error, int nameLength = 0);

}  // namespace kordavin::manual
