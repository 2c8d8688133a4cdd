// A database with tournaments, rounds and working rows made to order.
#pragma once

#include "test_support.h"

#include "foundation/db.h"

namespace kordavin::test {

class SetupFixture : public DbFixture {
protected:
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

    void members(qint32 p, qint32 r, qint32 gruppe, int n)
    {
        for (int i = 0; i < n; ++i)
            sql(QStringLiteral("Insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid) values(?, ?, ?, ?, ?)"),
                {p, r, gruppe, i + 1, 1000 * gruppe + i});
    }
};

}  // namespace kordavin::test
