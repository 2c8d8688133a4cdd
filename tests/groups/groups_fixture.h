// A tournament with round-robin rounds for the group tests: entrants with
// seeds and teams, groups, matches and results as the tests need them.
#pragma once

#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "groups/group_data.h"
#include "test_support.h"

#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the global
// namespace beside QString; a failed comparison then prints readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kordavin::test {

class GroupsFixture : public DbFixture {
protected:
    static constexpr qint32 kTour = 5;
    static constexpr qint32 kRound = 2;

    // The base set-up runs first, as the inserts below need its database. Every test starts with
    // one tournament and one round that has no groups yet.
    void SetUp() override
    {
        DbFixture::SetUp();
        sql("insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv) values(?, 'Herbstcup', -1)", {kTour});
        addRound(kRound);
        state().ResultDigits = 2;
    }

    groups::RoundKey round(qint32 r = kRound) const { return {kTour, r}; }

    // With the default gruppen of 0 the round has no group count, as before a draw. The name
    // follows the id, so round 2 is "Vorrunde 2".
    void addRound(qint32 rundenid, int gruppen = 0, bool dvdifp = false, bool dvdifg = false, bool dvwong = false)
    {
        sql("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, Gruppen, dvdifp, dvdifg, "
            "dvwong) values(?, ?, ?, 'RR', ?, ?, ?, ?)",
            {kTour, rundenid, QStringLiteral("Vorrunde %1").arg(rundenid), gruppen, kdb::flag(dvdifp),
             kdb::flag(dvdifg), kdb::flag(dvwong)});
    }

    // Entrant with id `id`, surname "S<id>", optional seed and team.
    void addEntrant(qint32 id, int seed = 99, qint32 team = 0, qint32 rundenid = kRound)
    {
        // The id is padded to four digits, so 7 becomes "S0007" and names sort like ids up to
        // 9999. Team 0 leaves Teamk empty.
        sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Teamid, Teamk, Setzung) "
            "values(?, ?, ?, ?, 'Vor', ?, ?, ?)",
            {kTour, rundenid, id, QStringLiteral("S%1").arg(id, 4, 10, QLatin1Char('0')), team,
             team ? QStringLiteral("T%1").arg(team) : QString(), seed});
    }
    void addEntrants(int n, qint32 firstId = 1, qint32 rundenid = kRound)
    {
        // The recursive query counts i from 0 to n - 1, so n = 3 with firstId = 100 adds S0100 to
        // S0102 in one statement. Its first row comes without a test of n, so without the guard n
        // = 0 would still add one entrant. Seed and team are not set here, unlike in addEntrant.
        if (n > 0)
            sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname) "
                "with recursive k(i) as (select 0 union all select i + 1 from k where i + 1 < ?) "
                "select ?, ?, ? + i, 'S' || substr('0000' || (? + i), -4, 4), 'Vor' from k",
                {n, kTour, rundenid, firstId, firstId});
    }

    void addMember(int gruppe, int pos, qint32 id, qint32 rundenid = kRound)
    {
        sql("insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, Vorname) "
            "values(?, ?, ?, ?, ?, ?, 'Vor')",
            {kTour, rundenid, gruppe, pos, id, QStringLiteral("S%1").arg(id, 4, 10, QLatin1Char('0'))});
    }

    // Looks in kRound only; a member added to another round is not found.
    int groupOf(qint32 id)
    {
        return scalar("select Gruppe from T_Gruppen WHERE Pokalanid = ? AND Rundenid = ? AND Spielerid = ?",
                      {kTour, kRound, id})
            .toInt();
    }

    // The flags have the same defaults as in addRound; pass the same values to both where the
    // stored round and the rules must agree.
    groups::StandingsRules rules(bool dvdifp = false, bool dvdifg = false, bool dvwong = false)
    {
        groups::StandingsRules r;
        r.points = {2, 1};
        r.dvdifp = dvdifp;
        r.dvdifg = dvdifg;
        r.dvwong = dvwong;
        return r;
    }
};

// Members and matches for the pure standings function.
inline groups::Member member(qint32 id)
{
    // Only id and name are filled, without a database row; the name is not padded, so id 7 is
    // "P7".
    groups::Member m;
    m.copy.Spielerid = id;
    m.copy.Nachname = QStringLiteral("P%1").arg(id);
    return m;
}
inline groups::Match match(int spielid, qint32 p1, qint32 p2, int g1, int g2)
{
    groups::Match m;
    m.spielid = spielid;
    m.spielerid1 = p1;
    m.spielerid2 = p2;
    m.games1 = g1;
    m.games2 = g2;
    return m;
}

}  // namespace kordavin::test
