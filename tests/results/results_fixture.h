// A database with one tournament and the rounds a test needs, bracket sheets
// copied from the shipped templates, and helpers to put players and results
// into the games directly.
#pragma once

#include "test_support.h"

#include "bracket_simulation.h"
#include "bracket_template_rows.h"
#include "foundation/db.h"

#include <QMap>
#include <QString>

#include <algorithm>
#include <random>

namespace kordavin::test {

// Builds a small tournament database for the result tests and reads back the final table that the
// code under test writes. Rounds, entrants, points and bracket sheets go in by plain SQL under one
// fixed tournament id, so helpers that take no round number work on round 1. Games come either
// from a copied template filled in game by game, or from a whole simulated round. The readers turn
// the stored table into maps by player, which a test compares with literals.
class ResultsFixture : public DbFixture {
public:
    // Public because tests also use it outside the class, for instance in a constexpr scope at
    // namespace level.
    static constexpr qint32 kTournament = 7;

protected:

    // Every member has a default, so a test names just the fields that matter to it. Designated
    // initialisers must follow the order of declaration here, so moving a member can break
    // callers.
    struct RoundSpec {
        qint32 rundenid = 1;
        QString modus = QStringLiteral("KO");
        QString name = QStringLiteral("Hauptrunde");
        // With 0 the round has no points scheme, and its placings are expected to carry 0 points.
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
        // A placeholder cannot stand for a table name, so the name is joined into the text and
        // must be a literal from the test. The three bound values become constant columns beside
        // each template row.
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
        // Both slots and the legs are overwritten, while the template's places and its links to
        // following games stay. The winner is not moved on: the caller enters him in the next game
        // himself.
        sql(QStringLiteral("UPDATE T_KOSchema SET Spielerid1 = ?, Nachname1 = ?, Vorname1 = ?, Vereinsid1 = ?, "
                           "Verein1 = ?, Spielerid2 = ?, Nachname2 = ?, Vorname2 = ?, Vereinsid2 = ?, Verein2 = ?, "
                           "Games1 = ?, Games2 = ? WHERE Pokalanid = ? AND Rundenid = ? AND Gruppe = ? AND Spielid = ?"),
            {p1, nm(p1, "Nachname"), nm(p1, "Vorname"), p1 > 0 ? p1 : 0, nm(p1, "Verein"), p2, nm(p2, "Nachname"),
             nm(p2, "Vorname"), p2 > 0 ? p2 : 0, nm(p2, "Verein"), g1, g2, kTournament, rundenid, sheet, spielid});
        // The sheet must have been copied first, as an UPDATE adds no row. A failed assertion
        // leaves just this helper; the test itself runs on, marked as failed.
        ASSERT_EQ(kdb::Db::rowsAffected(), 1) << "no game " << sheet << "-" << spielid;
    }

    // Four players through the 8-place sheet 1: A(1) beats B(2), D(4) beats
    // C(3), A beats D in the final.
    void playFourPlayers()
    {
        copyTemplate(QStringLiteral("KOSchema0"), 1);
        // Games 9 to 12 are byes left at 0:0, which take players 1 to 4 into games 13 and 14.
        setGame(1, 9, 1, -1, 0, 0);
        setGame(1, 10, 2, -1, 0, 0);
        setGame(1, 11, 3, -1, 0, 0);
        setGame(1, 12, 4, -1, 0, 0);
        setGame(1, 13, 1, 2, 3, 1);
        setGame(1, 14, 3, 4, 0, 3);
        // The final gives player 1 first place and player 4 second; 2 and 3, beaten in games 13
        // and 14, share third.
        setGame(1, 15, 1, 4, 3, 2);
    }

    void addEntrant(qint32 player, qint32 rundenid = 1, qint32 gruppe = 0)
    {
        sql(QStringLiteral("INSERT INTO T_Spieler (Pokalanid, Rundenid, Gruppe, Spielerid, Nachname, Vorname) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {kTournament, rundenid, gruppe, player, QStringLiteral("Nachname%1").arg(player),
             QStringLiteral("Vorname%1").arg(player)});
    }
    // Entrants 1..n of the round.
    void addEntrants(int n, qint32 rundenid = 1)
    {
        // The limit is bound first because its placeholder stands first in the text. The recursion
        // yields 1 before it tests the limit, so n must be at least 1.
        sql(QStringLiteral("INSERT INTO T_Spieler (Pokalanid, Rundenid, Spielerid, Nachname, Vorname) "
                           "WITH RECURSIVE p(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM p WHERE n < ?) "
                           "SELECT ?, ?, n, 'Nachname' || n, 'Vorname' || n FROM p"),
            {n, kTournament, rundenid});
    }

    // Points for one place at one field size. With first-place rows for 8, 16 and 32 entrants, a
    // round of 12 matches none exactly and is expected to take the row for 32.
    void addSchemeRow(qint32 scheme, int platz, int anzsp, int punkte)
    {
        sql(QStringLiteral("INSERT INTO RLSchemapos (spshid, platz, anzsp, punkte) VALUES (?, ?, ?, ?)"),
            {scheme, platz, anzsp, punkte});
    }

    // A whole round drawn from the shipped templates and played to its end
    // with random results, stored as the round's games; player p is named as
    // in setGame. The games sorted by sheet and game number.
    brackets::RoundState playWholeRound(brackets::Mode mode, int entrants, qint32 rundenid, std::mt19937& rng)
    {
        const brackets::TemplateLookup lookup = [](const QString& table) -> const QVector<brackets::TemplateGame>* {
            const brackets::BracketTemplate* t = brackets::findBracketTemplate(table);
            return t ? &t->games : nullptr;
        };
        QString error;
        // The draw and the simulation share the caller's generator, so a fixed seed repeats the
        // round only if the order of these calls stays the same.
        brackets::MemoryRoundDriver driver(mode, brackets::drawRound(mode, entrants, lookup, rng, &error));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const brackets::SimulationReport report =
            brackets::simulateRound(driver, mode, entrants, brackets::fieldSizeFor(mode, entrants), rng);
        EXPECT_TRUE(report.errors.isEmpty()) << report.errors.join(QLatin1Char('\n')).toStdString();
        brackets::RoundState games = driver.state();
        QSqlDatabase db = kdb::Db::connection();
        // One transaction around all the inserts spares a commit for each game of a large field.
        db.transaction();
        for (const brackets::GameState& g : games) {
            auto nm = [](qint32 p, const char* what) {
                return p > 0 ? QStringLiteral("%1%2").arg(QLatin1String(what)).arg(p) : QString();
            };
            // The places come from the simulated games, so the final table can be built from these
            // rows alone. Club columns are not filled, unlike in setGame.
            sql(QStringLiteral("INSERT INTO T_KOSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, "
                               "Vorname1, Spielerid2, Nachname2, Vorname2, Games1, Games2, Tabelle_Gewinner, "
                               "Tabelle_Verlierer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {kTournament, rundenid, g.sheet, g.spielid, g.player1, nm(g.player1, "Nachname"),
                 nm(g.player1, "Vorname"), g.player2, nm(g.player2, "Nachname"), nm(g.player2, "Vorname"), g.games1,
                 g.games2, g.placeWinner, g.placeLoser});
        }
        db.commit();
        // Sorted after storing, so the rows went in in the driver's order. Sheet counts before
        // game number: game 33 of sheet 1 comes before game 1 of sheet 2.
        std::sort(games.begin(), games.end(), [](const brackets::GameState& a, const brackets::GameState& b) {
            return std::pair(a.sheet, a.spielid) < std::pair(b.sheet, b.spielid);
        });
        return games;
    }

    // Spielerid -> Platz of the round's rows.
    QMap<qint32, int> places(qint32 rundenid = 1)
    {
        QMap<qint32, int> m;
        auto rows = kdb::Db::query(QStringLiteral("SELECT Spielerid, Platz FROM T_Tabelle WHERE Pokalanid = ? AND "
                                                  "Rundenid = ? ORDER BY id"),
                                   {kTournament, rundenid});
        // A query that gives no result leaves the map empty, the same as a round without placings.
        while (rows && rows->next()) {
            const qint32 p = qint32(rows->value(0).toLongLong());
            // A map would hide a second row for a player, so it is reported here; the row with the
            // higher id then replaces the first.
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
        // Duplicates are not reported here; the row with the highest id wins. Use places() to
        // check for one row per player.
        while (rows && rows->next())
            m.insert(qint32(rows->value(0).toLongLong()), rows->value(1).toInt());
        return m;
    }
};

}  // namespace kordavin::test
