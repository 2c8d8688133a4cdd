/*
 * Fills the database with a small test tournament: a points scheme, clubs, teams, players,
 * machines and, for knockout modes, the drawn games. createRound writes these rows in one
 * transaction and hands back the ids it made, and buildGames draws the bracket from the entrant
 * rows stored before it. The steps build on each other, since later inserts use ids read back from
 * earlier ones. Error text passes through a string that the steps share, with Db::lastError() as
 * the fallback.
 */
#include "ko_fixture.h"

#include "bracket_simulation.h"
#include "bracket_template_rows.h"
#include "foundation/db.h"

#include <random>

namespace kordavin::kotest {

using kdb::Db;

namespace {

// Runs one statement and reports failure through `error`, so that a caller inside a transaction
// can return false at once.
bool run(const QString& sql, const QVariantList& values, QString* error)
{
    if (Db::exec(sql, values))
        return true;
    // A text that is already there is kept, so the first failure is the one reported.
    if (error && error->isEmpty())
        *error = Db::lastError();
    return false;
}

// Reads the key back with a max() query, so it must run straight after the insert it belongs to; a
// null result becomes 0.
qint32 lastId(const QString& sql) { return qint32(Db::scalar(sql).toLongLong()); }

}  // namespace

// Returns the new scheme's id, or 0 if its header row cannot be written. The recursive query
// numbers the places 1 to 128 and gives each 100 / n points: 100 for place 1, 50 for place 2, 25
// for place 4.
qint32 createPointsScheme(const QString& name)
{
    if (!Db::exec("insert into RLSchemahdr(shbez) values(?)", {name}))
        return 0;
    const qint32 shid = lastId("select max(shid) from RLSchemahdr");
    Db::exec("insert into RLSchemapos(spshid, platz, anzsp, punkte) "
             "with recursive p(n) as (select 1 union all select n + 1 from p where n < 128) "
             "select ?, n, 0, 100 / n from p",
             {shid});
    return shid;
}

// Returns an empty KoRound on failure, never a half-filled one. A pokalanId of 0 in the spec
// creates a new tournament; any other value adds the round to that one.
KoRound createRound(const RoundSpec& spec, QString* error)
{
    KoRound r;
    QString err;
    const bool ok = Db::transaction([&] {
        qint32 pid = spec.pokalanId;
        if (pid == 0) {
            if (!run("insert into Pokalane(Pokalanbezeichnung, aktiv, spielgr, zeitmgm) values(?, ?, ?, ?)",
                     {QStringLiteral("Stadtpokal"), kdb::kTrue, kdb::kTrue, kdb::flag(spec.zeitmgm)}, &err))
                return false;
            pid = lastId("select max(Pokalanid) from Pokalane");
        }
        const qint32 scheme = spec.pointsScheme ? spec.pointsScheme : createPointsScheme(QStringLiteral("Standard"));
        const bool rr = spec.modus == QLatin1String("RR");
        // Without a given count, a round robin gets one group per five entrants, rounded up: 11
        // entrants give (11 + 4) / 5 = 3 groups, 10 give 2, and none still gives 1. Other modes
        // store 0.
        const int gruppen = rr ? (spec.gruppen > 0 ? spec.gruppen : std::max(1, (spec.entrants + 4) / 5)) : 0;
        if (!run("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, rlschemaid, rlschemabez, "
                 "Gewinnspiele, Gewinnsaetze, Gruppen, Spieler, referee, refall, startgeld, ewspiele, ewbetrag, "
                 "timebeginn, dvdifp, dvdifg) values(?, ?, ?, ?, ?, 'Standard', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {pid, spec.rundenId, spec.roundName, spec.modus, scheme, spec.gewinnspiele, spec.gewinnsaetze,
                  gruppen, spec.entrants, kdb::flag(spec.referee), kdb::flag(spec.refall), spec.startgeld,
                  spec.ewspiele, spec.ewbetrag, spec.timebeginn, kdb::flag(spec.dvdifp), kdb::flag(spec.dvdifg)},
                 &err))
            return false;

        // Clubs and teams: every third player without a club, the others
        // spread over four clubs; every second one in one of three teams.
        const qint32 club0 = lastId("select coalesce(max(v_id), 0) from Vereine");
        // The players below refer to a club as club0 + c without reading its id back, so these
        // inserts must get consecutive ids from the old maximum upwards. The teams follow the same
        // rule with team0.
        for (int c = 1; c <= 4; ++c)
            if (!run("insert into Vereine(v_name, v_namek) values(?, ?)",
                     {QStringLiteral("Dartclub %1 e.V.").arg(c), QStringLiteral("DC%1").arg(c)}, &err))
                return false;
        const qint32 team0 = lastId("select coalesce(max(t_id), 0) from Teams");
        for (int t = 1; t <= 3; ++t)
            if (!run("insert into Teams(t_name, t_namek) values(?, ?)",
                     {QStringLiteral("Team Pfeil %1").arg(t), QStringLiteral("TP%1").arg(t)}, &err))
                return false;
        for (int i = 0; i < spec.entrants; ++i) {
            // 0 means no club or no team. Entrant i = 1 gets club 2 and team 2, i = 2 gets
            // neither, i = 3 gets club 4 and team 1.
            const int club = i % 3 == 2 ? 0 : 1 + i % 4;
            const int team = i % 2 ? 1 + i % 3 : 0;
            // Padded to three digits, so that sorting by surname keeps the entry order up to 999
            // players.
            const QString nname = QStringLiteral("Spieler%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            const QString vname = QStringLiteral("Vorname%1").arg(i + 1);
            const QVariant evid = club ? QVariant(club0 + club) : QVariant(0);
            const QString evname = club ? QStringLiteral("Dartclub %1 e.V.").arg(club) : QString();
            const QString evnamek = club ? QStringLiteral("DC%1").arg(club) : QString();
            const QVariant tid = team ? QVariant(team0 + team) : QVariant(0);
            const QString tname = team ? QStringLiteral("Team Pfeil %1").arg(team) : QString();
            const QString tnamek = team ? QStringLiteral("TP%1").arg(team) : QString();
            if (!run("insert into Spieler(m_nname, m_vname, m_evid, m_evname, m_evnamek, m_teamid, m_teamname, "
                     "m_teamnamek) values(?, ?, ?, ?, ?, ?, ?, ?)",
                     {nname, vname, evid, evname, evnamek, tid, tname, tnamek}, &err))
                return false;
            const qint32 mid = lastId("select max(m_id) from Spieler");
            r.players << mid;
            // The first two entrants get Setzung 1 and 2, the rest 99. Club and team are copied
            // into the row, and buildGames reads them from here, not from Spieler.
            if (!run("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Vereinsid, Verein, "
                     "Vereink, Teamid, Team, Teamk, Setzung, sgbezahlt) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {pid, spec.rundenId, mid, nname, vname, evid, evname, evnamek, tid, tname, tnamek,
                      i < 2 ? i + 1 : 99, kdb::flag(spec.feesPaid)},
                     &err))
                return false;
        }
        // Each machine is entered twice under the same key: in the general list and, marked free,
        // in this round's own list.
        for (int m = 1; m <= spec.machines; ++m) {
            if (!run("insert into Automaten(a_desc, a_available) values(?, 0)",
                     {QStringLiteral("Automat %1").arg(m)}, &err))
                return false;
            const qint32 key = lastId("select max(a_key) from Automaten");
            r.machineIds << key;
            if (!run("insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei) "
                     "values(?, ?, ?, ?, ?)",
                     {pid, spec.rundenId, key, QStringLiteral("Automat %1").arg(m), kdb::kTrue}, &err))
                return false;
        }
        r.pokalanId = pid;
        r.rundenId = spec.rundenId;
        // Must come after the round and entrant inserts, because buildGames reads Modus and the
        // players back from the database. It opens its own transaction within this one.
        if (!rr && spec.buildGames && !buildGames(pid, spec.rundenId, spec.seed, &err))
            return false;
        return true;
    });
    // `err` can be empty here, for instance when the entrant query in buildGames fails, and then
    // the database's last error is used.
    if (!ok) {
        if (error)
            *error = err.isEmpty() ? Db::lastError() : err;
        return {};
    }
    // The sheets are read from the stored games, so the list stays empty where the round has none.
    if (auto rows = Db::query("select distinct Gruppe from T_KOSchema where Pokalanid = ? and Rundenid = ? "
                              "order by Gruppe",
                              {r.pokalanId, r.rundenId}))
        while (rows->next())
            r.sheets << rows->value(0).toInt();
    return r;
}

// Draws the bracket for the stored entrants and replaces the round's games with it. Fails if there
// are no entrants or the draw yields no games.
bool buildGames(qint32 pokalanId, qint32 rundenId, quint32 seed, QString* error)
{
    const QString modus = Db::scalar("select Modus from Pokalanrunden where Pokalanid = ? and Rundenid = ?",
                                     {pokalanId, rundenId})
                              .toString();
    // Any Modus other than DKO is drawn as a single knockout.
    const auto mode = modus == QLatin1String("DKO") ? brackets::Mode::DoubleKnockOut : brackets::Mode::KnockOut;
    struct Entrant {
        qint32 id;
        QString nachname, vorname, verein, vereink, team, teamk;
        qint32 vereinsid, teamid;
        int setzung;
    };
    QVector<Entrant> entrants;
    // The order matters: a player's place in this list, counted from 1, is the number the draw
    // uses for him.
    auto rows = Db::query("select Spielerid, Nachname, Vorname, Vereinsid, Verein, Vereink, Teamid, Team, Teamk, "
                          "Setzung from T_Spieler where Pokalanid = ? and Rundenid = ? order by id",
                          {pokalanId, rundenId});
    if (!rows)
        return false;
    // The values follow the member order of Entrant, not the column order, which is why columns 3
    // and 6, the club and team ids, come near the end.
    while (rows->next())
        entrants.append({rows->value(0).toInt(), rows->value(1).toString(), rows->value(2).toString(),
                         rows->value(4).toString(), rows->value(5).toString(), rows->value(7).toString(),
                         rows->value(8).toString(), rows->value(3).toInt(), rows->value(6).toInt(),
                         rows->value(9).toInt()});
    if (entrants.isEmpty()) {
        if (error)
            *error = QStringLiteral("the round has no entrants");
        return false;
    }
    // Seeded from the argument, so the same seed gives the draw the same random sequence.
    std::mt19937 rng(seed);
    QString drawError;
    // The lambda looks up a bracket table by name and passes null on when there is none.
    const brackets::RoundState games = brackets::drawRound(
        mode, int(entrants.size()),
        [](const QString& table) -> const QVector<brackets::TemplateGame>* {
            const brackets::BracketTemplate* t = brackets::findBracketTemplate(table);
            return t ? &t->games : nullptr;
        },
        rng, &drawError);
    if (games.isEmpty()) {
        if (error)
            *error = drawError;
        return false;
    }
    // Old games are deleted and new ones inserted in one transaction, so that a failed insert does
    // not leave the round with part of a bracket.
    return Db::transaction([&] {
        if (!Db::exec("delete from T_KOSchema where Pokalanid = ? and Rundenid = ?", {pokalanId, rundenId}))
            return false;
        for (const brackets::GameState& g : games) {
            // The values are appended in the column order of the insert below: 4 keys, 10 fields
            // for each of the two players, then 4 links, 28 in total. A change on one side needs
            // the same change on the other.
            QVariantList v{pokalanId, rundenId, g.sheet, g.spielid};
            for (int p : {g.player1, g.player2}) {
                // A positive number is an entrant counted from 1, so 1 is entrants[0]. Zero or a
                // negative number is no entrant: it is stored unchanged as the player id, with
                // blank names and Setzung 99.
                if (p > 0) {
                    const Entrant& e = entrants[p - 1];
                    v << e.id << e.vorname << e.nachname << e.vereinsid << e.verein << e.vereink << e.teamid
                      << e.team << e.teamk << e.setzung;
                } else {
                    v << p << QString() << QString() << 0 << QString() << QString() << 0 << QString()
                      << QString() << 99;
                }
            }
            v << g.winnerLink << g.loserLink << g.placeWinner << g.placeLoser;
            if (!Db::exec("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, "
                          "Spielerid1, Vorname1, Nachname1, Vereinsid1, Verein1, Vereink1, Teamid1, Team1, Teamk1, "
                          "Setzung1, Spielerid2, Vorname2, Nachname2, Vereinsid2, Verein2, Vereink2, Teamid2, Team2, "
                          "Teamk2, Setzung2, Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, "
                          "Tabelle_Verlierer) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?)",
                          v))
                return false;
        }
        return true;
    });
}

}  // namespace kordavin::kotest
