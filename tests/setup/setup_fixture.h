// A database with tournaments, rounds and working rows made to order.
#pragma once

#include "test_support.h"

#include "foundation/db.h"
#include "foundation/numbers.h"

#include <QApplication>

namespace kordavin::test {

// Lets closed windows go and deferred work run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class SetupFixture : public DbFixture {
protected:
    // Numbers are typed and shown in the German format unless a test says otherwise.
    void SetUp() override
    {
        DbFixture::SetUp();
        setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        setUserLocale(std::nullopt);
        DbFixture::TearDown();
    }

    qint32 tournament(const QString& name, bool aktiv = true, bool spielg = false, bool spielgr = false,
                      bool zeitmgm = false, bool tarvolin = false, bool spielgg = false)
    {
        sql(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv, tarvolin, spielg, spielgr, spielgg, zeitmgm) "
                           "values(?, ?, ?, ?, ?, ?, ?)"),
            {name, kdb::flag(aktiv), kdb::flag(tarvolin), kdb::flag(spielg), kdb::flag(spielgr), kdb::flag(spielgg),
             kdb::flag(zeitmgm)});
        return kdb::Db::lastInsertId().toInt();
    }

    qint32 round(qint32 p, qint32 r, const QString& name, const QString& mode, qint32 gruppen = 0,
                 bool gestartet = false, qint32 ewspiele = 0)
    {
        sql(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, Gruppen, gestartet, "
                           "ewspiele) values(?, ?, ?, ?, ?, ?, ?)"),
            {p, r, name, mode, gruppen, kdb::flag(gestartet), ewspiele});
        return kdb::Db::lastInsertId().toInt();
    }

    void players(qint32 p, qint32 r, int n)
    {
        for (int i = 0; i < n; ++i)
            sql(QStringLiteral("Insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname) values(?, ?, ?, ?)"),
                {p, r, i + 1, QStringLiteral("P%1").arg(i + 1)});
    }

    void bracket(qint32 p, qint32 r, qint32 gruppe, int games = 2)
    {
        for (int g = 1; g <= games; ++g)
            sql(QStringLiteral("Insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid) values(?, ?, ?, ?)"),
                {p, r, gruppe, g});
    }

    // The tournament the pictures show: machines for the whole tournament and
    // time management; a group round (4 groups of 5, coin money) and a
    // knock-out round of 20 players drawn on the sheets 1 and 21.
    qint32 summerCup()
    {
        const qint32 t = tournament(QStringLiteral("Sommer-Cup 2026"), true, true, false, true);
        round(t, 1, QStringLiteral("Gruppenphase"), QStringLiteral("RR"), 4, false, 2);
        for (int g = 1; g <= 4; ++g)
            members(t, 1, g, 5);
        round(t, 2, QStringLiteral("Finalrunde"), QStringLiteral("KO"));
        players(t, 2, 20);
        bracket(t, 2, 1);
        bracket(t, 2, 21);
        return t;
    }

    void members(qint32 p, qint32 r, qint32 gruppe, int n)
    {
        for (int i = 0; i < n; ++i)
            sql(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid) values(?, ?, ?, ?, ?)"),
                {p, r, gruppe, i + 1, 1000 * gruppe + i});
    }
};

}  // namespace kordavin::test
