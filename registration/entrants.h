// The entrants of a round (T_Spieler) and the ways players get there:
// registration from the master list, take-over from an earlier round's
// placings, and the two late entries into a running bracket or group.
//
// Every function here is one user action: it runs in one transaction and
// returns what happened to each player, so that the window only has to show
// the messages and refill its lists.
#pragma once

#include "foundation/seed.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace kordavin::registration {

using kordavin::kNoSeed;
constexpr qint32 kByeId = -1;

// (Pokalanid, Rundenid): names a round. Rundenid 0 means the whole tournament
// where machines are concerned.
struct RoundKey {
    qint32 pokalanid = 0;
    qint32 rundenid = 0;
    // From the texts of DeskSelection.
    static RoundKey fromDesk();
};

// What the windows need to know of the round and its tournament.
struct RoundInfo {
    bool found = false;
    QString modus;              // "KO", "DKO" or "RR"
    QString rundenbezeichnung;
    bool setzVerein = false;
    bool setzTeam = false;
    double startgeld = 0;
    QString pokalanbezeichnung;
    bool tarvolin = false;
};
RoundInfo readRound(const RoundKey& round);

// The player columns copied from the master player into a working row at the
// moment the row is made; never synchronised again.
struct PlayerCopy {
    qint32 Spielerid = 0;
    QString Nachname, Vorname;
    qint32 Vereinsid = 0;
    QString Verein, Vereink;
    qint32 Teamid = 0;
    QString Team, Teamk;
    int Setzung = kNoSeed;
    QString passnr;
};

// The master player as he stands now (Null ids read 0, Null texts empty);
// nothing when he no longer exists.
std::optional<PlayerCopy> readMasterPlayer(qint64 playerId);
// The player's entrant row of the round, when he has one.
std::optional<PlayerCopy> readEntrant(const RoundKey& round, qint64 playerId);

// How many entrants the round may hold: 64 (FieldCapacity) in a double
// knock-out round, twice that in a knock-out or round-robin round; no limit
// for any other mode.
std::optional<int> fieldLimit(const QString& modus);
int entrantCount(const RoundKey& round);

// Whether the round still exists; for Rundenid 0 (a tournament-wide
// assignment) whether the tournament does. Writes ask this inside their
// transaction, so nothing is written for a round deleted meanwhile.
bool roundExists(const RoundKey& round);

// ---------------------------------------------------------------- outcomes

enum class Outcome {
    Entered,           // written
    RoundFull,         // MsgAnmeldenCnt
    AlreadyEntrant,    // MsgAnmelden
    AlreadyInBracket,  // MsgAnmeldenT and the sheet number
    AlreadyInGroup,    // MsgAnmeldenRR and the group number
    MasterMissing,     // the master player was deleted since the list was filled
    GameUnderway,      // a swap on a game that has begun or has a result
    ByeSettled,        // the bye sweep has settled the bye and sent its opponent on (number: the game)
    NothingChosen,     // MsgNoRecord
    RoundGone,         // MsgNoRecord: the round (or its game) was deleted since the window opened
    Failed,            // a statement failed; the user has been told
};

struct EntryResult {
    qint64 playerId = 0;
    QString name;         // the name as the list shows it
    Outcome outcome = Outcome::Entered;
    int number = 0;       // sheet or group number for the duplicate messages
    QString nachname, vorname;  // the names the new entrant row holds (Entered)
    // Entered into a group whose schedule was built before: its matches do
    // not hold him until the group's schedule is built anew.
    bool scheduleWithoutHim = false;
};

// The message a refused player gets: his name, a blank and the text (the
// duplicate messages of the late entries end with a blank and the number).
// Empty for Entered.
QString outcomeMessage(const EntryResult& r);

// One player picked from a list: his id and the name the list shows.
struct Pick {
    qint64 playerId = 0;
    QString name;
};

// ---------------------------------------------------------------- registration

// Enters the picked master players into the round, each tested on his own:
// round full, already an entrant, master row gone. Entered players have the
// entry fee marked paid. One transaction for the whole selection. A round
// that no longer exists gives one RoundGone result and writes nothing.
QVector<EntryResult> registerPlayers(const RoundKey& round, const QString& modus,
                                     const QVector<Pick>& picks);

// Removes entrant rows by their id. One transaction.
bool deregisterEntrants(const QVector<qint64>& entrantIds);

// ---------------------------------------------------------------- seeds

// A typed seed: empty means 99 (unseeded); otherwise a whole number 1 to 99.
// Nothing for anything else.
std::optional<int> parseSeed(const QString& text);
// The seed as the lists show it: empty for 99.
QString seedText(int seed);

// The entrant data sheet's save: seed, club, team and the two flags of one
// entrant row. The short names are looked up by the ids (empty when the club
// or team no longer exists); an id of 0 or a blank name means none.
struct EntrantEdit {
    qint64 entrantId = 0;
    int seed = kNoSeed;
    qint64 clubId = 0;
    QString clubName;
    qint64 teamId = 0;
    QString teamName;
    bool neumeldung = false;
    bool bezahlt = false;
};
bool saveEntrant(const EntrantEdit& e);
bool saveSeed(qint64 entrantId, int seed);

// ---------------------------------------------------------------- take-over

struct EarlierRound {
    qint32 rundenid = 0;
    QString bezeichnung;
    QString modus;
};
// The rounds of the tournament before the given one, by Rundenid.
QVector<EarlierRound> earlierRounds(const RoundKey& round);

// Seeding codes offered for an earlier round: "0" no seed, "1" the group
// (only after a round-robin round), "2" the placing.
QStringList seedingCodes(const QString& earlierModus);

// One row of T_Tabelle of the earlier round.
struct StandingRow {
    qint32 Spielerid = 0;
    QString Nachname, Vorname;
    qint32 Vereinsid = 0;
    QString Vereink;
    qint32 Teamid = 0;
    QString Teamk;
    int Gruppe = 0, Platz = 0;
    int pointsp = 0, pointsm = 0, gamesp = 0, gamesm = 0;
};
// orderBy is one of the fixed sort clauses of the take-over list.
QVector<StandingRow> standings(qint32 pokalanid, qint32 rundenid, const QString& orderBy);

struct TakeOverPick {
    qint64 playerId = 0;
    QString name;
    int gruppe = 0;
    int platz = 0;
};
// The seed a code gives: 99, the group, or the placing (99 when that is not
// a seed 1..99).
int seedForCode(const QString& code, const TakeOverPick& p);

// Takes the picked players over with a fresh master copy and the seed of
// the code; the fee is not marked paid. One transaction.
QVector<EntryResult> takeOverPlayers(const RoundKey& round, const QString& modus,
                                     const QVector<TakeOverPick>& picks, const QString& code);

// ---------------------------------------------------------------- entrants list

struct EntrantRow {
    qint64 id = 0;
    PlayerCopy copy;
    bool neumeldung = false;
    bool sgbezahlt = false;
};
QVector<EntrantRow> entrants(const RoundKey& round, const QString& orderBy);

// ---------------------------------------------------------------- late entries

// The slot a bracket window handed over, kept by the late-entry window from
// its load on.
struct SlotTarget {
    RoundKey round;
    int gruppe = 0;       // bracket sheet
    int spielid = 0;      // game number
    int slot = 1;         // 1 or 2
    qint64 oldPlayerId = kByeId;  // as the bracket window showed it (for the heading)
};

// Puts a master player (or the bye, playerId -1) into the slot in place of
// the occupant the game holds. The old occupant leaves the round; the new player becomes an
// entrant unless he already is one (then his row is kept). Refused: a player
// who already stands in the bracket, a master row gone, and a swap of a
// player whose game (this slot's game) has begun or has a result; the
// refusal names that player. He may stand in earlier games, which keep him.
// Filling a bye is always allowed. The round's stored placings and points
// follow the change. One transaction.
EntryResult lateEntryIntoSlot(const SlotTarget& target, const Pick& pick, const QString& byeText);

// A player picked from the group late entry's list, with the copy the list
// holds.
struct GroupPick {
    PlayerCopy copy;
    QString name;
};
// The position a new member of the group gets: 9 in an empty group, one more
// than the highest otherwise.
int nextGroupPosition(const RoundKey& round, int gruppe);
// Adds the player to the group and, unless he already is one, to the round's
// entrants. Refused: round full, already in a group, master row gone.
// One transaction. Tells whether the group already has a schedule.
EntryResult lateEntryIntoGroup(const RoundKey& round, int gruppe, const GroupPick& pick);

}  // namespace kordavin::registration
