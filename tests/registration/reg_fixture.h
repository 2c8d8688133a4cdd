// A small tournament for the registration tests: rounds, master players,
// clubs, teams, bracket games, groups and machines as the tests need them.
#pragma once

#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "registration/entrants.h"
#include "test_support.h"

#include <ostream>

// Readable values in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kordavin::test {

// The helpers write rows directly with SQL instead of calling the registration functions, so a
// test can build states in one step, such as a full round or a group member without an entrant
// row. They check nothing: whether a round or player exists is up to the test.
class RegFixture : public DbFixture {
protected:
    // Shared by all helpers. Tests that filter by Rundenid alone rely on this being the one
    // tournament in the database.
    static constexpr qint32 kTour = 7;

    void SetUp() override
    {
        DbFixture::SetUp();
        sql("insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv) values(?, 'Frühjahrspokal', -1)", {kTour});
    }

    registration::RoundKey round(qint32 rundenid) const { return {kTour, rundenid}; }

    // An empty name becomes "Runde " plus the number, so addRound(3, "KO") stores "Runde 3". The
    // modus is stored unchecked.
    void addRound(qint32 rundenid, const QString& modus, const QString& name = {}, bool club = false,
                  bool team = false, double fee = 0)
    {
        sql("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, SetzVerein, SetzTeam, "
            "startgeld) values(?, ?, ?, ?, ?, ?, ?)",
            {kTour, rundenid, name.isEmpty() ? QStringLiteral("Runde %1").arg(rundenid) : name, modus,
             kdb::flag(club), kdb::flag(team), fee});
    }

    // evnamek fills both club name columns: "NEU" gives "NEU e.V." and "NEU". Without it both stay
    // Null, as does the club id by default. The pass number is "P-" plus the surname.
    qint32 addPlayer(const QString& nname, const QString& vname = QStringLiteral("Max"),
                     const QVariant& evid = QVariant(), const QString& evnamek = {})
    {
        sql("insert into Spieler(m_nname, m_vname, m_evid, m_evname, m_evnamek, m_passnr) values(?, ?, ?, ?, ?, ?)",
            {nname, vname, evid, evnamek.isEmpty() ? QVariant() : QVariant(evnamek + QStringLiteral(" e.V.")),
             evnamek.isEmpty() ? QVariant() : QVariant(evnamek), QStringLiteral("P-") + nname});
        // Reading back the highest id assumes that new rows get ids above the existing ones.
        return qint32(scalar("select max(m_id) from Spieler").toLongLong());
    }

    // n entrants in the round, each with his own master player.
    void fillRound(qint32 rundenid, int n)
    {
        // Ids start at 100000, well above those addPlayer hands out, so fillers do not collide
        // with a test's own players. A second call for the same round would repeat them.
        for (int i = 0; i < n; ++i)
            sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname) values(?, ?, ?, ?)",
                {kTour, rundenid, 100000 + i, QStringLiteral("Füller %1").arg(i)});
    }

    void addEntrant(qint32 rundenid, qint32 playerId, const QString& nname = QStringLiteral("Alt"))
    {
        sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname) values(?, ?, ?, ?, 'Vor')",
            {kTour, rundenid, playerId, nname});
    }

    // The fixed seeds 3 and 4 differ from 99, so a slot write that resets the seed shows up.
    void addGame(qint32 rundenid, int gruppe, int spielid, qint32 p1, qint32 p2)
    {
        sql("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, Setzung1, "
            "Spielerid2, Nachname2, Setzung2) values(?, ?, ?, ?, ?, ?, 3, ?, ?, 4)",
            {kTour, rundenid, gruppe, spielid, p1, QStringLiteral("S%1").arg(p1), p2, QStringLiteral("S%1").arg(p2)});
    }

    void addMember(qint32 rundenid, int gruppe, int pos, qint32 playerId)
    {
        sql("insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname) values(?, ?, ?, ?, ?, 'G')",
            {kTour, rundenid, gruppe, pos, playerId});
    }

    qint32 addMachine(const QString& desc, bool available = true)
    {
        sql("insert into Automaten(a_desc, a_available) values(?, ?)", {desc, kdb::flag(available)});
        return qint32(scalar("select max(a_key) from Automaten").toLongLong());
    }

    qint64 entrantRows(qint32 rundenid, qint32 playerId)
    {
        return count("T_Spieler", "Pokalanid = ? AND Rundenid = ? AND Spielerid = ?", {kTour, rundenid, playerId});
    }

    // Surname first, as in "Berg Max". Read it before deleting the player, since it comes from the
    // master row.
    QString name(qint32 id)
    {
        return scalar("select m_nname || ' ' || m_vname from Spieler WHERE m_id = ?", {id}).toString();
    }
};

}  // namespace kordavin::test
