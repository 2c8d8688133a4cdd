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

QString scopeWhere(bool withGroup)
{
    return withGroup ? QStringLiteral(" WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ?")
                     : QStringLiteral(" WHERE Pokalanid = ? AND Rundenid = ?");
}

bool rebuild(const PlacingScope& scope, PlacingForm form, const PlacingRound& round)
{
    const bool withGroup = round.gruppen != 0;
    if (!Db::exec(QStringLiteral("delete from T_Tabelle") + scopeWhere(withGroup), scopeValues(scope, withGroup)))
        return false;

    QVariantList steps{form == PlacingForm::ByeAware ? 1 : 0};
    steps << scopeValues(scope, withGroup);

    // With groups, a player may still hold a row of another group of the
    // round: that row takes the place instead of a second row.
    if (withGroup) {
        QVariantList v = steps;
        v << scope.pokalanId << scope.rundenId;
        if (!Db::exec(QStringLiteral("WITH ") + placingSteps(true) +
                          QStringLiteral("UPDATE T_Tabelle SET Platz = placed.platz FROM placed "
                                         "WHERE T_Tabelle.Pokalanid = ? AND T_Tabelle.Rundenid = ? "
                                         "AND T_Tabelle.Spielerid = placed.pid"),
                      v))
            return false;
    }

    QVariantList v = steps;
    v << scope.pokalanId << scope.rundenId << round.rundenbezeichnung << scope.gruppe << scope.pokalanId
      << scope.rundenId;
    if (!Db::exec(QStringLiteral("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Rundenbezeichnung, Gruppe, Platz, "
                                 "Spielerid, Vorname, Nachname, Vereinsid, Verein, Vereink, Teamid, Team, Teamk) "
                                 "WITH ") +
                      placingSteps(withGroup) +
                      QStringLiteral("SELECT ?, ?, ?, ?, platz, pid, Vorname, Nachname, Vereinsid, Verein, "
                                     "Vereink, Teamid, Team, Teamk FROM placed "
                                     "WHERE NOT EXISTS (SELECT 1 FROM T_Tabelle t WHERE t.Pokalanid = ? "
                                     "AND t.Rundenid = ? AND t.Spielerid = placed.pid) "
                                     "ORDER BY Gruppe, Spielid, step"),
                  v))
        return false;

    // The award: every row of the round, in every group.
    if (round.rlschemaid == 0)
        return Db::exec(QStringLiteral("UPDATE T_Tabelle SET rlpoints = 0 WHERE Pokalanid = ? AND Rundenid = ?"),
                        {scope.pokalanId, scope.rundenId});
    return Db::exec(QStringLiteral("UPDATE T_Tabelle SET rlpoints = COALESCE((SELECT punkte FROM RLSchemapos "
                                   "WHERE spshid = ? AND platz = T_Tabelle.Platz ORDER BY ") +
                        kSchemeRowOrder +
                        QStringLiteral(" LIMIT 1), 0) WHERE Pokalanid = ? AND Rundenid = ?"),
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
