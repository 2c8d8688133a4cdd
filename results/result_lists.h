// What the result windows list: the placings of a round with the player's
// master data, the Tarvolin fee summary, and the coin money each entrant owes.
// Each list is one query; the windows only turn the rows into grid cells.
#pragma once

#include "foundation/fitcolumns.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <optional>

namespace kordavin::results {

struct RoundRef {
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    // From the texts of DeskSelection (blank or unreadable texts give 0).
    static RoundRef fromDesk();
};

// The round's settings the windows show and compute with.
struct RoundSettings {
    QString rundenbezeichnung;
    QString modus;
    qint32 rlschemaid = 0;
    qint32 gruppen = 0;
    bool setzVerein = false;
    bool setzTeam = false;
    qint32 ewspiele = 0;
    double ewbetrag = 0;
};
// The last row of the round, or nothing when the round is gone.
std::optional<RoundSettings> readRoundSettings(const RoundRef& round);

// ---------------------------------------------------------------- placings

// One placed player of a round. A player whose master row or entrant row is
// gone keeps an empty pass number and no marks.
struct PlacingRow {
    qint32 platz = 0;
    qint32 spielerid = 0;
    QString vorname, nachname, verein, team;
    qint32 rlpoints = 0;
    QString passnr;
    bool male = false;
    bool female = false;
    bool newPlayer = false;  // marked as new in his registration for this round
};
// The round's T_Tabelle rows by place (rows of one place in the order they
// were written); only the desk's group when `gruppe` is given.
QVector<PlacingRow> readPlacings(const RoundRef& round, std::optional<qint32> gruppe = std::nullopt);

// The place column: a place shows only on the first of the rows that share
// it, and never when it is 0.
QStringList placingTexts(const QVector<PlacingRow>& rows);

// Number of the round's entrants (of one group when given).
qint32 countEntrants(const RoundRef& round, std::optional<qint32> gruppe = std::nullopt);

// ---------------------------------------------------------------- Tarvolin fees

struct FeeAmounts {
    double lokal = 0;         // per registered player, venue share
    double spieler = 0;       // per registered player, organisation share
    double neumeldungen = 0;  // per new player
};
// The amounts of the organisation (all 0 without its row).
FeeAmounts readFeeAmounts();

// The seven summary rows below the placings: the cells of the columns 2 to 5
// of each row. entrants = N (all registered), newPlayers = k (placed and new).
QVector<QStringList> feeSummaryRows(qint64 entrants, qint64 newPlayers, const FeeAmounts& a);

// ---------------------------------------------------------------- coin money

enum class CoinKind {
    RoundRobin,  // games of T_RRSchema; finished when no game of his stands at 0:0
    KnockOut,    // charged games of T_KOSchema; finished when he has a final placing
};

struct CoinRow {
    qint64 entrantId = 0;  // T_Spieler.id
    QString name;          // "Nachname Vorname"
    ShownName person;      // the same by its parts
    qint64 games = 0;      // legs of both sides over his games
    double amount = 0;     // games / ewspiele x ewbetrag, unrounded
    bool paid = false;
    bool finished = false;
};
// The round's entrants by name with what they owe. One query.
QVector<CoinRow> readCoinMoney(const RoundRef& round, CoinKind kind, qint32 ewspiele, double ewbetrag);

// games / ewspiele x ewbetrag; 0 when ewspiele is not above 0.
double coinAmount(qint64 games, qint32 ewspiele, double ewbetrag);

// Sets or clears the entrant's paid flag. False after the user was told why
// (the entrant no longer exists, or the write failed).
bool setCoinMoneyPaid(qint64 entrantId, bool paid);

}  // namespace kordavin::results
