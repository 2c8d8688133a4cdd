// A tournament with one knock-out or double knock-out round and its entrants,
// and readers of what a draw wrote.
#pragma once

#include "test_support.h"

#include "foundation/db.h"
#include "foundation/seams.h"
#include "knockout/draw.h"

#include <QMap>

namespace kordavin::test {

// One slot of a stored game.
struct StoredSlot {
    // An id above 0 is an entrant; the bracket simulation also expects 0 for nobody and -1 for a
    // bye in this column.
    qint32 spielerid = 0;
    QString nachname;
    int setzung = 0;
};

// games() fills this by position, so the member order here has to match the order of the values
// there. Swapping sheet and spielid, both int, would still compile and silently mix them up.
struct StoredGame {
    int sheet = 0, spielid = 0;
    StoredSlot slot[2];
    QString winnerLink, loserLink;
    int games1 = 0;
};

// SetUp() creates one tournament; a test then adds a round, puts entrants into it, calls draw()
// and reads the tables back. The helpers that take a round id combine it with pid, so they stay
// within that tournament, while snapshot() reads whole tables.
class DrawFixture : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Numbers taken from Random now repeat from run to run, so a failing draw can be
        // reproduced. TearDown() lifts the seed again, as it would otherwise carry over into later
        // tests of the same process.
        Random::setFixedSeed(4711);
        sql(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv) values('Herbst-Cup', -1)"));
        // Has to follow the insert directly, since any further insert would change the last id.
        pid = kdb::Db::lastInsertId().toInt();
    }
    void TearDown() override
    {
        Random::setFixedSeed(std::nullopt);
        DbFixture::TearDown();
    }

    // A round of that mode; returns its Rundenid.
    qint32 round(const QString& mode, int gruppen = 0, bool byClub = false, bool byTeam = false)
    {
        // The fixture numbers the rounds itself: the first round of a test is 1, the next 2.
        const qint32 rid = ++lastRound;
        sql(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, Gruppen, "
                           "SetzVerein, SetzTeam) values(?, ?, ?, ?, ?, ?, ?)"),
            {pid, rid, QStringLiteral("Runde %1").arg(rid), mode, gruppen, kdb::flag(byClub), kdb::flag(byTeam)});
        return rid;
    }

    void entrant(qint32 rid, qint32 id, const QString& nachname, qint32 verein = 0, qint32 team = 0,
                 int setzung = 99)
    {
        // A club or team id of 0 stores a null name beside it. Entrant 7 with club 3 gets the
        // first name V7 and the club name "Verein 3".
        sql(QStringLiteral("Insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Vereinsid, "
                           "Verein, Teamid, Team, Setzung) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {pid, rid, id, nachname, QStringLiteral("V%1").arg(id), verein,
             verein ? QStringLiteral("Verein %1").arg(verein) : QString(), team,
             team ? QStringLiteral("Team %1").arg(team) : QString(), setzung});
    }

    // Entrants 1..n (ids from `first`), unseeded, without club or team, in one statement.
    void entrants(qint32 rid, int n, qint32 first = 1)
    {
        // The recursion counts i from 0 to n - 1: n = 3 and first = 5 give the ids 5, 6, 7 and the
        // names "Spieler 005" to "Spieler 007". The starting row has no condition, so n must be at
        // least 1.
        sql(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i + 1 < ?) "
                           "Insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname) "
                           "SELECT ?, ?, ? + i, printf('Spieler %03d', ? + i) FROM k"),
            {n, pid, rid, first, first});
    }

    knockout::DrawResult draw(qint32 rid) { return knockout::drawRound(pid, rid); }

    QVector<StoredGame> games(qint32 rid)
    {
        QVector<StoredGame> out;
        // The values are fetched by column number below, so a new column belongs at the end of
        // this list.
        auto q = kdb::Db::query(QStringLiteral("select Gruppe, Spielid, Spielerid1, Nachname1, Setzung1, Spielerid2, "
                                               "Nachname2, Setzung2, Spielid_Gewinner, Spielid_Verlierer, Games1 "
                                               "from T_KOSchema WHERE Pokalanid = ? AND Rundenid = ? ORDER BY id"),
                                {pid, rid});
        while (q && q->next())
            out.append(StoredGame{q->value(0).toInt(),
                                  q->value(1).toInt(),
                                  {{q->value(2).toInt(), q->value(3).toString(), q->value(4).toInt()},
                                   {q->value(5).toInt(), q->value(6).toString(), q->value(7).toInt()}},
                                  q->value(8).toString(),
                                  q->value(9).toString(),
                                  q->value(10).toInt()});
        return out;
    }

    QVector<int> sheets(qint32 rid)
    {
        QVector<int> out;
        auto q = kdb::Db::query(QStringLiteral("select distinct Gruppe from T_KOSchema WHERE Pokalanid = ? AND "
                                               "Rundenid = ? ORDER BY Gruppe"),
                                {pid, rid});
        while (q && q->next())
            out.append(q->value(0).toInt());
        return out;
    }

    // Draw group -> (position -> player id).
    QMap<int, QMap<int, qint32>> positions(qint32 rid)
    {
        QMap<int, QMap<int, qint32>> out;
        auto q = kdb::Db::query(QStringLiteral("select Gruppe, Pos, Spielerid from T_Gruppen WHERE Pokalanid = ? AND "
                                               "Rundenid = ? ORDER BY Gruppe, Pos"),
                                {pid, rid});
        while (q && q->next())
            out[q->value(0).toInt()].insert(q->value(1).toInt(), q->value(2).toInt());
        return out;
    }

    // Everything a draw may touch, as text, to show that nothing changed.
    QString snapshot()
    {
        QString out;
        for (const char* table : {"T_KOSchema", "T_Gruppen", "T_Spieler", "W_Auslosung", "T_Tabelle"}) {
            // A table name cannot be bound as a parameter, so it goes into the text. Without the
            // sort, unchanged rows could come back in another order and look like a change.
            auto q = kdb::Db::query(QStringLiteral("select * from %1 ORDER BY id").arg(QLatin1String(table)));
            while (q && q->next()) {
                const int columns = q->record().count();
                for (int c = 0; c < columns; ++c)
                    out += q->value(c).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    qint32 pid = 0;
    qint32 lastRound = 0;
};

}  // namespace kordavin::test
