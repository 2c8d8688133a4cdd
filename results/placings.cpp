#include "results/placings.h"

#include "foundation/db.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

namespace kordavin::results {

using kdb::Db;

namespace {

// Among the scheme rows of one place: the row made for exactly N entrants
// first, then the one made for the most entrants, the later row on a tie.
const QString kSchemeRowOrder = QStringLiteral("(anzsp = ?) DESC, anzsp DESC, spid DESC");

// The placing steps of the round's games, one row per placed real player and
// game: (Gruppe, Spielid, step, pid, platz, the player columns of his slot).
// Parameters: byeAware (1/0), Pokalanid, Rundenid[, Gruppe].
QString placingSteps(bool withGroup)
{
    QString s = QStringLiteral(
        "params AS (SELECT ? AS byeAware), "
        "g AS (SELECT k.*, CASE WHEN Games1 > Games2 THEN 1 WHEN Games2 > Games1 THEN 2 "
        "  WHEN p.byeAware AND Spielerid1 > 0 AND Spielerid2 = -1 THEN 1 "
        "  WHEN p.byeAware AND Spielerid2 > 0 AND Spielerid1 = -1 THEN 2 ELSE 0 END AS ws, "
        "  (Spielerid1 > 0 AND Spielerid2 > 0) AS bothReal, p.byeAware AS byeAware "
        "  FROM T_KOSchema k, params p WHERE k.Pokalanid = ? AND k.Rundenid = ?%1), "
        "steps AS ("
        "  SELECT Gruppe, Spielid, 0 AS step, Tabelle_Gewinner AS platz, "
        "    CASE ws WHEN 1 THEN Spielerid1 ELSE Spielerid2 END AS pid, "
        "    CASE ws WHEN 1 THEN Vorname1 ELSE Vorname2 END AS Vorname, "
        "    CASE ws WHEN 1 THEN Nachname1 ELSE Nachname2 END AS Nachname, "
        "    CASE ws WHEN 1 THEN Vereinsid1 ELSE Vereinsid2 END AS Vereinsid, "
        "    CASE ws WHEN 1 THEN Verein1 ELSE Verein2 END AS Verein, "
        "    CASE ws WHEN 1 THEN Vereink1 ELSE Vereink2 END AS Vereink, "
        "    CASE ws WHEN 1 THEN Teamid1 ELSE Teamid2 END AS Teamid, "
        "    CASE ws WHEN 1 THEN Team1 ELSE Team2 END AS Team, "
        "    CASE ws WHEN 1 THEN Teamk1 ELSE Teamk2 END AS Teamk "
        "  FROM g WHERE Tabelle_Gewinner > 0 AND ws > 0 AND (byeAware OR bothReal) "
        "  UNION ALL "
        "  SELECT Gruppe, Spielid, 1, Tabelle_Verlierer, "
        "    CASE ws WHEN 1 THEN Spielerid2 ELSE Spielerid1 END, "
        "    CASE ws WHEN 1 THEN Vorname2 ELSE Vorname1 END, "
        "    CASE ws WHEN 1 THEN Nachname2 ELSE Nachname1 END, "
        "    CASE ws WHEN 1 THEN Vereinsid2 ELSE Vereinsid1 END, "
        "    CASE ws WHEN 1 THEN Verein2 ELSE Verein1 END, "
        "    CASE ws WHEN 1 THEN Vereink2 ELSE Vereink1 END, "
        "    CASE ws WHEN 1 THEN Teamid2 ELSE Teamid1 END, "
        "    CASE ws WHEN 1 THEN Team2 ELSE Team1 END, "
        "    CASE ws WHEN 1 THEN Teamk2 ELSE Teamk1 END "
        "  FROM g WHERE Tabelle_Verlierer > 0 AND ws > 0 AND bothReal), "
        // A player placed by several games: the place of the game read last,
        // the player columns of the game read first.
        "ranked AS (SELECT steps.*, "
        "  ROW_NUMBER() OVER (PARTITION BY pid ORDER BY Gruppe, Spielid, step) AS firstRank, "
        "  ROW_NUMBER() OVER (PARTITION BY pid ORDER BY Gruppe DESC, Spielid DESC, step DESC) AS lastRank "
        "  FROM steps WHERE pid > 0), "
        "placed AS (SELECT f.Gruppe, f.Spielid, f.step, f.pid, l.platz, f.Vorname, f.Nachname, "
        "  f.Vereinsid, f.Verein, f.Vereink, f.Teamid, f.Team, f.Teamk "
        "  FROM ranked f JOIN ranked l ON l.pid = f.pid AND l.lastRank = 1 WHERE f.firstRank = 1) ");
    return s.arg(withGroup ? QStringLiteral(" AND k.Gruppe = ?") : QString());
}

QVariantList scopeValues(const PlacingScope& scope, bool withGroup)
{
    QVariantList v{scope.pokalanId, scope.rundenId};
    if (withGroup)
        v << scope.gruppe;
    return v;
}

// " WHERE" and the scope's conditions, on the columns of `table` when given.
QString scopeWhere(bool withGroup, const QString& table = {})
{
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    QString w = QStringLiteral(" WHERE %1Pokalanid = ? AND %1Rundenid = ?").arg(t);
    if (withGroup)
        w += QStringLiteral(" AND %1Gruppe = ?").arg(t);
    return w;
}

// The columns a placing row that is there takes from the rebuild, as
// (column, value) with `w` the wanted row and `?` the round's name. The
// standings columns keep their defaults on a knock-out row. Gruppe stays as
// the row was inserted: in a round with groups it is the scope's group
// anyway, and in a round without groups it only names the window that first
// placed the player, which nothing reads; so the two sheets of a round and
// its final table, refreshed in turn, do not write it back and forth.
const QVector<QPair<QString, QString>>& placingColumns()
{
    static const QVector<QPair<QString, QString>> cols = [] {
        QVector<QPair<QString, QString>> c{{QStringLiteral("Rundenbezeichnung"), QStringLiteral("?")},
                                           {QStringLiteral("Platz"), QStringLiteral("w.platz")}};
        for (const char* name : {"Vorname", "Nachname", "Vereinsid", "Verein", "Vereink", "Teamid", "Team", "Teamk"})
            c.append({QLatin1String(name), QStringLiteral("w.") + QLatin1String(name)});
        for (const char* name : {"pointsp", "pointsm", "pointsd", "gamesp", "gamesm", "gamesd", "platzhand"})
            c.append({QLatin1String(name), QStringLiteral("0")});
        c.append({QStringLiteral("kzdv"), QStringLiteral("''")});
        return c;
    }();
    return cols;
}

// The rebuild writes only what differs from what the round's rows hold:
// rows of players no longer placed go, rows whose values differ are updated
// (compared NULL-safe), placed players without a row get one, and the award
// touches only points that change. The rows afterwards hold what deleting
// and inserting them anew would give, apart from the row ids and Gruppe,
// which stay; so a rebuild over unchanged games writes nothing, and the
// counts of changes the rankings are kept by stand still.
//
// The placed players are worked out once, into a temporary table of the
// connection (emptied first; the data file never sees it), one row per
// player: the place, the player columns, the game that placed him first,
// and whether he holds a row of another group of the round, which then
// takes the place instead of a second row.
bool rebuild(const PlacingScope& scope, PlacingForm form, const PlacingRound& round)
{
    const bool withGroup = round.gruppen != 0;
    const QString placed = QStringLiteral("temp.kordavin_placed");
    const QString columns = QStringLiteral("pid, Gruppe, Spielid, step, platz, Vorname, Nachname, Vereinsid, Verein, "
                                           "Vereink, Teamid, Team, Teamk");
    QVariantList v{form == PlacingForm::ByeAware ? 1 : 0};
    v << scopeValues(scope, withGroup);
    if (withGroup)
        v << scope.pokalanId << scope.rundenId << scope.gruppe;
    // Keyed by the player, so that the statements below look each row of the
    // round up in it rather than going through the whole of T_Tabelle.
    if (!Db::exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS kordavin_placed (pid INTEGER PRIMARY KEY, Gruppe, "
                                 "Spielid, step, platz, Vorname, Nachname, Vereinsid, Verein, Vereink, Teamid, Team, "
                                 "Teamk, elsewhere)")) ||
        !Db::exec(QStringLiteral("DELETE FROM ") + placed) ||
        !Db::exec(QStringLiteral("INSERT INTO %1 (%2, elsewhere) WITH ").arg(placed, columns) +
                      placingSteps(withGroup) +
                      QStringLiteral("SELECT %1, %2 FROM placed ORDER BY pid")
                          .arg(columns,
                               withGroup ? QStringLiteral("EXISTS (SELECT 1 FROM T_Tabelle o WHERE o.Pokalanid = ? "
                                                          "AND o.Rundenid = ? AND o.Spielerid = placed.pid AND "
                                                          "o.Gruppe <> ?)")
                                         : QStringLiteral("0")),
                  v))
        return false;

    // 1. Rows of the scope that are not wanted, and a second row of a player.
    if (!Db::exec(QStringLiteral("DELETE FROM T_Tabelle") + scopeWhere(withGroup) +
                      QStringLiteral(" AND (Spielerid NOT IN (SELECT pid FROM %1 WHERE NOT elsewhere) OR id <> "
                                     "(SELECT min(d.id) FROM T_Tabelle d WHERE d.Pokalanid = T_Tabelle.Pokalanid "
                                     "AND d.Rundenid = T_Tabelle.Rundenid AND d.Spielerid = T_Tabelle.Spielerid%2))")
                          .arg(placed, withGroup ? QStringLiteral(" AND d.Gruppe = T_Tabelle.Gruppe") : QString()),
                  scopeValues(scope, withGroup)))
        return false;

    // 2. A player's row of another group takes his new place.
    if (withGroup &&
        !Db::exec(QStringLiteral("UPDATE T_Tabelle SET Platz = p.platz FROM %1 p WHERE T_Tabelle.Pokalanid = ? AND "
                                 "T_Tabelle.Rundenid = ? AND T_Tabelle.Gruppe <> ? AND T_Tabelle.Spielerid = p.pid "
                                 "AND T_Tabelle.Platz IS NOT p.platz")
                      .arg(placed),
                  {scope.pokalanId, scope.rundenId, scope.gruppe}))
        return false;

    // 3. The wanted rows that are there: only where a value differs.
    QStringList set, differs;
    for (const auto& [column, value] : placingColumns()) {
        set << column + QStringLiteral(" = ") + value;
        differs << QStringLiteral("T_Tabelle.") + column + QStringLiteral(" IS NOT ") + value;
    }
    v = {round.rundenbezeichnung};
    v << scopeValues(scope, withGroup) << round.rundenbezeichnung;
    if (!Db::exec(QStringLiteral("UPDATE T_Tabelle SET ") + set.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM %1 w").arg(placed) + scopeWhere(withGroup, QStringLiteral("T_Tabelle")) +
                      QStringLiteral(" AND T_Tabelle.Spielerid = w.pid AND NOT w.elsewhere AND (") +
                      differs.join(QStringLiteral(" OR ")) +
                      QLatin1Char(')'),
                  v))
        return false;

    // 4. The wanted rows that are missing, in the order of their games.
    if (!Db::exec(QStringLiteral("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Rundenbezeichnung, Gruppe, Platz, "
                                 "Spielerid, Vorname, Nachname, Vereinsid, Verein, Vereink, Teamid, Team, Teamk) "
                                 "SELECT ?, ?, ?, ?, platz, pid, Vorname, Nachname, Vereinsid, Verein, Vereink, "
                                 "Teamid, Team, Teamk FROM %1 w WHERE NOT w.elsewhere AND NOT EXISTS (SELECT 1 FROM "
                                 "T_Tabelle t WHERE t.Pokalanid = ? AND t.Rundenid = ? AND t.Spielerid = w.pid) "
                                 "ORDER BY Gruppe, Spielid, step")
                      .arg(placed),
                  {scope.pokalanId, scope.rundenId, round.rundenbezeichnung, scope.gruppe, scope.pokalanId,
                   scope.rundenId}))
        return false;

    // 5. The award: every row of the round, in every group, whose points change.
    if (round.rlschemaid == 0)
        return Db::exec(QStringLiteral("UPDATE T_Tabelle SET rlpoints = 0 WHERE Pokalanid = ? AND Rundenid = ? "
                                       "AND rlpoints IS NOT 0"),
                        {scope.pokalanId, scope.rundenId});
    return Db::exec(QStringLiteral("UPDATE T_Tabelle SET rlpoints = a.points FROM (SELECT t.id, COALESCE((SELECT "
                                   "punkte FROM RLSchemapos WHERE spshid = ? AND platz = t.Platz ORDER BY ") +
                        kSchemeRowOrder +
                        QStringLiteral(" LIMIT 1), 0) AS points FROM T_Tabelle t WHERE t.Pokalanid = ? AND "
                                       "t.Rundenid = ?) a WHERE T_Tabelle.id = a.id AND T_Tabelle.rlpoints IS NOT "
                                       "a.points"),
                    {round.rlschemaid, round.entrantCount, scope.pokalanId, scope.rundenId});
}

}  // namespace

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
    const bool withGroup = r.gruppen != 0;
    r.entrantCount = qint32(Db::scalar(QStringLiteral("SELECT count(*) FROM T_Spieler") + scopeWhere(withGroup),
                                       scopeValues(scope, withGroup), 0)
                                .toLongLong());
    return r;
}

QMap<qint32, qint32> placingPoints(qint32 rlschemaid, qint32 entrants)
{
    QMap<qint32, qint32> points;
    if (rlschemaid == 0)
        return points;
    // Read best row last for each place, so that it is the one kept.
    auto rows = Db::query(QStringLiteral("SELECT platz, punkte FROM RLSchemapos WHERE spshid = ? "
                                         "ORDER BY platz, (anzsp = ?), anzsp, spid"),
                          {rlschemaid, entrants});
    while (rows && rows->next())
        points.insert(qint32(rows->value(0).toLongLong()), qint32(rows->value(1).toLongLong()));
    return points;
}

bool writeFinalTable(const PlacingScope& scope, PlacingForm form)
{
    bool roundGone = false;
    const bool ok = Db::transaction([&] {
        const std::optional<PlacingRound> round = readPlacingRound(scope);
        if (!round) {
            roundGone = true;
            return false;
        }
        return rebuild(scope, form, *round);
    });
    if (roundGone)
        Prompt::message(nullptr, state().texts.MsgNoRecord, PromptIcon::Warning);
    return ok;
}

}  // namespace kordavin::results
