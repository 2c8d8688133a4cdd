// The lists beside a bracket: free machines, the next games of the play
// order, the players free to referee, and the coin money of the players who
// are out. Each is one read; the windows only put the rows into their grids.
#pragma once

#include "foundation/fitcolumns.h"
#include "knockout/engine.h"

#include <QString>
#include <QVector>

namespace kordavin::knockout {

struct FreeMachineRow {
    qint64 id = 0;          // T_Automaten.id
    qint32 automatenid = 0;
    QString name;
};
// The free machines: of the tournament (spielg), of the sheet's group
// (spielgg with groups, where the kind narrows to it) or of the round; by name.
QVector<FreeMachineRow> freeMachines(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind);

struct NextGameRow {
    qint64 id = 0;          // T_KOSchema.id
    qint32 rundenId = 0;
    qint32 gruppe = 0;
    qint32 spielid = 0;
    QString text;           // "<round> Spiel 9/21 ca. 14:30"
};
// Queued games that have not begun, in play order; a second final only once
// it is needed, and no game that a bye decides (ByeRule).
QVector<NextGameRow> nextGames(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind);

struct RefereeRow {
    enum class Kind { Candidate, Separator, Heading };
    Kind kind = Kind::Candidate;
    qint32 spielerid = 0;   // 0 on heading and separator rows
    QString name;           // "<Nachname> <Vorname>", or "- <round> -" on a heading
    ShownName person;       // a candidate's name by its parts
    QString lost;           // "14:05  Spiel 3/21 "
    QString referee;        // "Spiel 5 (Vorrunde)"
};
// The round's free players, most lost games first and among them the latest
// loser first; then, per other round that lends its players, a separator, a
// heading and that round's free players.
QVector<RefereeRow> refereeCandidates(const SheetRef& sheet, const RoundSettings& settings, const SheetKind& kind);

struct CoinRow {
    qint64 id = 0;          // T_Spieler.id
    qint32 spielerid = 0;
    QString name;
    ShownName person;       // the name by its parts
    int games = 0;          // legs of all charged games of the player
    double amount = 0;
    QString amountText;     // formatMoney
};
// The players of the round with a final placing whose coin money is open.
QVector<CoinRow> coinList(qint32 pokalanId, qint32 rundenId, const RoundSettings& settings);
// Marks a player's coin money as settled (T_Spieler.id).
ActionResult markCoinPaid(qint64 tSpielerId);

}  // namespace kordavin::knockout
