// A database with one tournament and the rounds a test needs, bracket sheets
// copied from the shipped templates, and helpers to put players and results
// into the games directly.
#pragma once

#include "test_support.h"

#include "foundation/db.h"

#include <QMap>
#include <QString>

namespace kordavin::test {

class ResultsFixture : public DbFixture {
public:
    static constexpr qint32 kTournament = 7;

protected:

    struct RoundSpec {
        qint32 rundenid = 1;
        QString modus = QStringLiteral("KO");
        QString name = QStringLiteral("Hauptrunde");
        qint32 rlschemaid = 0;
        qint32 gruppen = 0;
        bool setzVerein = false;
        bool setzTeam = false;
        qint32 ewspiele = 0;
        double ewbetrag = 0;
    };

    void addTournament(bool tarvolin = false, const QString& name = QStringLiteral("Stadtpokal"))
    {
        sql(QStringLiteral("INSERT INTO Pokalane (Pokalanid, Pokalanbezeichnung, tarvolin) VALUES (?, ?, ?)"),
            {kTournament, name, kdb::flag(tarvolin)});
    }

    void addRound(const RoundSpec& r)
    {
        sql(QStringLiteral("INSERT INTO Pokalanrunden (Pokalanid, Rundenid, Rundenbezeichnung, Modus, rlschemaid, "
                           "Gruppen, SetzVerein, SetzTeam, ewspiele, ewbetrag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {kTournament, r.rundenid, r.name, r.modus, r.rlschemaid, r.gruppen, kdb::flag(r.setzVerein),
             kdb::flag(r.setzTeam), r.ewspiele, r.ewbetrag});
    }

    // The rows of a shipped bracket template as sheet `sheet` of the round.
    void copyTemplate(const QString& table, qint32 sheet, qint32 rundenid = 1)
    {
        sql(QStringLiteral("INSERT INTO T_KOSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, "
                           "Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer) "
                           "SELECT ?, ?, ?, Spielid, Spielerid1, Spielerid2, Spielid_Gewinner, Spielid_Verlierer, "
                           "Tabelle_Gewinner, Tabelle_Verlierer FROM ") +
                table + QStringLiteral(" ORDER BY Spielid"),
            {kTournament, rundenid, sheet});
    }

    // Player p is "Nachname<p>, Vorname<p>" of club "Verein<p>"; -1 a bye, 0 nobody.
    void setGame(qint32 sheet, qint32 spielid, qint32 p1, qint32 p2, int g1, int g2, qint32 rundenid = 1)
    {
        auto nm = [](qint32 p, const char* what) {
            return p > 0 ? QStringLiteral("%1%2").arg(QLatin1String(what)).arg(p) : QString();
        };
        sql(QStringLiteral("UPDATE T_KOSchema SET Spielerid1 = ?, Nachname1 = ?, Vorname1 = ?, Vereinsid1 = ?, "
                           "Verein1 = ?, Spielerid2 = ?, Nachname2 = ?, Vorname2 = ?, Vereinsid2 = ?, Verein2 = ?, "
                           "Games1 = ?, Games2 = ? WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ? AND Spielid = ?"),
            {p1, nm(p1, "Nachname"), nm(p1, "Vorname"), p1 > 0 ? p1 : 0, nm(p1, "Verein"), p2, nm(p2, "Nachname"),
             nm(p2, "Vorname"), p2 > 0 ? p2 : 0, nm(p2, "Verein"), g1, g2, kTournament, rundenid, sheet, spielid});
        ASSERT_EQ(kdb::Db::rowsAffected(), 1) << "no game " << sheet << "-" << spielid;
    }

    void addEntrant(qint32 player, qint32 rundenid = 1, qint32 gruppe = 0)
    {
        sql(QStringLiteral("INSERT INTO T_Spieler (Pokalanid, Rundenid, Gruppe, Spielerid, Nachname, Vorname) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {kTournament, rundenid, gruppe, player, QStringLiteral("Nachname%1").arg(player),
             QStringLiteral("Vorname%1").arg(player)});
    }
    void addEntrants(int n, qint32 rundenid = 1)
    {
        for (int p = 1; p <= n; ++p)
            addEntrant(p, rundenid);
    }

    void addSchemeRow(qint32 scheme, int platz, int anzsp, int punkte)
    {
        sql(QStringLiteral("INSERT INTO RLSchemapos (spshid, platz, anzsp, punkte) VALUES (?, ?, ?, ?)"),
            {scheme, platz, anzsp, punkte});
    }

    // Spielerid -> Platz of the round's rows.
    QMap<qint32, int> places(qint32 rundenid = 1)
    {
        QMap<qint32, int> m;
        auto rows = kdb::Db::query(QStringLiteral("SELECT Spielerid, Platz FROM T_Tabelle WHERE Pokalanid = ? AND "
                                                  "Rundenid = ? ORDER BY id"),
                                   {kTournament, rundenid});
        while (rows && rows->next()) {
            const qint32 p = qint32(rows->value(0).toLongLong());
            EXPECT_FALSE(m.contains(p)) << "player " << p << " has two rows";
            m.insert(p, rows->value(1).toInt());
        }
        return m;
    }
    // Spielerid -> rlpoints of the round's rows.
    QMap<qint32, int> points(qint32 rundenid = 1)
    {
        QMap<qint32, int> m;
        auto rows = kdb::Db::query(QStringLiteral("SELECT Spielerid, rlpoints FROM T_Tabelle WHERE Pokalanid = ? "
                                                  "AND Rundenid = ? ORDER BY id"),
                                   {kTournament, rundenid});
        while (rows && rows->next())
            m.insert(qint32(rows->value(0).toLongLong()), rows->value(1).toInt());
        return m;
    }
};

}  // namespace kordavin::test
