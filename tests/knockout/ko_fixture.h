// A small knock-out tournament for the engine and window tests and for the
// round player: a tournament, one KO or DKO round with its settings, master
// players (some sharing clubs and teams) registered as entrants, machines and
// the round's games built from the bracket templates.
#pragma once

#include "foundation/seams.h"
#include "knockout/engine.h"
#include "test_support.h"

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <QPushButton>
#include <QSet>
#include <QVector>
#include <QWidget>

namespace kordavin::kotest {

// Lets the event loop run and deletes the windows that were closed.
inline void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct RoundSpec {
    QString modus = QStringLiteral("KO");  // "KO", "DKO" or "RR"
    int entrants = 8;
    quint32 seed = 1;            // the draw's dice
    bool referee = false;
    bool refall = false;
    double startgeld = 0;        // entry fee; entrants are registered as paid unless feesPaid is false
    bool feesPaid = true;
    int ewspiele = 0;            // coin money
    double ewbetrag = 0;
    int gruppen = 0;             // explicit group count (RR only here)
    bool dvdifp = false;         // round-robin head-to-head criteria
    bool dvdifg = false;
    QString timebeginn = QStringLiteral("00:00:00");
    bool zeitmgm = false;
    int machines = 4;            // assigned to the round (spielgr)
    int gewinnspiele = 1;
    int gewinnsaetze = 3;
    qint32 pokalanId = 0;        // 0: a new tournament
    qint32 rundenId = 1;
    QString roundName = QStringLiteral("Hauptrunde");
    bool buildGames = true;      // copy the templates (KO/DKO)
    int pointsScheme = 0;        // RLSchemahdr.shid, 0 = create one
};

struct KoRound {
    qint32 pokalanId = 0;
    qint32 rundenId = 0;
    QVector<qint32> players;     // master ids of the entrants, in entrant order 1..N
    QVector<qint32> machineIds;  // Automatenid of the assigned machines
    QVector<qint32> sheets;      // the sheet numbers the round's games use
    knockout::SheetRef sheet(qint32 gruppe) const { return {pokalanId, rundenId, gruppe}; }
    knockout::GameRef game(qint32 gruppe, qint32 spielid) const { return {{pokalanId, rundenId, gruppe}, spielid}; }
};

// Creates the whole round on the open database (one transaction). Returns a
// round with pokalanId 0 and *error set when something failed.
KoRound createRound(const RoundSpec& spec, QString* error = nullptr);

// Builds the round's games from the bracket templates, the draw's way: the
// entrants in a random order of `seed` on the draw positions of their groups.
bool buildGames(qint32 pokalanId, qint32 rundenId, quint32 seed, QString* error = nullptr);

// A points scheme with a row for any field size: place p earns 100 / p.
qint32 createPointsScheme(const QString& name);

// Whether `c` stands whole in what the screen shows of its window: inside
// every widget it stands in (the view of a page that scrolls too), up to its
// window.
inline bool wholeInView(const QWidget* c)
{
    if (!c || !c->isVisible())
        return false;
    const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
    for (const QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
        if (!QRect(p->mapToGlobal(QPoint(0, 0)), p->size()).contains(r))
            return false;
        if (p->isWindow())
            break;
    }
    return true;
}

// Presses Tab (a real key, into whatever has the focus) until each of
// `buttons` has had the keys, at most `steps` times; each must stand whole
// in view as it gets them. The buttons reached.
inline QSet<QPushButton*> tabThrough(const QVector<QPushButton*>& buttons, int steps = 30)
{
    QSet<QPushButton*> reached;
    for (int i = 0; i < steps && reached.size() < buttons.size(); ++i) {
        test::hitKey(Qt::Key_Tab);
        test::settle();
        auto* b = qobject_cast<QPushButton*>(test::focused());
        if (!buttons.contains(b) || reached.contains(b))
            continue;
        reached.insert(b);
        EXPECT_TRUE(wholeInView(b)) << b->objectName().toStdString() << " has the keys out of view";
    }
    return reached;
}

// Fixture for gtest: a fresh database plus the helpers above.
class KoFixture : public test::DbFixture {
protected:
    KoRound makeRound(const RoundSpec& spec)
    {
        QString error;
        KoRound r = createRound(spec, &error);
        EXPECT_NE(r.pokalanId, 0) << error.toStdString();
        return r;
    }
    knockout::RoundSettings settings(const KoRound& r) const
    {
        return knockout::loadRoundSettings(r.pokalanId, r.rundenId);
    }
    // Puts a player copy of an entrant into a slot, as a draw or save would.
    void putPlayer(const KoRound& r, qint32 gruppe, qint32 spielid, int slot, qint32 spielerid)
    {
        sql(QStringLiteral("update T_KOSchema set (Spielerid%1, Vorname%1, Nachname%1, Vereinsid%1, Verein%1, "
                           "Vereink%1, Teamid%1, Team%1, Teamk%1, Setzung%1) = (select Spielerid, Vorname, Nachname, "
                           "Vereinsid, Verein, Vereink, Teamid, Team, Teamk, Setzung from T_Spieler where Pokalanid = ? "
                           "and Rundenid = ? and Spielerid = ?) where Pokalanid = ? and Rundenid = ? and Gruppe = ? "
                           "and Spielid = ?")
                .arg(slot),
            {r.pokalanId, r.rundenId, spielerid, r.pokalanId, r.rundenId, gruppe, spielid});
    }
    knockout::GameRow row(const KoRound& r, qint32 gruppe, qint32 spielid)
    {
        return knockout::readGame(r.game(gruppe, spielid)).value_or(knockout::GameRow{});
    }
};

// The same with the clock standing at 14:30: the sweep and the save stamp
// the time of day, and two runs stamp alike.
class KoClockFixture : public KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 30, 0)); });
    }
    void TearDown() override
    {
        Clock::setNow({});
        KoFixture::TearDown();
    }
};

}  // namespace kordavin::kotest
