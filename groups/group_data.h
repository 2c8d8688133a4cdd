// The data side of a round-robin round: group sizes and the group draw, the
// schedules from the pairing scheme, saving a group's results with its
// standings, the hand-set placing and a withdrawal.
//
// Every function that writes is one user action: it runs in one transaction
// and either does all of its work or none. The windows only show what these
// functions return.
#pragma once

#include "registration/entrants.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace kordavin::groups {

using registration::PlayerCopy;
using registration::RoundKey;

constexpr int kMaxGroupSize = 8;

// ---------------------------------------------------------------- group sizes

// One line of the result: `groups` groups of `players` entrants each.
struct SizeLine {
    int groups = 0;
    int players = 0;
};
struct GroupSizes {
    SizeLine first;                 // always shown
    std::optional<SizeLine> second; // the smaller groups, when sizes differ
    bool tooLarge = false;          // a group would need more than 8 entrants
};
// N entrants in G groups (G >= 1).
GroupSizes computeGroupSizes(int entrants, int groups);

// The group count as typed: a whole number from 1 to the number of entrants
// (1 when the round has none yet).
std::optional<int> parseGroupCount(const QString& text, int entrants);

// ---------------------------------------------------------------- round data

struct RoundSettings {
    bool found = false;
    QString rundenbezeichnung;
    int gruppen = 0;
    bool setzVerein = false, setzTeam = false;
    bool dvdifp = false, dvdifg = false, dvwong = false;
    bool gestartet = false;
};
RoundSettings readRoundSettings(const RoundKey& round);

// Table points for a won and a drawn match (a_system).
struct PointRules {
    int win = 2;
    int draw = 1;
};
PointRules readPointRules();

bool hasDraw(const RoundKey& round);
bool hasSchedule(const RoundKey& round);
// The results entered in the round's groups (matches not 0:0), which a new
// draw or schedule throws away.
int enteredResults(const RoundKey& round);

// A member of a group as T_Gruppen holds him.
struct Member {
    qint64 id = 0;  // T_Gruppen row
    int gruppe = 0;
    int pos = 0;
    PlayerCopy copy;
};
// The members of one group in draw order (Pos, then insertion), or of every
// group of the round (group 0) ordered by group and Pos.
QVector<Member> readMembers(const RoundKey& round, int gruppe);

// ---------------------------------------------------------------- the draw

enum class DrawOutcome { Done, TooManyEntrants, BadGroupCount, GroupTooLarge, Failed };
struct DrawResult {
    DrawOutcome outcome = DrawOutcome::Failed;
    int placed = 0;
};
// Progress of a long action: (done, total).
using Progress = std::function<void(qint64, qint64)>;

// Throws away the round's draw, schedule and standings, deals the seeded
// entrants over the groups in turn and fills the groups layer by layer with
// random picks that keep team mates apart while it can. The generator is
// seeded once for the draw. Stores the group count on success only.
DrawResult groupDraw(const RoundKey& round, int groups, const Progress& progress = {});

// ---------------------------------------------------------------- schedules

struct ScheduleResult {
    bool ok = false;
    int matches = 0;
    // Groups with members but no match (no pairing pattern for their size)
    // and groups drawn above the round's group count.
    QVector<int> groupsWithoutMatches;
    QVector<int> groupsBeyondCount;
};
// The schedule of every group 1 .. Gruppen, replacing the round's schedule
// and standings.
ScheduleResult buildSchedule(const RoundKey& round, const Progress& progress = {});
// The schedule of one group, replacing that group's schedule and standings.
ScheduleResult buildGroupSchedule(const RoundKey& round, int gruppe);

// The text of the warning for what a schedule build could not do; empty
// when everything got its matches.
QString scheduleWarning(const ScheduleResult& r);

// ---------------------------------------------------------------- standings

struct Match {
    int spielid = 0;
    qint32 spielerid1 = 0, spielerid2 = 0;
    QString name1, name2;  // "Nachname Vorname"
    QString nachname1, vorname1, nachname2, vorname2;
    int games1 = 0, games2 = 0;
};
QVector<Match> readMatches(const RoundKey& round, int gruppe);

struct StandingsRules {
    PointRules points;
    bool dvdifp = false, dvdifg = false, dvwong = false;
};

struct StandingRow {
    qint64 id = 0;  // T_Tabelle row, once stored
    PlayerCopy copy;
    int pointsp = 0, pointsm = 0, gamesp = 0, gamesm = 0;
    int pointsd() const { return pointsp - pointsm; }
    int gamesd() const { return gamesp - gamesm; }
    int platz = 0;
    QString kzdv;  // "", "*" or "**"
    bool handSet = false;  // the placing was changed by hand
};

// The standings of a group from its members (in draw order) and its matches:
// points and legs, the order by the six keys, the head-to-head pair swap "*"
// and the mark "**" of three level players. Rows come in placing order.
QVector<StandingRow> computeStandings(const QVector<Member>& members, const QVector<Match>& matches,
                                      const StandingsRules& rules);

// A typed result box: its digits, "_" ignored; empty is 0. Nothing when it
// holds anything but 0-9 and "_": such an entry is not a result.
std::optional<int> readResultBox(const QString& text);
// A stored result shown in a box of `digits` positions: "_5" for 5 in two.
QString padResult(int value, int digits);

struct TypedResult {
    int spielid = 0;
    int games1 = 0, games2 = 0;
    // The two players the result was typed for; when set, the match must
    // still pair them (a new schedule of the group may reuse the number).
    qint32 spielerid1 = 0, spielerid2 = 0;
};
// Writes the results of the group's matches and rebuilds its standings.
// False (nothing written) when a statement failed (the user has been told)
// or, with `matchMissing` set, when a match is gone or pairs other players
// (a new schedule since).
// A placing set by hand stays, with the whole table, while the save changes
// no result and the table would otherwise come out as it stands; when the
// save changes them, the table is rebuilt and `handPlacingRecomputed` set.
bool saveGroupResults(const RoundKey& round, int gruppe, const QVector<TypedResult>& results,
                      const StandingsRules& rules, const QString& rundenbezeichnung, bool* matchMissing = nullptr,
                      bool* handPlacingRecomputed = nullptr);

QVector<StandingRow> readStandings(const RoundKey& round, int gruppe);

// The placing as typed: a whole number 1 .. rows of the group.
std::optional<int> parsePlacing(const QString& text, int rows);
enum class EditOutcome { Done, NoRecord, Failed };
// Sets the placing of one standings row by hand and marks it "*"; the row
// remembers that its placing was set by hand.
EditOutcome setPlacing(qint64 tabelleId, int platz);

// Withdraws a member: his group row and his entrant row go; his matches stay.
EditOutcome withdrawMember(const RoundKey& round, qint64 gruppenId);

// ---------------------------------------------------------------- pages

// Groups per results page, from the current member counts of the round.
int groupPageSize(const RoundKey& round, int groups);

}  // namespace kordavin::groups
