#include "results/placings.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kordavin::results {

using kdb::Db;

namespace {

QVariantList scopeValues(const PlacingScope& scope, bool withGroup)
{
    QVariantList v{scope.pokalanId, scope.rundenId};
    if (withGroup)
        v << scope.gruppe;
    return v;
}

// " WHERE" and the scope's conditions.
QString scopeWhere(bool withGroup)
{
    QString w = QStringLiteral(" WHERE Pokalanid = ? AND Rundenid = ?");
    if (withGroup)
        w += QStringLiteral(" AND Gruppe = ?");
    return w;
}

// N of the award: the round's entrants, of the scope's group in a round
// with groups.
qint32 entrantCount(const PlacingScope& scope, bool withGroup)
{
    return qint32(Db::scalar(QStringLiteral("SELECT count(*) FROM T_Spieler") + scopeWhere(withGroup),
                             scopeValues(scope, withGroup), 0)
                      .toLongLong());
}

// The points a place earns, as an SQL expression of the scheme, the place
// and the round's number of entrants (each an expression of the statement):
// those of the scheme's row for the place made for exactly that number of
// entrants, else of its row made for the largest number (of two alike the
// later row), else 0.
QString placePoints(const QString& scheme, const QString& place, const QString& entrants)
{
    return QStringLiteral("coalesce((SELECT b.punkte FROM RLSchemapos b WHERE b.spshid = %1 AND b.platz = %2 AND "
                          "b.anzsp = %3 ORDER BY b.spid DESC LIMIT 1), (SELECT b.punkte FROM RLSchemapos b WHERE "
                          "b.spshid = %1 AND b.platz = %2 ORDER BY b.anzsp DESC, b.spid DESC LIMIT 1), 0)")
        .arg(scheme, place, entrants);
}

// Whether a row of the scheme for the place, made for `anzsp` entrants (as
// the row is now or was before a change), decides by the rule of placePoints
// the points of that place for `entrants` entrants, as an SQL expression: it
// is made for exactly that number; or no row is, and it is the row made for
// the largest number or was before it changed (it is made for a number at
// least as large as every row of the place now has). The two keep to one
// rule: a change of the one is a change of the other.
QString decidesPoints(const QString& scheme, const QString& place, const QString& entrants, const QString& anzsp)
{
    return QStringLiteral("(%4 = %3 OR (%4 >= coalesce((SELECT max(b.anzsp) FROM RLSchemapos b WHERE b.spshid = %1 AND "
                          "b.platz = %2), %4) AND NOT EXISTS (SELECT 1 FROM RLSchemapos b WHERE b.spshid = %1 AND "
                          "b.platz = %2 AND b.anzsp = %3)))")
        .arg(scheme, place, entrants, anzsp);
}

// The player columns a placing row copies from the slot that placed him.
struct PlayerColumns {
    QString vorname, nachname;
    qint64 vereinsid = 0;
    QString verein, vereink;
    qint64 teamid = 0;
    QString team, teamk;
    bool operator==(const PlayerColumns&) const = default;
};

// Texts read from many rows, each kept once: the names of the players and
// clubs that a history's games repeat in every round are one string each.
class TextPool {
public:
    QString text(const kdb::RowReader& r, int col)
    {
        if (!r.isText(col))
            return r.text(col);
        const QByteArrayView bytes = r.utf8(col);
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        const auto it = texts_.find(key);
        if (it != texts_.end())
            return it->second;
        QString t = r.text(col);
        // A history of ever new texts keeps no more than a bounded number.
        if (texts_.size() < kMostTexts)
            texts_.emplace(std::string(key), t);
        return t;
    }

private:
    static constexpr size_t kMostTexts = 100000;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
};

// The column as text, sharing `known` where the column holds that very
// text (a row read to be compared with what it should hold then makes no
// copy of the texts that agree), else the pool's, where one is given.
QString textLike(const kdb::RowReader& r, int col, const QString* known, TextPool* pool = nullptr)
{
    if (known && r.isText(col) && QAnyStringView::equal(QUtf8StringView(r.utf8(col)), *known))
        return *known;
    return pool ? pool->text(r, col) : r.text(col);
}

// Reads the eight columns from `at` on: Vorname, Nachname, Vereinsid,
// Verein, Vereink, Teamid, Team, Teamk; texts equal to those of `known`
// share them, the others come from `pool` where one is given.
PlayerColumns playerColumnsAt(const kdb::RowReader& r, int at, const PlayerColumns* known = nullptr,
                              TextPool* pool = nullptr)
{
    const auto text = [&](int col, const QString PlayerColumns::*member) {
        return textLike(r, col, known ? &(known->*member) : nullptr, pool);
    };
    return {text(at, &PlayerColumns::vorname),     text(at + 1, &PlayerColumns::nachname), r.integer(at + 2),
            text(at + 3, &PlayerColumns::verein),  text(at + 4, &PlayerColumns::vereink),  r.integer(at + 5),
            text(at + 6, &PlayerColumns::team),    text(at + 7, &PlayerColumns::teamk)};
}

// A player the games place: the place of the game that placed him last,
// the columns of his slot in the game that placed him first. The games are
// visited by Gruppe and Spielid (so that a second final overrides the
// final), the winner before the loser.
struct Placed {
    qint64 pid = 0;
    qint64 platz = 0;
    PlayerColumns columns;
};

// The columns of T_KOSchema a placing reads, in the order Placer::take reads
// them.
const QString kPlacingGameColumns = QStringLiteral(
    "Spielerid1, Spielerid2, Games1, Games2, Tabelle_Gewinner, Tabelle_Verlierer, Gruppe, Spielid, Vorname1, "
    "Nachname1, Vereinsid1, Verein1, Vereink1, Teamid1, Team1, Teamk1, Vorname2, Nachname2, Vereinsid2, Verein2, "
    "Vereink2, Teamid2, Team2, Teamk2");

// The players a scope's games place, in the order of their first placing
// game: the games handed to take() in the order Gruppe, Spielid, id, each
// with the columns of kPlacingGameColumns.
class Placer {
public:
    // `pool`, where given, holds the texts read so far by the placers that
    // share it.
    explicit Placer(PlacingForm form, TextPool* pool = nullptr) : byeAware_(form == PlacingForm::ByeAware), pool_(pool)
    {
    }

    void take(const kdb::RowReader& r)
    {
        const qint64 s1 = r.integer(0), s2 = r.integer(1), g1 = r.integer(2), g2 = r.integer(3);
        const qint64 winnerPlace = r.integer(4), loserPlace = r.integer(5);
        // The winner: more legs; in the bye-aware form also a real player
        // who faces a bye at equal legs.
        const int ws = g1 > g2                                  ? 1
                       : g2 > g1                                ? 2
                       : byeAware_ && s1 > 0 && s2 == -1        ? 1
                       : byeAware_ && s2 > 0 && s1 == -1        ? 2
                                                                : 0;
        if (ws == 0)
            return;
        const bool bothReal = s1 > 0 && s2 > 0;
        if (winnerPlace > 0 && (byeAware_ || bothReal))
            place(ws == 1 ? s1 : s2, winnerPlace, r, ws);
        if (loserPlace > 0 && bothReal)
            place(ws == 1 ? s2 : s1, loserPlace, r, ws == 1 ? 2 : 1);
    }

    const QVector<Placed>& placed() const { return placed_; }

    // The columns of a placed player, null for one the games do not place.
    const PlayerColumns* columnsOf(qint64 pid) const
    {
        const auto it = at_.constFind(pid);
        return it == at_.constEnd() ? nullptr : &placed_[*it].columns;
    }

private:
    void place(qint64 pid, qint64 platz, const kdb::RowReader& r, int slot)
    {
        if (pid <= 0)
            return;  // only a real player is ever placed
        const auto it = at_.constFind(pid);
        if (it != at_.constEnd()) {
            placed_[*it].platz = platz;
            return;
        }
        at_.insert(pid, placed_.size());
        placed_.append({pid, platz, playerColumnsAt(r, slot == 1 ? 8 : 16, nullptr, pool_)});
    }

    bool byeAware_;
    TextPool* pool_;
    QVector<Placed> placed_;
    QHash<qint64, qsizetype> at_;  // player -> his entry
};

// The players the scope's games place, in the order of their first placing
// game; nothing when the games could not be read (the user was told).
std::optional<QVector<Placed>> placedPlayers(const PlacingScope& scope, bool withGroup, PlacingForm form)
{
    Placer placer(form);
    if (!Db::readRows(QStringLiteral("SELECT ") + kPlacingGameColumns + QStringLiteral(" FROM T_KOSchema") +
                          scopeWhere(withGroup) + QStringLiteral(" ORDER BY Gruppe, Spielid, id"),
                      scopeValues(scope, withGroup), [&](const kdb::RowReader& r) { placer.take(r); }))
        return std::nullopt;
    return placer.placed();
}

// The placings as the rebuild reads and writes them: T_Tabelle, or, while
// the commit step works in the copies of a file open for reading only, the
// copy of the due rounds' rows (Db::rowsOf).
QString placings() { return Db::rowsOf(QStringLiteral("T_Tabelle")); }

// A row of the round in T_Tabelle: what the rebuild keeps up to date.
struct StoredRow {
    qint64 id = 0;
    qint64 gruppe = 0;
    qint64 spielerid = 0;
    QString rundenbezeichnung;
    qint64 platz = 0;
    PlayerColumns columns;
    bool standingsClear = true;  // the round-robin columns hold their defaults
    qint64 rlpoints = 0;
    bool owned = true;  // a row of the scope, all of whose placing columns the rebuild writes
};

// The columns of a placing row that the rebuild writes.
constexpr const char* kPlacingColumns[] = {"Rundenbezeichnung", "Platz",  "Vorname", "Nachname", "Vereinsid", "Verein",
                                           "Vereink",           "Teamid", "Team",    "Teamk",    "rlpoints"};

// Writes the rows that differ from what the round's rows hold: the rows to
// go, the rows to change (their placing columns and points, the standings
// columns back to their defaults), the rows to add in the given order.
// A corrected game changes a row or two, each written by a short statement;
// many changes go a few dozen values per statement.
bool writeDifferences(const QVector<qint64>& gone, const QVector<StoredRow>& changed, const QVector<StoredRow>& added,
                      const PlacingScope& scope)
{
    QVariantList v;
    for (const qint64 id : gone)
        v << id;
    if (!v.isEmpty() &&
        !kdb::execInGroups(QStringLiteral("DELETE FROM ") + placings() + QStringLiteral(" WHERE id IN ("), 1, v,
                           QStringLiteral(")")))
        return false;

    // The placing columns of a row, in the order of kPlacingColumns.
    const auto placing = [](const StoredRow& r, QVariantList& to) {
        to << r.rundenbezeichnung << r.platz << r.columns.vorname << r.columns.nachname << r.columns.vereinsid
           << r.columns.verein << r.columns.vereink << r.columns.teamid << r.columns.team << r.columns.teamk
           << r.rlpoints;
    };
    // "<column> = <value>" for each placing column (`value` is "?" or
    // "v.column%1" with %1 the column of the values), and the standings
    // columns back to their defaults.
    const auto set = [](const QString& value) {
        QStringList parts;
        int at = 2;
        for (const char* column : kPlacingColumns)
            parts << QLatin1String(column) + QStringLiteral(" = ") +
                         (value == QLatin1String("?") ? value : value.arg(at++));
        parts << QStringLiteral("pointsp = 0, pointsm = 0, pointsd = 0, gamesp = 0, gamesm = 0, gamesd = 0, "
                                "platzhand = 0, kzdv = ''");
        return QStringLiteral("UPDATE ") + placings() + QStringLiteral(" AS T_Tabelle SET ") +
               parts.join(QStringLiteral(", "));
    };
    // A row of another group only takes its player's place and its points.
    QVector<StoredRow> owned;
    for (const StoredRow& r : changed) {
        if (r.owned)
            owned.append(r);
        else if (!Db::exec(QStringLiteral("UPDATE ") + placings() + QStringLiteral(" SET Platz = ?, rlpoints = ? WHERE id = ?"),
                           {r.platz, r.rlpoints, r.id}))
            return false;
    }
    if (owned.size() <= 4) {
        const QString one = set(QStringLiteral("?")) + QStringLiteral(" WHERE id = ?");
        for (const StoredRow& r : owned) {
            v.clear();
            placing(r, v);
            if (!Db::exec(one, v << r.id))
                return false;
        }
    } else {
        v.clear();
        for (const StoredRow& r : owned)
            placing(r, v << r.id);
        if (!kdb::execOverValues(set(QStringLiteral("v.column%1")) + QStringLiteral(" FROM "),
                                 1 + int(std::size(kPlacingColumns)), v,
                                 QStringLiteral(" WHERE T_Tabelle.id = v.column1"), {}))
            return false;
    }

    // New rows, in the order of their placing games, so that their ids
    // follow it.
    v.clear();
    for (const StoredRow& r : added) {
        v << scope.pokalanId << scope.rundenId << scope.gruppe << r.spielerid;
        placing(r, v);
    }
    QStringList columns{QStringLiteral("Pokalanid"), QStringLiteral("Rundenid"), QStringLiteral("Gruppe"),
                        QStringLiteral("Spielerid")};
    for (const char* column : kPlacingColumns)
        columns << QLatin1String(column);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(placings(), columns.join(QStringLiteral(", ")));
    return v.isEmpty() || kdb::execInGroups(insert, int(columns.size()), v, QString());
}

// The columns of T_Tabelle a StoredRow holds, in the order storedRow reads
// them.
const QString kStoredRowColumns = QStringLiteral(
    "id, Gruppe, Spielerid, Rundenbezeichnung, Platz, Vorname, Nachname, Vereinsid, Verein, Vereink, Teamid, Team, "
    "Teamk, rlpoints, pointsp = 0 AND pointsm = 0 AND pointsd = 0 AND gamesp = 0 AND gamesm = 0 AND gamesd = 0 AND "
    "platzhand = 0 AND kzdv = ''");

// A row of T_Tabelle from the columns kStoredRowColumns names; texts equal
// to the round's name or to the columns of the player that the games place
// (`name`, `placed`, either may be null) share them.
StoredRow storedRow(const kdb::RowReader& r, const QString* name = nullptr, const PlayerColumns* placed = nullptr)
{
    return {r.integer(0),         r.integer(1), r.integer(2), textLike(r, 3, name), r.integer(4),
            playerColumnsAt(r, 5, placed), r.flag(14), r.integer(13)};
}

// Every row of the round in T_Tabelle, in every group, by id; nothing when
// they could not be read (the user was told).
std::optional<QVector<StoredRow>> readRoundRows(qint32 pokalanId, qint32 rundenId)
{
    QVector<StoredRow> rows;
    const bool read = Db::readRows(QStringLiteral("SELECT ") + kStoredRowColumns + QStringLiteral(" FROM ") + placings() +
                                       QStringLiteral(" WHERE Pokalanid = ? AND Rundenid = ? ORDER BY id"),
                                   {pokalanId, rundenId}, [&](const kdb::RowReader& r) { rows.append(storedRow(r)); });
    if (!read)
        return std::nullopt;
    return rows;
}

// The rebuild writes only what differs from what the round's rows hold:
// rows of players no longer placed go, a second row of a player goes, rows
// whose values differ are updated, placed players without a row get one
// (with the scope's group), and the award touches only points that change.
// The rows afterwards hold what deleting and inserting them anew would
// give, apart from the row ids and Gruppe, which stay: so a rebuild over
// unchanged games writes nothing, and the counts of changes the rankings
// are kept by stand still. Gruppe stays as the row was inserted: in a round
// with groups it is the scope's group anyway, and in a round without groups
// it only names the window that first placed the player, which nothing
// reads; so no later rebuild writes it back and forth.
//
// The games and the round's rows (`rows`, every row of the round as
// readRoundRows gives them: the award covers them all) are read once each
// and compared here, so that a save that corrects one game pays for a few
// small reads and for the rows it changes.
bool rebuildFrom(const PlacingScope& scope, const PlacingRound& round, const QVector<StoredRow>& rows,
                 const QVector<Placed>& placed, const QMap<qint32, qint32>& points);

bool rebuild(const PlacingScope& scope, PlacingForm form, const PlacingRound& round, const QVector<StoredRow>& rows)
{
    const std::optional<QVector<Placed>> placed = placedPlayers(scope, round.gruppen != 0, form);
    return placed && rebuildFrom(scope, round, rows, *placed, placingPoints(round.rlschemaid, round.entrantCount));
}

// The rebuild over the players the scope's games place and the points of
// the round's scheme for its number of entrants.
bool rebuildFrom(const PlacingScope& scope, const PlacingRound& round, const QVector<StoredRow>& rows,
                 const QVector<Placed>& placed, const QMap<qint32, qint32>& points)
{
    const bool withGroup = round.gruppen != 0;

    const auto inScope = [&](const StoredRow& r) { return !withGroup || r.gruppe == scope.gruppe; };
    // A player who holds a row of another group of the round keeps that one
    // row, which takes his place.
    QSet<qint64> elsewhere;
    if (withGroup)
        for (const StoredRow& r : std::as_const(rows))
            if (!inScope(r))
                elsewhere.insert(r.spielerid);
    QHash<qint64, const Placed*> wanted;  // the placed players whose row is in the scope
    QHash<qint64, qint64> placeOf;        // every placed player's place
    for (const Placed& p : placed) {
        placeOf.insert(p.pid, p.platz);
        if (!elsewhere.contains(p.pid))
            wanted.insert(p.pid, &p);
    }
    const auto pointsFor = [&](qint64 platz) {
        return platz < std::numeric_limits<qint32>::min() || platz > std::numeric_limits<qint32>::max()
                   ? 0
                   : points.value(qint32(platz), 0);
    };

    QVector<qint64> gone;
    QVector<StoredRow> changed, added;
    QSet<qint64> kept;  // players of the scope whose first row stays
    for (const StoredRow& r : std::as_const(rows)) {
        StoredRow target = r;
        if (inScope(r)) {
            const Placed* p = wanted.value(r.spielerid);
            // Not placed, or a second row of a player: it goes.
            if (!p || kept.contains(r.spielerid)) {
                gone.append(r.id);
                continue;
            }
            kept.insert(r.spielerid);
            target.rundenbezeichnung = round.rundenbezeichnung;
            target.platz = p->platz;
            target.columns = p->columns;
            target.standingsClear = true;
        } else {
            target.owned = false;
            target.platz = placeOf.value(r.spielerid, r.platz);
        }
        target.rlpoints = pointsFor(target.platz);
        if (target.rundenbezeichnung != r.rundenbezeichnung || target.platz != r.platz ||
            !(target.columns == r.columns) || target.standingsClear != r.standingsClear ||
            target.rlpoints != r.rlpoints)
            changed.append(target);
    }
    for (const Placed& p : placed) {
        if (!wanted.contains(p.pid) || kept.contains(p.pid))
            continue;
        StoredRow r;
        r.spielerid = p.pid;
        r.rundenbezeichnung = round.rundenbezeichnung;
        r.platz = p.platz;
        r.columns = p.columns;
        r.rlpoints = pointsFor(p.platz);
        added.append(r);
    }
    return writeDifferences(gone, changed, added, scope);
}

// The rebuild writes only inside the transaction of the action that
// changed the placings' inputs: on its own, a failure half way would leave
// the placings half rebuilt.
bool insideTransaction()
{
    if (Db::inTransaction())
        return true;
    qCWarning(lcDatabase) << "placings were to be rebuilt outside a transaction; nothing was written";
    return false;
}

bool bringRoundInStep(qint32 pokalanId, qint32 rundenId);

// The points of every placing row of the rounds (pairs of Pokalanid and
// Rundenid, rounds without groups whose games did not change) as the scheme of
// each round gives them for its number of entrants, written where they differ:
// what a rebuild of such a round writes after a change of its scheme's rows,
// for many rounds in few statements.
bool awardPoints(const QVariantList& rounds)
{
    return rounds.isEmpty() ||
           kdb::execOverValues(
               QStringLiteral("UPDATE ") + placings() +
                   QStringLiteral(" AS T_Tabelle SET rlpoints = a.points FROM (SELECT t.id AS id, ") +
                   placePoints(QStringLiteral("d.scheme"), QStringLiteral("t.Platz"), QStringLiteral("d.entrants")) +
                   QStringLiteral(" AS points FROM (SELECT v.column1 AS Pokalanid, v.column2 AS Rundenid, "
                                  "(SELECT r.rlschemaid FROM Pokalanrunden r WHERE r.Pokalanid = v.column1 AND "
                                  "r.Rundenid = v.column2 ORDER BY r.id DESC LIMIT 1) AS scheme, (SELECT count(*) FROM "
                                  "T_Spieler s WHERE s.Pokalanid = v.column1 AND s.Rundenid = v.column2) AS entrants "
                                  "FROM "),
               2, rounds,
               QStringLiteral(") d JOIN ") + placings() +
                   QStringLiteral(" t ON t.Pokalanid = d.Pokalanid AND t.Rundenid = d.Rundenid) a WHERE T_Tabelle.id = "
                                  "a.id AND T_Tabelle.rlpoints IS NOT a.points"),
               {});
}

// The points of the placings that the changed rows of points schemes
// (a_schemerowsdue) decide, in the rounds without groups that keep their
// placings, written where they differ: one statement however many rounds use
// the scheme, which reads only the placings of the places the rows are for
// and only the entrant counts of the rounds that use the scheme.
bool awardChangedRows()
{
    return Db::exec(
        QStringLiteral(
            "WITH c AS MATERIALIZED (SELECT r.Pokalanid AS Pokalanid, r.Rundenid AS Rundenid, r.rlschemaid AS scheme, "
            "(SELECT count(*) FROM T_Spieler s WHERE s.Pokalanid = r.Pokalanid AND s.Rundenid = r.Rundenid) AS "
            "entrants FROM Pokalanrunden r WHERE r.placingskept <> 0 AND r.rlschemaid IN (SELECT spshid FROM "
            "a_schemerowsdue) AND r.Gruppen = 0 AND upper(trim(r.Modus)) IN ('KO', 'DKO') AND NOT EXISTS (SELECT 1 "
            "FROM Pokalanrunden l WHERE l.Pokalanid = r.Pokalanid AND l.Rundenid = r.Rundenid AND l.id > r.id)), "
            "a AS (SELECT t.id AS id, ") +
        placePoints(QStringLiteral("c.scheme"), QStringLiteral("t.Platz"), QStringLiteral("c.entrants")) +
        QStringLiteral(" AS points FROM c JOIN (SELECT DISTINCT spshid, platz FROM a_schemerowsdue) p ON p.spshid = "
                       "c.scheme JOIN ") +
        placings() +
        QStringLiteral(" t ON t.Pokalanid = c.Pokalanid AND t.Rundenid = c.Rundenid AND t.Platz = p.platz WHERE "
                       "EXISTS (SELECT 1 FROM a_schemerowsdue d WHERE d.spshid = p.spshid AND d.platz = p.platz AND ") +
        decidesPoints(QStringLiteral("d.spshid"), QStringLiteral("d.platz"), QStringLiteral("c.entrants"),
                      QStringLiteral("d.anzsp")) +
        QStringLiteral(")) UPDATE ") + placings() +
        QStringLiteral(" AS T_Tabelle SET rlpoints = a.points FROM a WHERE T_Tabelle.id = a.id AND T_Tabelle.rlpoints IS "
                       "NOT a.points"));
}

// One transaction in which the round keeps its placings from now on (the
// commit step writes them when it did not yet); with `rebuild` they are
// rebuilt from its games also when it kept them already, writing only what
// differs. False after the user was told why.
bool writePlacings(qint32 pokalanId, qint32 rundenId, bool rebuild)
{
    bool gone = false;
    const QVariantList round{pokalanId, rundenId};
    const bool ok = Db::transaction([&] {
        if (Db::scalar(QStringLiteral("SELECT count(*) FROM Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ?"),
                       round, 0)
                .toLongLong() == 0) {
            gone = true;
            return false;
        }
        return Db::exec(QStringLiteral("UPDATE Pokalanrunden SET placingskept = -1 WHERE Pokalanid = ? AND "
                                       "Rundenid = ? AND placingskept = 0"),
                        round) &&
               (!rebuild || bringRoundInStep(pokalanId, rundenId));
    });
    if (gone)
        Prompt::message(nullptr, state().texts.MsgNoRecord, PromptIcon::Warning);
    return ok;
}

// The placings of a due round brought in step with its inputs: nothing for
// a round that is gone, keeps no placings or is no knock-out round (its rows
// are the group standings). The scopes: the round as one, whose new rows take
// the Gruppe of its first row (0 without rows, as its final table writes
// them); in a round with groups every group that has games or rows, with its
// own entrants.
bool bringRoundInStep(qint32 pokalanId, qint32 rundenId)
{
    // The round's last row, as readPlacingRound reads it, with what decides
    // whether and how it keeps placings.
    bool found = false, kept = false, knockOut = false, tarvolin = false;
    PlacingRound round;
    const bool read = Db::readRows(
        QStringLiteral("SELECT upper(trim(r.Modus)) IN ('KO', 'DKO'), r.Gruppen, r.placingskept <> 0, "
                       "coalesce(p.tarvolin <> 0, 0), r.Rundenbezeichnung, r.rlschemaid FROM Pokalanrunden r LEFT "
                       "JOIN Pokalane p ON p.Pokalanid = r.Pokalanid WHERE r.Pokalanid = ? AND r.Rundenid = ? ORDER "
                       "BY r.id DESC LIMIT 1"),
        {pokalanId, rundenId}, [&](const kdb::RowReader& r) {
            found = true;
            knockOut = r.flag(0);
            round.gruppen = qint32(r.integer(1));
            kept = r.flag(2);
            tarvolin = r.flag(3);
            round.rundenbezeichnung = r.text(4);
            round.rlschemaid = qint32(r.integer(5));
        });
    if (!read)
        return false;
    if (!found || !kept || !knockOut)
        return true;
    const PlacingForm form = placingFormOf(tarvolin);

    std::optional<QVector<StoredRow>> rows = readRoundRows(pokalanId, rundenId);
    if (!rows)
        return false;
    QList<qint64> groups{rows->isEmpty() ? 0 : rows->first().gruppe};
    if (round.gruppen != 0) {
        groups.clear();
        if (!Db::readRows(QStringLiteral("SELECT DISTINCT Gruppe FROM T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? "
                                         "ORDER BY Gruppe"),
                          {pokalanId, rundenId}, [&](const kdb::RowReader& r) { groups.append(r.integer(0)); }))
            return false;
        for (const StoredRow& r : std::as_const(*rows))
            groups.append(r.gruppe);
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    }
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const PlacingScope scope{pokalanId, rundenId, qint32(groups[i])};
        round.entrantCount = entrantCount(scope, round.gruppen != 0);
        if (i > 0)
            rows = readRoundRows(pokalanId, rundenId);  // as the group before left them
        if (!rows || !rebuild(scope, form, round, *rows))
            return false;
    }
    return true;
}

using RoundKey = std::pair<qint32, qint32>;

// The due rounds without groups (a_placingsdue) brought in step a share of a
// few hundred at a time: the settings of every due round read by one
// statement, the placing rows and the games of a share by one statement each,
// and each round's placings then worked out and written as bringRoundInStep
// does, only where they differ. So a file on which thousands of rounds are
// due (an older file as it is brought up to date) costs a few statements per
// share rather than a few per round. The rounds handled (also those with
// nothing to do) are added to `handled`; the rounds with groups are left to
// bringRoundInStep. The open is told how far it is (`total`: every round the
// transaction brings in step).
bool bringDueRoundsInStep(std::set<RoundKey>& handled, qint64 total)
{
    struct Due {
        RoundKey key;
        PlacingRound round;
        PlacingForm form;
    };
    QVector<Due> due;
    const bool read = Db::readRows(
        QStringLiteral("SELECT d.Pokalanid, d.Rundenid, r.id IS NOT NULL AND r.placingskept <> 0 AND "
                       "upper(trim(r.Modus)) IN ('KO', 'DKO'), r.Gruppen, coalesce((SELECT p.tarvolin <> 0 FROM "
                       "Pokalane p WHERE p.Pokalanid = d.Pokalanid LIMIT 1), 0), r.Rundenbezeichnung, r.rlschemaid, "
                       "(SELECT count(*) FROM T_Spieler s WHERE s.Pokalanid = d.Pokalanid AND s.Rundenid = "
                       "d.Rundenid) FROM a_placingsdue d LEFT JOIN Pokalanrunden r ON r.id = (SELECT x.id FROM "
                       "Pokalanrunden x WHERE x.Pokalanid = d.Pokalanid AND x.Rundenid = d.Rundenid ORDER BY x.id "
                       "DESC LIMIT 1) ORDER BY d.Pokalanid, d.Rundenid"),
        {}, [&](const kdb::RowReader& r) {
            const RoundKey key{qint32(r.integer(0)), qint32(r.integer(1))};
            // A round that is gone, keeps no placings or is no knock-out
            // round has nothing to bring in step.
            if (!r.flag(2)) {
                handled.insert(key);
                return;
            }
            Due d{key, {}, placingFormOf(r.flag(4))};
            d.round.gruppen = qint32(r.integer(3));
            d.round.rundenbezeichnung = r.text(5);
            d.round.rlschemaid = qint32(r.integer(6));
            d.round.entrantCount = qint32(r.integer(7));
            if (d.round.gruppen == 0)
                due.append(d);
        });
    if (!read)
        return false;

    QHash<RoundKey, QMap<qint32, qint32>> pointsOf;  // (scheme, entrants) -> points per place
    TextPool pool;                                     // the names the games hold, each read once
    constexpr qsizetype kShare = 256;
    for (qsizetype from = 0; from < due.size(); from += kShare) {
        const qsizetype to = qMin(due.size(), from + kShare);
        QHash<RoundKey, qsizetype> at;
        for (qsizetype i = from; i < to; ++i)
            at.insert(due[i].key, i);
        const QVariantList bounds{due[from].key.first, due[from].key.second, due[to - 1].key.first,
                                  due[to - 1].key.second};
        // The rows of the share's rounds from `table` (as x), in the order of
        // the rounds and then `order`. Where the share holds every round
        // between its first and its last (as on an older file, all of whose
        // rounds are due), the range alone selects them; else the due rounds
        // do, looked up for each row. Rows of other rounds that the range
        // holds are passed over below.
        const bool wholeRange = Db::scalar(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT Pokalanid, Rundenid "
                                                          "FROM Pokalanrunden WHERE (Pokalanid, Rundenid) BETWEEN "
                                                          "(?, ?) AND (?, ?))"),
                                           bounds, -1)
                                    .toLongLong() == to - from;
        const auto inShare = [&](const QString& table, const char* order) {
            return QStringLiteral(", x.Pokalanid, x.Rundenid FROM ") +
                   (wholeRange ? table + QStringLiteral(" x WHERE (x.Pokalanid, x.Rundenid)")
                               : QStringLiteral("a_placingsdue d JOIN ") + table +
                                     QStringLiteral(" x ON x.Pokalanid = d.Pokalanid AND x.Rundenid = d.Rundenid "
                                                    "WHERE (d.Pokalanid, d.Rundenid)")) +
                   QStringLiteral(" BETWEEN (?, ?) AND (?, ?) ORDER BY x.Pokalanid, x.Rundenid, ") +
                   QLatin1String(order);
        };
        // The games first: the placing rows read after them share the texts
        // that agree with what the games place, so that a round in step
        // costs no copies of its texts.
        std::deque<Placer> placers;
        QHash<RoundKey, const Placer*> placerOf;
        Placer* placer = nullptr;
        std::optional<RoundKey> current;
        if (!Db::readRows(QStringLiteral("SELECT ") + kPlacingGameColumns +
                              inShare(QStringLiteral("T_KOSchema"), "x.Gruppe, x.Spielid, x.id"),
                          bounds, [&](const kdb::RowReader& r) {
                              const RoundKey key{qint32(r.integer(24)), qint32(r.integer(25))};
                              if (key != current) {
                                  current = key;
                                  placer = nullptr;
                                  const auto it = at.constFind(key);
                                  if (it == at.constEnd())
                                      return;  // a round with groups, or one with nothing to do
                                  placer = &placers.emplace_back(due[*it].form, &pool);
                                  placerOf.insert(key, placer);
                              }
                              if (placer)
                                  placer->take(r);
                          }))
            return false;
        // The rows as the index by place gives them, which spares the
        // database a sort; each round's then in the order of their ids, which
        // decides which of two rows of a player stays.
        QHash<RoundKey, QVector<StoredRow>> rows;
        const QString* name = nullptr;
        const Placer* placedBy = nullptr;
        QVector<StoredRow>* into = nullptr;
        current.reset();
        if (!Db::readRows(QStringLiteral("SELECT ") + kStoredRowColumns + inShare(placings(), "x.Platz, x.id"),
                          bounds, [&](const kdb::RowReader& r) {
                              const RoundKey key{qint32(r.integer(15)), qint32(r.integer(16))};
                              if (key != current) {
                                  current = key;
                                  const auto it = at.constFind(key);
                                  if (it == at.constEnd()) {
                                      into = nullptr;  // a round with groups, or one with nothing to do
                                      return;
                                  }
                                  name = &due[*it].round.rundenbezeichnung;
                                  placedBy = placerOf.value(key);
                                  into = &rows[key];
                              }
                              if (into)
                                  into->append(storedRow(r, name, placedBy ? placedBy->columnsOf(r.integer(2)) : nullptr));
                          }))
            return false;
        for (QVector<StoredRow>& round : rows)
            std::sort(round.begin(), round.end(), [](const StoredRow& a, const StoredRow& b) { return a.id < b.id; });
        for (qsizetype i = from; i < to; ++i) {
            const Due& d = due[i];
            const QVector<StoredRow> stored = rows.value(d.key);
            const RoundKey scheme{d.round.rlschemaid, d.round.entrantCount};
            if (!pointsOf.contains(scheme))
                pointsOf.insert(scheme, placingPoints(d.round.rlschemaid, d.round.entrantCount));
            const PlacingScope scope{d.key.first, d.key.second, qint32(stored.isEmpty() ? 0 : stored.first().gruppe)};
            const Placer* by = placerOf.value(d.key);
            if (!rebuildFrom(scope, d.round, stored, by ? by->placed() : QVector<Placed>(), pointsOf.value(scheme)))
                return false;
            handled.insert(d.key);
        }
        Db::reportOpenProgress(kdb::OpenStage::BringingInStep, qint64(handled.size()), total);
    }
    return true;
}

}  // namespace

void registerPlacingsStep()
{
    static const bool registered = [] {
        Db::addCommitStep(&bringDuePlacingsInStep, [] {
            QString text = QStringLiteral("Die Platzierungen und ihre Ranglistenpunkte konnten nicht auf den Stand "
                                          "der Spiele gebracht werden; es wurde nichts gespeichert.\n"
                                          "The placings and their ranking points could not be brought in step "
                                          "with the games; nothing was saved.");
            mod_language::GetText(text, QStringLiteral("msgboxplacingsstep"));
            return text;
        }, kdb::StepTables{
            // The file's triggers record here the rounds whose placings'
            // inputs changed and the points schemes and rows that changed.
            {QStringLiteral("a_placingsdue"), QStringLiteral("a_schemedue"), QStringLiteral("a_schemerowsdue")},
            // The placings, and through their triggers the counts of changes
            // the rankings are kept by.
            {QStringLiteral("T_Tabelle"), QStringLiteral("a_rankingstand")},
            // The placings are read and written round by round: those of the
            // due rounds and of the rounds that keep placings by a due
            // scheme.
            {{QStringLiteral("T_Tabelle"),
              {QStringLiteral("Pokalanid"), QStringLiteral("Rundenid")},
              QStringLiteral("SELECT Pokalanid, Rundenid FROM a_placingsdue UNION SELECT Pokalanid, Rundenid FROM "
                             "Pokalanrunden WHERE placingskept <> 0 AND rlschemaid IN (SELECT spshid FROM a_schemedue "
                             "UNION SELECT spshid FROM a_schemerowsdue)")}}});
        return true;
    }();
    Q_UNUSED(registered);
}

std::optional<PlacingRound> readPlacingRound(const PlacingScope& scope)
{
    auto rows = Db::query(QStringLiteral("SELECT Rundenbezeichnung, rlschemaid, Gruppen FROM Pokalanrunden "
                                         "WHERE Pokalanid = ? AND Rundenid = ? ORDER BY id DESC LIMIT 1"),
                          {scope.pokalanId, scope.rundenId});
    if (!rows || !rows->next())
        return std::nullopt;
    PlacingRound r;
    r.rundenbezeichnung = rows->value(0).toString();
    r.rlschemaid = qint32(rows->value(1).toLongLong());
    r.gruppen = qint32(rows->value(2).toLongLong());
    r.entrantCount = entrantCount(scope, r.gruppen != 0);
    return r;
}

QMap<qint32, qint32> placingPoints(qint32 rlschemaid, qint32 entrants)
{
    QMap<qint32, qint32> points;
    if (rlschemaid == 0)
        return points;
    Db::readRows(QStringLiteral("SELECT s.platz, ") +
                     placePoints(QStringLiteral("?1"), QStringLiteral("s.platz"), QStringLiteral("?2")) +
                     QStringLiteral(" FROM (SELECT DISTINCT platz FROM RLSchemapos WHERE spshid = ?1) s ORDER BY s.platz"),
                 {rlschemaid, entrants},
                 [&](const kdb::RowReader& r) { points.insert(qint32(r.integer(0)), qint32(r.integer(1))); });
    return points;
}

PlacingForm placingFormOf(bool tarvolinTournament)
{
    return tarvolinTournament ? PlacingForm::PlayedGames : PlacingForm::ByeAware;
}

bool rebuildFinalTable(const PlacingScope& scope, PlacingForm form, bool* roundGone)
{
    if (roundGone)
        *roundGone = false;
    if (!insideTransaction())
        return false;
    const std::optional<PlacingRound> round = readPlacingRound(scope);
    if (roundGone)
        *roundGone = !round;
    if (!round)
        return false;
    const std::optional<QVector<StoredRow>> rows = readRoundRows(scope.pokalanId, scope.rundenId);
    return rows && rebuild(scope, form, *round, *rows);
}

bool placingsKept(qint32 pokalanId, qint32 rundenId)
{
    return kdb::isTrue(Db::scalar(QStringLiteral("SELECT placingskept FROM Pokalanrunden WHERE Pokalanid = ? AND "
                                                 "Rundenid = ? ORDER BY id DESC LIMIT 1"),
                                  {pokalanId, rundenId}, 0));
}

bool keepPlacings(qint32 pokalanId, qint32 rundenId)
{
    return placingsKept(pokalanId, rundenId) || writePlacings(pokalanId, rundenId, false);
}

bool placingsToList(qint32 pokalanId, qint32 rundenId)
{
    return Db::isReadOnly() || writePlacings(pokalanId, rundenId, true);
}

bool bringDuePlacingsInStep()
{
    if (!insideTransaction())
        return false;
    // What is due: the rounds whose inputs changed (1); the knock-out
    // rounds that keep placings and use a scheme all of whose placings are
    // due, with their group count (2); whether a scheme is due at all (4),
    // and whether a row of a scheme changed at all (5).
    std::set<std::pair<qint32, qint32>> rebuilt, awarded;
    bool roundsDue = false, schemesDue = false, rowsDue = false;
    const bool read = Db::readRows(
        QStringLiteral(
            "SELECT 1, Pokalanid, Rundenid, 0 FROM a_placingsdue UNION ALL SELECT 2, Pokalanid, Rundenid, Gruppen "
            "FROM Pokalanrunden WHERE placingskept <> 0 AND rlschemaid IN (SELECT spshid FROM a_schemedue) AND "
            "upper(trim(Modus)) IN ('KO', 'DKO') UNION ALL SELECT 4, 0, 0, 0 WHERE EXISTS (SELECT 1 FROM "
            "a_schemedue) UNION ALL SELECT 5, 0, 0, 0 WHERE EXISTS (SELECT 1 FROM a_schemerowsdue) ORDER BY 1, 2, 3"),
        {}, [&](const kdb::RowReader& r) {
            const qint64 kind = r.integer(0);
            const std::pair<qint32, qint32> round{qint32(r.integer(1)), qint32(r.integer(2))};
            roundsDue = roundsDue || kind == 1;
            schemesDue = schemesDue || kind == 4;
            rowsDue = rowsDue || kind == 5;
            // Only the points of a round without groups whose games did not
            // change are touched by a scheme: they are awarded anew; every
            // other round is rebuilt.
            if (kind == 1 || (kind == 2 && r.integer(3) != 0))
                rebuilt.insert(round);
            else if (kind == 2 && !rebuilt.count(round))
                awarded.insert(round);
        });
    if (!read)
        return false;
    // Where rows of a scheme changed, the knock-out rounds with groups that
    // keep placings and hold a placing of a place such a row of their scheme
    // is for are rebuilt (read only then: only then do the placings matter).
    const auto groupRound = [&](const kdb::RowReader& r) { rebuilt.insert({qint32(r.integer(0)), qint32(r.integer(1))}); };
    if (rowsDue &&
        !Db::readRows(QStringLiteral("SELECT r.Pokalanid, r.Rundenid FROM Pokalanrunden r WHERE r.placingskept <> 0 AND "
                                     "r.rlschemaid IN (SELECT spshid FROM a_schemerowsdue) AND r.Gruppen <> 0 AND "
                                     "upper(trim(r.Modus)) IN ('KO', 'DKO') AND EXISTS (SELECT 1 FROM a_schemerowsdue "
                                     "d JOIN ") +
                          placings() +
                          QStringLiteral(" t ON t.Pokalanid = r.Pokalanid AND t.Rundenid = r.Rundenid AND t.Platz = "
                                         "d.platz WHERE d.spshid = r.rlschemaid) ORDER BY 1, 2"),
                      {}, groupRound))
        return false;
    std::set<RoundKey> handled;
    const qint64 total = qint64(rebuilt.size());
    if ((roundsDue && !bringDueRoundsInStep(handled, total)) ||
        (roundsDue && !Db::exec(QStringLiteral("DELETE FROM a_placingsdue"))) ||
        (schemesDue && !Db::exec(QStringLiteral("DELETE FROM a_schemedue"))))
        return false;
    qint64 done = qint64(handled.size());
    for (const auto& round : std::as_const(rebuilt)) {
        if (handled.count(round))
            continue;
        if (!bringRoundInStep(round.first, round.second))
            return false;
        if (++done % 64 == 0)
            Db::reportOpenProgress(kdb::OpenStage::BringingInStep, done, total);
    }
    QVariantList rounds;
    for (const auto& [pokalanId, rundenId] : std::as_const(awarded))
        rounds << pokalanId << rundenId;
    return awardPoints(rounds) &&
           (!rowsDue || (awardChangedRows() && Db::exec(QStringLiteral("DELETE FROM a_schemerowsdue"))));
}

}  // namespace kordavin::results
