// Where the coin list of a double knock-out sheet stands: on every sheet,
// with and without machines, time scheme and referees, the list at its
// fullest and its print button cover no game, no label, no other list and
// no button, and stay on a screen of the designed size.
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/gamebox.h"

#include <QGroupBox>
#include <QMap>
#include <QLabel>
#include <QPushButton>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using namespace doubleko;
using kdb::Db;

// The tournament's machine and time flags of one variant.
struct Management {
    const char* name;
    bool machines;  // spielgr: the free machines show beside the sheet
    bool time;      // zeitmgm: the next games show
    bool referees;
};
constexpr Management kManagement[] = {
    {"none", false, false, false},
    {"machines", true, false, false},
    {"time", false, true, false},
    {"all", true, true, true},
};

struct SheetCase {
    const char* window;
    qint32 gruppe;
    int entrants;
    int games;  // games played before the window opens: many placed, many still to come
};
constexpr SheetCase kSheets[] = {
    {"frmDKORaster16_fs", 1, 16, 22},
    {"frmDKORaster321_fs", 21, 32, 44},
    {"frmDKORaster322_fs", 20, 32, 44},
    {"frmDKORaster641_fs", 61, 64, 88},
    {"frmDKORaster642_fs", 60, 64, 88},
};

// Every visible part of a sheet but the coin list and its button: the
// fields of the boxes, labels, lists, frames and buttons.
QVector<Part> partsBesideTheCoinList(DoubleKoWindow* w)
{
    QVector<Part> parts;
    const auto add = [&](const QString& owner, QWidget* c) { addPart(parts, w, owner, c); };
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c == w->coinList() || c == w->coinPrintButton() || !c->isVisibleTo(w))
            continue;
        if (auto* b = qobject_cast<GameBoxWidget*>(c)) {
            // The box's fields: between them the sheet shows through.
            for (QWidget* f : b->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                add(QStringLiteral("game %1 %2").arg(b->game()).arg(f->objectName()), f);
            continue;
        }
        add(c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName(), c);
    }
    return parts;
}

class CoinPlace : public DkoWindowFixture {
protected:
    // A round of this many entrants under way: many placed, many games to
    // come, each of them in the play order; one round for each size.
    KoRound played(const SheetCase& s)
    {
        if (rounds_.contains(s.entrants))
            return rounds_.value(s.entrants);
        const KoRound r = makeRound({.modus = QStringLiteral("DKO"), .entrants = s.entrants, .ewspiele = 3,
                                     .ewbetrag = 1.5, .machines = 8});
        playGames(r, s.games);
        sql(QStringLiteral("update T_KOSchema set gameseq = Gruppe * 1000 - Spielid, schedule = '15:' || (10 + "
                           "Spielid % 50) || ':00' where Pokalanid = ? and Ende = '00:00:00'"),
            {r.pokalanId});
        rounds_.insert(s.entrants, r);
        return r;
    }
    // The tournament's machines and time scheme and the round's referees.
    void manage(const KoRound& r, const Management& m)
    {
        sql(QStringLiteral("update Pokalane set spielg = 0, spielgr = ?, spielgg = 0, zeitmgm = ? where Pokalanid = ?"),
            {kdb::flag(m.machines), kdb::flag(m.time), r.pokalanId});
        sql(QStringLiteral("update Pokalanrunden set referee = ? where Pokalanid = ? and Rundenid = ?"),
            {kdb::flag(m.referees), r.pokalanId, r.rundenId});
    }

private:
    QMap<int, KoRound> rounds_;
};

TEST_F(CoinPlace, TheCoinListAndItsButtonCoverNothingOnAnySheet)
{
    for (const SheetCase& s : kSheets) {
        for (const Management& m : kManagement) {
            SCOPED_TRACE(std::string(s.window) + " " + m.name);
            const KoRound r = played(s);
            manage(r, m);
            for (const int language : {1, 2}) {
                useLanguage(language);
                auto* w = openOn<DoubleKoWindow>(r, s.gruppe, QString::fromLatin1(s.window),
                                                 s.entrants == 64 ? 11520 : 10995);
                ASSERT_TRUE(w);
                test::grabToPng(w, QStringLiteral("coin_%1_%2_%3")
                                       .arg(QString::fromLatin1(s.window), QString::fromLatin1(m.name),
                                            QLatin1String(language == 1 ? "de" : "en")));
                FlexGrid* list = w->coinList();
                if (s.gruppe == 21) {
                    EXPECT_TRUE(list->isHidden());  // the first sheet places nobody
                } else {
                    // At its fullest: more entrants than it shows, so it scrolls.
                    ASSERT_FALSE(list->isHidden());
                    EXPECT_GT(list->dataRows(), w->dkoSheet().coinListRows);
                    const DkoSheet& d = w->dkoSheet();
                    const QRect screen(0, 0, twipsToPx(d.designedWidth), twipsToPx(d.designedHeight));
                    const QVector<Part> parts = partsBesideTheCoinList(w);
                    for (QWidget* c : {static_cast<QWidget*>(list), static_cast<QWidget*>(w->coinPrintButton())}) {
                        ASSERT_FALSE(c->isHidden());
                        EXPECT_TRUE(screen.contains(c->geometry())) << c->objectName().toStdString();
                        for (const Part& p : parts)
                            EXPECT_FALSE(p.rect.intersects(c->geometry()))
                                << c->objectName().toStdString() << " covers " << p.owner.toStdString();
                    }
                }
                WindowRegistry::closeAll();
                flush();
            }
        }
    }
}

}  // namespace
}  // namespace kordavin::kotest
