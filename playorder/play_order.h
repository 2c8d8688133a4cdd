// The play order of the knock-out and double knock-out games: the round time
// data, the waiting and queued games, and putting games into the order,
// taking them out and storing the order shown.
//
// A scope is a tournament and a round; round 0 stands for the whole
// tournament. gameseq numbers the queued games of the scope (0 = not queued).
//
// Times are "hh:mm:ss" text. Clock times of games (Beginn, Ende) are times of
// day; planned times (schedule, uhrzeitfrei) count on past midnight with
// hours of 24 and more, so that they sort after the evening, and are shown
// modulo 24 hours.
#pragma once

#include "foundation/fitcolumns.h"
#include "registration/entrants.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace kordavin::playorder {

using Scope = registration::RoundKey;
inline bool wholeTournament(const Scope& s) { return s.rundenid == 0; }

// ---------------------------------------------------------------- times

constexpr qint64 kDaySeconds = 24 * 3600;

// Seconds of "hh:mm:ss" or "hh:mm" (hours 0 to 99, minutes and seconds below
// 60); nothing for anything else.
std::optional<qint64> parseTime(const QString& text);
// Seconds of a stored time; 0 for a text that is no time.
qint64 timeSeconds(const QString& text);
// A stored time: "hh:mm:ss"; planned times past midnight keep hours of 24 and
// more (up to 99, beyond which they wrap).
QString storedTime(qint64 seconds);
// A time as the windows show it: "hh:mm", modulo 24 hours.
QString shownTime(qint64 seconds);
// A stored time that is set (not "00:00:00" and a time at all).
bool isSetTime(const QString& text);
// A duration wrapped into one day: a game that ended after midnight lasted
// its end plus 24 hours less its start.
qint64 wrapDuration(qint64 seconds);

// The text of a time box ("hh:mm") checked: two digits, a colon, two digits,
// hours below 24, minutes below 60. Gives the value to store ("hh:mm:00").
std::optional<QString> boxTimeToStore(const QString& boxText);
// The "hh:mm" a time box shows for a stored time.
QString storedToBox(const QString& stored);

// ---------------------------------------------------------------- rounds

struct Tournament {
    bool found = false;
    QString name;
    bool spielg = false, spielgr = false, spielgg = false;
};
Tournament readTournament(qint32 pokalanid);

struct RoundRow {
    qint32 id = 0;  // Pokalanrunden.id
    qint32 rundenid = 0;
    QString name;
    QString modus;
    int gruppen = 0;
    bool timemgm = false;
    QString timebeginn, gametime, gametimecal;
};
// The knock-out and double knock-out rounds of the scope, by round number.
QVector<RoundRow> listedRounds(const Scope& scope);

// The mean duration in seconds of the finished games between two real
// players, per round of the tournament (rounds without one are missing).
// Impossible durations (an end before the start, counted across midnight
// more than half a day) are left out.
QHash<qint32, qint64> meanGameSeconds(qint32 pokalanid);

// The mean game time a round row shows: the mean of its finished games, else
// the stored value ("hh:mm").
QString averageGameTimeText(const RoundRow& round, const QHash<qint32, qint64>& means);

enum class TimeField { Begin, GameTime };
enum class WriteOutcome { Written, Unchanged, Invalid, NoRecord, Failed };
// Leaving a time box: a valid time that differs from the stored one is
// written as "hh:mm:00"; an invalid one writes nothing.
WriteOutcome writeRoundTime(qint32 roundRowId, TimeField field, const QString& boxText);
// The round's time-management switch.
WriteOutcome writeTimeManagement(qint32 roundRowId, bool on);

// ---------------------------------------------------------------- games

struct GameRow {
    qint32 id = 0;
    qint32 rundenid = 0;
    int gruppe = 0;
    int spielid = 0;
    qint32 spielerid1 = 0, spielerid2 = 0;
    QString nachname1, vorname1, nachname2, vorname2;
    bool freilos = false;
    int gameseq = 0;
    QString schedule;
};

// The sides of a game as the lists show them: each player's name by its
// parts, a bye as the bye text, a slot whose player is not known yet not at
// all; none when neither slot holds a real player.
QVector<ShownName> pairingNames(const GameRow& g);
// What stands between the two sides.
inline const QString kPairingSeparator = QStringLiteral(" / ");
// The pairing whole: "Nachname1 Vorname1 / Nachname2 Vorname2", a bye as the
// bye text; a slot whose player is not known yet leaves the other side alone,
// without the slash; empty when neither slot holds a real player.
QString pairingText(const GameRow& g);

// Waiting games (not queued, neither begun nor ended) of the given rounds,
// one block per round in the order given, each by game number, then sheet.
// A second final shows only once it is needed (neededGameCondition), here
// and in every list of games to play.
QVector<QVector<GameRow>> waitingGames(qint32 pokalanid, const QVector<qint32>& rundenids);
// Queued games of the scope that have not begun, in play order (equal
// numbers by sheet descending, then game number).
QVector<GameRow> queuedGames(const Scope& scope);

enum class EditOutcome { Done, NoRecord, Failed };
// Stores the order shown (game ids top to bottom get 1, 2, 3, ...). Games
// that no longer exist are passed over.
bool storePlayOrder(const QVector<qint32>& shownIds);
// Stores the order shown, then appends the games to the play order: each
// takes the highest number of the scope plus one, in the order given. All or
// nothing; a game that no longer exists gives NoRecord.
EditOutcome queueGames(const Scope& scope, const QVector<qint32>& shownIds, const QVector<qint32>& ids);
// Stores the order shown, then takes the games out of the play order.
EditOutcome releaseGames(const QVector<qint32>& shownIds, const QVector<qint32>& ids);

// Sets one column of many rows by id in few statements. `changed` receives
// the number of rows found. False when a statement failed.
bool updateById(const QString& table, const QString& column, const QVector<QPair<qint32, QVariant>>& values,
                qint64* changed = nullptr);

}  // namespace kordavin::playorder
