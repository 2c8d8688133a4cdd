// A tournament with time management for the play-order tests: rounds whose
// games are copied from the shipped bracket templates, players written into
// their slots, machines assigned to the tournament.
#pragma once

#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "playorder/play_order.h"
#include "test_support.h"

#include <QTime>
#include <ostream>

// QString lives in the global namespace, so googletest finds this overload there by
// argument-dependent lookup. The quotes make an empty text or a trailing space visible in a failed
// comparison. It is inline because several test files include this header.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kordavin::test {

// The helpers that add rows, and game(), use kTour, so a test works on one tournament. setGame(),
// gameValue() and machineFree() go by row id alone.
class PlayFixture : public DbFixture {
protected:
    static constexpr qint32 kTour = 3;

    void SetUp() override
    {
        // The base set-up runs before the insert, which needs its database. A derived SetUp must
        // call this one first in the same way, since rounds and games refer to kTour.
        DbFixture::SetUp();
        sql("insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv, spielg, zeitmgm) "
            "values(?, 'Herbstcup', -1, -1, -1)",
            {kTour});
    }

    // Round 0 means the whole tournament: scope() covers its rounds together, scope(4) only round
    // 4.
    playorder::Scope scope(qint32 rundenid = 0) const { return {kTour, rundenid}; }

    // A round with its games copied from a template into sheet `gruppe`;
    // returns its Pokalanrunden.id.
    qint32 addRound(qint32 rundenid, const QString& modus, const QString& table, int gruppe, bool timemgm = true,
                    const QString& gametime = QStringLiteral("00:20:00"), const QString& name = {})
    {
        // The begin is fixed at 10:00:00. Without a name, round 2 is called "Runde 2".
        sql("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, timemgm, timebeginn, gametime) "
            "values(?, ?, ?, ?, ?, '10:00:00', ?)",
            {kTour, rundenid, name.isEmpty() ? QStringLiteral("Runde %1").arg(rundenid) : name, modus,
             kdb::flag(timemgm), gametime});
        // The highest id belongs to the row just inserted as long as ids grow. Note that it is not
        // the Rundenid, which game() and scope() expect.
        const qint32 id = qint32(scalar("select max(id) from Pokalanrunden").toLongLong());
        // An empty table name gives a round without games.
        if (!table.isEmpty())
            copyTemplate(rundenid, table, gruppe);
        return id;
    }

    // Can be called again with another `gruppe` to put a second sheet into the same round, as the
    // tests do with sheets 21 and 22.
    void copyTemplate(qint32 rundenid, const QString& table, int gruppe)
    {
        // The table name goes in through arg() because an SQL placeholder cannot stand for an
        // identifier. The three bound values become constant columns of the select, so each
        // template row gets the same tournament, round and sheet.
        sql(QStringLiteral("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Spielerid2, "
                           "Spielid_Gewinner, Spielid_Verlierer, Tabelle_Gewinner, Tabelle_Verlierer) "
                           "select ?, ?, ?, Spielid, Spielerid1, Spielerid2, Spielid_Gewinner, Spielid_Verlierer, "
                           "Tabelle_Gewinner, Tabelle_Verlierer from %1")
                .arg(table),
            {kTour, rundenid, gruppe});
    }

    qint32 game(qint32 rundenid, int gruppe, int spielid)
    {
        // Spielid repeats from sheet to sheet and round to round, so all four keys are needed to
        // find one row.
        return qint32(scalar("select id from T_KOSchema where Pokalanid = ? and Rundenid = ? and Gruppe = ? and "
                             "Spielid = ?",
                             {kTour, rundenid, gruppe, spielid})
                          .toLongLong());
    }

    // Real players in both slots of a game: ids 100 + n, names "N<n>".
    void players(qint32 id, int n1, int n2)
    {
        // With n1 = 1 and n2 = 2 the slots hold 101 "N1 Anna" and 102 "N2 Bernd". The first name
        // thus tells which slot a text came from.
        sql("update T_KOSchema set Spielerid1 = ?, Nachname1 = ?, Vorname1 = 'Anna', Spielerid2 = ?, "
            "Nachname2 = ?, Vorname2 = 'Bernd' where id = ?",
            {100 + n1, QStringLiteral("N%1").arg(n1), 100 + n2, QStringLiteral("N%1").arg(n2), id});
    }

    void setGame(qint32 id, const QString& column, const QVariant& value)
    {
        // Column names cannot be bound either, so they are put into the text; the value is bound.
        sql(QStringLiteral("update T_KOSchema set %1 = ? where id = ?").arg(column), {value, id});
    }

    QVariant gameValue(qint32 id, const QString& column)
    {
        return scalar(QStringLiteral("select %1 from T_KOSchema where id = ?").arg(column), {id});
    }

    // Returns the row's id, which machineFree() takes, not the automatenid passed in. Round 0 is
    // the default here too.
    qint32 addMachine(qint32 automatenid, qint32 rundenid = 0, bool frei = true,
                      const QString& uhrzeitfrei = QStringLiteral("00:00:00"))
    {
        sql("insert into T_Automaten(Pokalanid, Rundenid, Automatenid, Automatenbezeichnung, frei, uhrzeitfrei) "
            "values(?, ?, ?, ?, ?, ?)",
            {kTour, rundenid, automatenid, QStringLiteral("Automat %1").arg(automatenid), kdb::flag(frei),
             uhrzeitfrei});
        return qint32(scalar("select max(id) from T_Automaten").toLongLong());
    }

    QString machineFree(qint32 rowId)
    {
        return scalar("select uhrzeitfrei from T_Automaten where id = ?", {rowId}).toString();
    }

    void fixClock(const QString& hhmm)
    {
        const QTime t = QTime::fromString(hhmm, QStringLiteral("hh:mm"));
        // The lambda holds its own copy of t because it is called after this method has returned.
        // The clock stays fixed until setNow() is called again, so a test class using this should
        // reset it in TearDown.
        Clock::setNow([t] { return QDateTime(QDate(2026, 5, 9), t); });
    }

    void desk(qint32 rundenid)
    {
        // Only the shared desk state is written, as text, and the database is not asked. A test
        // can therefore select a round that does not exist.
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(kTour);
        d.CurrentRundenId = QString::number(rundenid);
        d.CurrentGruppe = QStringLiteral("0");
        d.DeskCaption = QStringLiteral("Spielplan - Herbstcup / %1")
                            .arg(rundenid == 0 ? QStringLiteral("alle Runden") : QStringLiteral("Runde %1").arg(rundenid));
    }
};

}  // namespace kordavin::test
