/*
 * Reads what the result windows and printed lists show of one round, and stores whether an entrant
 * has paid coin money. A RoundRef, taken from the shared desk state or built by the caller,
 * selects the round for every round query. readRoundSettings supplies the ewspiele and ewbetrag
 * that readCoinMoney needs to price legs through coinAmount, while readPlacings delivers rows in
 * the order placingTexts relies on. The list readers answer a failed query with an empty list, the
 * same as a round without rows; setCoinMoneyPaid alone writes.
 */
#include "results/result_lists.h"

#include "foundation/db.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

namespace kordavin::results {

using kdb::Db;

// The desk keeps both ids as text; blank or non-numeric text becomes 0 here instead of raising an
// error.
RoundRef RoundRef::fromDesk()
{
    const auto& d = state().desk;
    return {qint32(d.CurrentPokalanId.trimmed().toLongLong()), qint32(d.CurrentRundenId.trimmed().toLongLong())};
}

// Where several rows carry the same pair of ids, the one with the highest id counts. Nothing is
// returned both when the round is gone and when the query failed, so a caller cannot tell the two
// apart.
std::optional<RoundSettings> readRoundSettings(const RoundRef& round)
{
    auto rows = Db::query(QStringLiteral("SELECT Rundenbezeichnung, Modus, rlschemaid, Gruppen, SetzVerein, SetzTeam, "
                                         "ewspiele, ewbetrag FROM Pokalanrunden WHERE Pokalanid = ? AND Rundenid = ? "
                                         "ORDER BY id DESC LIMIT 1"),
                          {round.pokalanId, round.rundenId});
    if (!rows || !rows->next())
        return std::nullopt;
    RoundSettings s;
    s.rundenbezeichnung = kdb::textOf(rows->value(0));
    s.modus = kdb::textOf(rows->value(1));
    s.rlschemaid = kdb::int32Of(rows->value(2));
    s.gruppen = kdb::int32Of(rows->value(3));
    s.setzVerein = kdb::isTrue(rows->value(4));
    s.setzTeam = kdb::isTrue(rows->value(5));
    s.ewspiele = kdb::int32Of(rows->value(6));
    s.ewbetrag = rows->value(7).toDouble();
    return s;
}

// The LEFT JOIN keeps a placed player who has no Spieler row; his pass number and the two sex
// flags then come from NULL. The new-player flag uses EXISTS, not a join, so that several matching
// entrant rows cannot duplicate a placing.
QVector<PlacingRow> readPlacings(const RoundRef& round, std::optional<qint32> gruppe)
{
    QVariantList v{round.pokalanId, round.rundenId};
    QString sql = QStringLiteral(
        "SELECT t.Platz, t.Spielerid, t.Vorname, t.Nachname, t.Verein, t.Team, t.rlpoints, sp.m_passnr, "
        "sp.m_male, sp.m_female, EXISTS (SELECT 1 FROM T_Spieler e WHERE e.Pokalanid = t.Pokalanid AND "
        "e.Rundenid = t.Rundenid AND e.Spielerid = t.Spielerid AND e.neumeldung <> 0) "
        "FROM T_Tabelle t LEFT JOIN Spieler sp ON sp.m_id = t.Spielerid "
        "WHERE t.Pokalanid = ? AND t.Rundenid = ?");
    if (gruppe) {
        sql += QStringLiteral(" AND t.Gruppe = ?");
        // Values bind by position, so the group must be appended last, just as its condition is
        // added last to the text.
        v << *gruppe;
    }
    // Ascending places let placingTexts spot shared ones; the id keeps players on the same place
    // in a fixed order.
    sql += QStringLiteral(" ORDER BY t.Platz, t.id");
    QVector<PlacingRow> out;
    auto rows = Db::query(sql, v);
    while (rows && rows->next()) {
        PlacingRow r;
        r.platz = kdb::int32Of(rows->value(0));
        r.spielerid = kdb::int32Of(rows->value(1));
        r.vorname = kdb::textOf(rows->value(2));
        r.nachname = kdb::textOf(rows->value(3));
        r.verein = kdb::textOf(rows->value(4));
        r.team = kdb::textOf(rows->value(5));
        r.rlpoints = kdb::int32Of(rows->value(6));
        r.passnr = kdb::textOf(rows->value(7));
        r.male = kdb::isTrue(rows->value(8));
        r.female = kdb::isTrue(rows->value(9));
        r.newPlayer = kdb::isTrue(rows->value(10));
        out.append(r);
    }
    return out;
}

// Returns one text per row, so indexes match the placings. A place is written only where it
// exceeds all before it: 1, 2, 3, 3, 5 gives "1", "2", "3", "", "5". A place of 0 or less stays
// blank, as the highest starts at 0.
QStringList placingTexts(const QVector<PlacingRow>& rows)
{
    QStringList out;
    qint32 highest = 0;
    for (const PlacingRow& r : rows) {
        if (r.platz > highest) {
            highest = r.platz;
            out << QString::number(r.platz);
        } else {
            out << QString();
        }
    }
    return out;
}

qint32 countEntrants(const RoundRef& round, std::optional<qint32> gruppe)
{
    QVariantList v{round.pokalanId, round.rundenId};
    QString sql = QStringLiteral("SELECT count(*) FROM T_Spieler WHERE Pokalanid = ? AND Rundenid = ?");
    if (gruppe) {
        sql += QStringLiteral(" AND Gruppe = ?");
        v << *gruppe;
    }
    return kdb::int32Of(Db::scalar(sql, v, 0));
}

// Without the row of id 1, or after a failed query, the amounts keep the defaults of FeeAmounts.
FeeAmounts readFeeAmounts()
{
    FeeAmounts a;
    auto rows = Db::query(QStringLiteral("SELECT lokal, spieler, neumeldungen FROM a_tarvolin WHERE id = 1"));
    if (rows && rows->next()) {
        a.lokal = rows->value(0).toDouble();
        a.spieler = rows->value(1).toDouble();
        a.neumeldungen = rows->value(2).toDouble();
    }
    return a;
}

// Every row has four cells: label, count, single amount, sum. With 10 entrants, 2 of them new, and
// fees of 1, 2 and 5, the sums are 10, 20 and 10, and the last row shows 40, computed from the
// unrounded amounts.
QVector<QStringList> feeSummaryRows(qint64 entrants, qint64 newPlayers, const FeeAmounts& a)
{
    // The organisation's list always shows euros, whatever the settings' mark.
    const auto euro = [](double v) { return formatAmount(v, 2) + QStringLiteral(" \u20AC  "); };
    const auto times = [](qint64 n) { return QString::number(n) + QStringLiteral(" x  "); };
    const QStringList blank{QString(), QString(), QString(), QString()};
    const double n = double(entrants);
    const double k = double(newPlayers);
    return {blank,
            blank,
            {QStringLiteral("Teilnehmer:"), times(entrants), euro(a.lokal), euro(n * a.lokal)},
            {QStringLiteral("Teilnehmer:"), times(entrants), euro(a.spieler), euro(n * a.spieler)},
            {QStringLiteral("Neue Spieler:"), times(newPlayers), euro(a.neumeldungen), euro(k * a.neumeldungen)},
            blank,
            {QString(), QString(), QStringLiteral("Gesamt:"), euro(n * a.spieler + n * a.lokal + k * a.neumeldungen)}};
}

// Legs are charged in proportion, not per full block: 10 legs at 0.50 per 4 legs cost 10 / 4 *
// 0.50 = 1.25. A block size of 0 or less charges nothing and avoids the division.
double coinAmount(qint64 games, qint32 ewspiele, double ewbetrag)
{
    if (ewspiele <= 0)
        return 0;
    return double(games) / double(ewspiele) * ewbetrag;
}

QVector<CoinRow> readCoinMoney(const RoundRef& round, CoinKind kind, qint32 ewspiele, double ewbetrag)
{
    // Per player the legs of both sides over his games (a game counts for
    // each of its two slots), and whether he is through with the round.
    const bool ko = kind == CoinKind::KnockOut;
    // Table names cannot be bound as values, so they go into the text; both are fixed here and
    // never come from input.
    const QString games = ko ? QStringLiteral("T_KOSchema") : QStringLiteral("T_RRSchema");
    const QString charged = ko ? QStringLiteral(" AND nocharge = 0") : QString();
    // UNION ALL is essential: a plain UNION would merge two games of a player with equal leg
    // totals and charge them once. A player with games of 2:1 and 2:0 gets 3 + 2 = 5 legs, and a
    // single 0:0 game makes his MAX(open) 1. In a knock-out, finished means having a stored
    // placing, so the placings must be current before this runs; otherwise it means having no open
    // game. Entrants without counted games still appear, with 0 legs.
    const QString sql =
        QStringLiteral("WITH g AS (SELECT Spielerid1 AS pid, Games1 + Games2 AS legs, (Games1 = 0 AND Games2 = 0) AS open "
                       "FROM %1 WHERE Pokalanid = ? AND Rundenid = ?%2 "
                       "UNION ALL SELECT Spielerid2, Games1 + Games2, (Games1 = 0 AND Games2 = 0) "
                       "FROM %1 WHERE Pokalanid = ? AND Rundenid = ?%2), "
                       "per AS (SELECT pid, SUM(legs) AS legs, MAX(open) AS open FROM g GROUP BY pid), "
                       "placed AS (SELECT DISTINCT Spielerid FROM T_Tabelle WHERE Pokalanid = ? AND Rundenid = ?) "
                       "SELECT s.id, s.Nachname, s.Vorname, COALESCE(per.legs, 0), s.ewbezahlt, %3 "
                       "FROM T_Spieler s LEFT JOIN per ON per.pid = s.Spielerid "
                       "WHERE s.Pokalanid = ? AND s.Rundenid = ? "
                       "ORDER BY s.Nachname COLLATE GERMAN, s.Vorname COLLATE GERMAN, s.id")
            .arg(games, charged,
                 ko ? QStringLiteral("EXISTS (SELECT 1 FROM placed WHERE placed.Spielerid = s.Spielerid)")
                    : QStringLiteral("COALESCE(per.open, 0) = 0"));
    QVector<CoinRow> out;
    // Four pairs for the four places that name the round: both halves of g, placed, and the outer
    // query. The placed part stays in the text for either kind, so the number of values never
    // varies.
    const QVariantList v{round.pokalanId, round.rundenId, round.pokalanId, round.rundenId,
                         round.pokalanId, round.rundenId, round.pokalanId, round.rundenId};
    auto rows = Db::query(sql, v);
    while (rows && rows->next()) {
        CoinRow r;
        r.entrantId = rows->value(0).toLongLong();
        r.name = kdb::textOf(rows->value(1)) + QLatin1Char(' ') + kdb::textOf(rows->value(2));
        r.person = {{}, kdb::textOf(rows->value(1)), kdb::textOf(rows->value(2)), {}};
        r.games = rows->value(3).toLongLong();
        r.amount = coinAmount(r.games, ewspiele, ewbetrag);
        r.paid = kdb::isTrue(rows->value(4));
        r.finished = rows->value(5).toLongLong() != 0;
        out.append(r);
    }
    return out;
}

// Returning false from the lambda makes the transaction fail, so true comes back only when an
// entrant row was really updated.
bool setCoinMoneyPaid(qint64 entrantId, bool paid)
{
    bool gone = false;
    const bool ok = Db::transaction([&] {
        if (!Db::exec(QStringLiteral("UPDATE T_Spieler SET ewbezahlt = ? WHERE id = ?"), {kdb::flag(paid), entrantId}))
            return false;
        // An UPDATE that matches no row is no SQL error; only the row count reveals that the
        // entrant was deleted meanwhile.
        gone = Db::rowsAffected() == 0;
        return !gone;
    });
    // The message waits until the transaction has ended, so that no open transaction hangs on the
    // user's answer.
    if (gone)
        Prompt::message(nullptr, state().texts.MsgNoRecord, PromptIcon::Warning);
    return ok;
}

}  // namespace kordavin::results
