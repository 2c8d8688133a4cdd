// A database with tournaments, placings with ranking points and ranking
// lists made to order.
#pragma once

#include "test_support.h"

#include "foundation/db.h"
#include "foundation/flexgrid.h"

#include <QApplication>

namespace kordavin::test {

// Lets closed windows go and deferred work (a window's load) run.
inline void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class RankingsFixture : public DbFixture {
protected:
    // The rows of a grid, cells joined by "|".
    static QStringList gridRows(const FlexGrid* g, int cols)
    {
        QStringList out;
        for (int r = 1; r <= g->dataRows(); ++r) {
            QStringList cells;
            for (int c = 0; c < cols; ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    qint64 tournament(const QString& name)
    {
        sql(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv) values(?, -1)"), {name});
        return kdb::Db::lastInsertId().toLongLong();
    }

    struct Result {
        qint64 player = 0;
        QString nachname;
        qint64 points = 0;
        qint64 team = 0;
        QString teamName = {};
        qint32 platz = 1;
        QString round = QStringLiteral("Finalrunde");
        QString vorname = QStringLiteral("V");
    };
    void result(qint64 p, const Result& r)
    {
        sql(QStringLiteral("Insert into T_Tabelle(Pokalanid, Rundenid, Rundenbezeichnung, Platz, Spielerid, Vorname, "
                           "Nachname, Teamid, Team, Teamk, rlpoints) values(?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {p, r.round, r.platz, r.player, r.vorname, r.nachname, r.team, r.teamName, r.teamName.left(3), r.points});
    }

    qint64 list(const QString& name, qint32 discipline)
    {
        sql(QStringLiteral("Insert into R_Ranglistenhdr(rlbez, rldisziplin) values(?, ?)"), {name, discipline});
        return kdb::Db::lastInsertId().toLongLong();
    }
    // Counts a tournament straight into the table (also twice, as an old
    // database may hold it).
    void countIn(qint64 rlid, qint64 p)
    {
        sql(QStringLiteral("Insert into R_Ranglistendet(rlid, Pokalanid, Pokalanbezeichnung) "
                           "select ?, Pokalanid, Pokalanbezeichnung from Pokalane where Pokalanid = ?"),
            {rlid, p});
    }

    // Two tournaments: X 10 + 4 in the first and 4 in the second (three
    // results), Y 8, Z 8; a result without points that never counts.
    qint64 twoTournamentList(qint32 discipline = 1)
    {
        const qint64 a = tournament(QStringLiteral("Frühjahrs-Cup"));
        const qint64 b = tournament(QStringLiteral("Herbst-Cup"));
        result(a, {1, QStringLiteral("Xaver"), 10, 7, QStringLiteral("Adler")});
        result(a, {1, QStringLiteral("Xaver"), 4, 7, QStringLiteral("Adler"), 3, QStringLiteral("Vorrunde")});
        result(a, {2, QStringLiteral("Ypsilon"), 8, 0, {}});
        result(a, {4, QStringLiteral("Null"), 0, 7, QStringLiteral("Adler")});
        result(b, {1, QStringLiteral("Xaver-neu"), 4, 7, QStringLiteral("Adler")});
        result(b, {3, QStringLiteral("Zett"), 8, 9, QStringLiteral("Bären")});
        const qint64 l = list(QStringLiteral("Liga"), discipline);
        countIn(l, a);
        countIn(l, b);
        return l;
    }
};

}  // namespace kordavin::test
