#include "po_fixture.h"
#include "own_files.h"

#include "foundation/fitcolumns.h"
#include "foundation/flexgrid.h"
#include "foundation/mod_language.h"
#include "foundation/progress.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "playorder/frm_ko_games.h"
#include "playorder/frm_ko_games_list1.h"
#include "playorder/frm_ko_spieler.h"
#include "playorder/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

using namespace kordavin::playorder;

namespace kordavin::test {
namespace {

void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Does something each time the progress bar is drawn, while the window plans.
class WhilePainting : public QObject {
public:
    explicit WhilePainting(std::function<void()> what) : what_(std::move(what)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            what_();
        return false;
    }

private:
    std::function<void()> what_;
};

class Windows : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        register_playorder_windows();
    }
    template <typename W>
    W* open(const QString& name, qint32 rundenid)
    {
        desk(rundenid);
        return qobject_cast<W*>(WindowRegistry::show(name));
    }
    frmKOGames* games(qint32 rundenid = 0) { return open<frmKOGames>(QStringLiteral("frmKOGames"), rundenid); }
    // Three rounds: two knock-out rounds and a double knock-out round, with
    // real players in their first games.
    void threeRounds()
    {
        addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema1"), 1, true, QStringLiteral("00:20:00"),
                 QStringLiteral("Vorrunde"));
        addRound(2, QStringLiteral("KO"), QStringLiteral("KOSchema0"), 0, false, QStringLiteral("00:25:00"),
                 QStringLiteral("Trostrunde"));
        addRound(3, QStringLiteral("DKO"), QStringLiteral("DKOSchema1"), 1, true, QStringLiteral("00:30:00"),
                 QStringLiteral("Finalrunde"));
        const char* names[] = {"Becker", "Schäfer", "Wagner", "Hoffmann", "Koch", "Richter", "Klein", "Wolf"};
        for (int s = 1; s <= 4; ++s) {
            players(game(1, 1, s), 2 * s - 1, 2 * s);
            players(game(3, 1, s), 2 * s + 20, 2 * s + 21);
            sql("update T_KOSchema set Nachname1 = ?, Nachname2 = ? where Rundenid in (1, 3) and Gruppe = 1 and "
                "Spielid = ?",
                {QString::fromUtf8(names[2 * s - 2]), QString::fromUtf8(names[2 * s - 1]), s});
        }
        players(game(2, 0, 9), 41, 42);
        setGame(game(1, 1, 2), QStringLiteral("Freilos"), -1);
        addMachine(1);
        addMachine(2);
    }
    // The play order window, shown with two games queued, plans them while
    // `meanwhile` runs at each drawing of its progress bar.
    frmKOGames* planWith(const std::function<void(frmKOGames*)>& meanwhile)
    {
        threeRounds();
        frmKOGames* w = games();
        if (!w || queueGames(scope(), {}, {game(1, 1, 1), game(1, 1, 3)}) != EditOutcome::Done)
            return nullptr;
        w->FillGrid2();
        w->show();
        flush();
        WhilePainting during([&] { meanwhile(w); });
        w->progress()->installEventFilter(&during);
        w->TimeScheme();
        w->progress()->removeEventFilter(&during);
        return w;
    }
    static void select(FlexGrid* g, int from, int to)
    {
        g->setRow(from);
        g->setRowSel(to);
    }
    static int rowOf(FlexGrid* g, int col, const QString& text)
    {
        for (int r = 1; r <= g->dataRows(); ++r)
            if (g->TextMatrix(r, col) == text)
                return r;
        return 0;
    }
    static QStringList column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r <= g->dataRows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
};

TEST_F(Windows, WithoutKnockOutRoundsOnlyTheMessageShows)
{
    addRound(1, QStringLiteral("RR"), {}, 0);
    frmKOGames* w = games();
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_TRUE(w->errMsg()->isVisible());
    EXPECT_EQ(w->errMsg()->text(), QStringLiteral("- Zeitschema nur für KO- und DKO möglich -"));
    for (QWidget* c : std::initializer_list<QWidget*>{w->frame(), w->grid1(), w->grid2(), w->zuordnen(),
                                                      w->freigeben(), w->zeitschema()})
        EXPECT_FALSE(c->isVisible()) << c->objectName().toStdString();
    // In English the message is English.
    WindowRegistry::close(QStringLiteral("frmKOGames"));
    flush();
    sql("update a_system set sy_lgidx = 2");
    state().LanguageIndex = 2;
    mod_language::clearCache();
    mod_language::LoadGlobalTexts();
    w = games();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->errMsg()->text(), QStringLiteral("- Time scheme only for KO and DKO rounds -"));
}

TEST_F(Windows, RowsOfThreeRoundsAndTheirWaitingGames)
{
    threeRounds();
    frmKOGames* w = games();
    ASSERT_EQ(w->rows().size(), 3);
    EXPECT_EQ(w->frame()->height(), twipsToPx(2115));
    EXPECT_EQ(w->rows()[2].name->y(), twipsToPx(1530));
    EXPECT_EQ(w->grid1()->y(), twipsToPx(3135));
    EXPECT_TRUE(w->frame()->title().contains(QStringLiteral("Zeitdaten")));
    // Round 2 is not time-managed: rounds 1 and 3 are offered, with one
    // blank row between them. The second final waits until it is needed.
    const QStringList rounds = column(w->grid1(), 0);
    EXPECT_EQ(rounds.count(QStringLiteral("Vorrunde")), 15);
    EXPECT_EQ(rounds.count(QStringLiteral("Finalrunde")), 32);
    EXPECT_EQ(rounds.count(QString()), 1);
    EXPECT_EQ(rounds.indexOf(QString()), 15);
    // A game reached through a bye is red.
    const int bye = rowOf(w->grid1(), 4, QString::number(game(1, 1, 2)));
    EXPECT_EQ(w->grid1()->CellForeColor(bye, 3), QColor(255, 0, 0));
    EXPECT_EQ(w->grid1()->TextMatrix(1, 3), QStringLiteral("Becker Anna / Schäfer Bernd"));

    // Ticking round 2 stores it and offers its games; unticking takes them away.
    w->rows()[1].check->setChecked(true);
    EXPECT_EQ(scalar("select timemgm from Pokalanrunden where Rundenid = 2").toInt(), kdb::kTrue);
    EXPECT_EQ(column(w->grid1(), 0).count(QStringLiteral("Trostrunde")), 7);
    EXPECT_EQ(w->rows()[1].name->styleSheet(), QStringLiteral("color: #ff0000;"));
    w->rows()[0].check->setChecked(false);
    EXPECT_EQ(scalar("select timemgm from Pokalanrunden where Rundenid = 1").toInt(), 0);
    EXPECT_EQ(column(w->grid1(), 0).count(QStringLiteral("Vorrunde")), 0);
}

TEST_F(Windows, ARoundOpenedOnItsOwnIsTimeManaged)
{
    addRound(5, QStringLiteral("KO"), QStringLiteral("KOSchema0"), 0, false);
    frmKOGames* w = games(5);
    ASSERT_EQ(w->rows().size(), 1);
    EXPECT_TRUE(w->rows()[0].check->isChecked());
    EXPECT_FALSE(w->rows()[0].check->isEnabled());
    EXPECT_EQ(scalar("select timemgm from Pokalanrunden where Rundenid = 5").toInt(), kdb::kTrue);
    EXPECT_EQ(w->grid1()->dataRows(), 7);
}

TEST_F(Windows, QueueDragAndCloseStoreTheOrderShown)
{
    threeRounds();
    frmKOGames* w = games();
    const qint32 a = game(1, 1, 1), b = game(1, 1, 2), c = game(1, 1, 3);
    select(w->grid1(), rowOf(w->grid1(), 4, QString::number(a)), rowOf(w->grid1(), 4, QString::number(c)));
    w->Queue();
    EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 1);
    EXPECT_EQ(gameValue(b, QStringLiteral("gameseq")).toInt(), 2);
    EXPECT_EQ(gameValue(c, QStringLiteral("gameseq")).toInt(), 3);
    EXPECT_EQ(column(w->grid2(), 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(w->grid2(), 1), (QStringList{"Vorrunde", "Vorrunde", "Vorrunde"}));
    EXPECT_EQ(rowOf(w->grid1(), 4, QString::number(a)), 0);

    w->MoveQueuedRow(3, 1);  // c dragged to the top
    EXPECT_EQ(column(w->grid2(), 0), (QStringList{"1", "2", "3"})) << "numbered in the order shown";
    EXPECT_EQ(column(w->grid2(), 3), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(w->shownOrder(), (QVector<qint32>{c, a, b}));
    w->close();
    flush();
    EXPECT_EQ(gameValue(c, QStringLiteral("gameseq")).toInt(), 1);
    EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 2);
    EXPECT_EQ(gameValue(b, QStringLiteral("gameseq")).toInt(), 3);
}

TEST_F(Windows, DraggingWithTheLeftButtonMovesARow)
{
    threeRounds();
    frmKOGames* w = games();
    const qint32 a = game(1, 1, 1), b = game(1, 1, 2), c = game(1, 1, 3);
    ASSERT_EQ(queueGames(scope(), {}, {a, b, c}), EditOutcome::Done);
    w->FillGrid2();
    w->show();
    flush();
    FlexGrid* g = w->grid2();
    auto at = [g](int row) { return QPointF(g->visualRect(g->model()->index(row - 1, 1)).center()); };
    auto send = [g](QEvent::Type t, QPointF p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, p, g->viewport()->mapToGlobal(p), b, held, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &e);
    };
    // The right button moves nothing.
    send(QEvent::MouseButtonPress, at(3), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, at(1), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, at(1), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(w->shownOrder(), (QVector<qint32>{a, b, c}));
    send(QEvent::MouseButtonPress, at(3), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, at(1), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w->shownOrder(), (QVector<qint32>{c, a, b}));
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(gameValue(c, QStringLiteral("gameseq")).toInt(), 3);  // stored when the window closes
}

TEST_F(Windows, ReleaseAfterADragKeepsTheDraggedOrder)
{
    threeRounds();
    frmKOGames* w = games();
    const qint32 a = game(1, 1, 1), b = game(1, 1, 2), c = game(1, 1, 3);
    ASSERT_EQ(queueGames(scope(), {}, {a, b, c}), EditOutcome::Done);
    w->FillGrid2();
    w->MoveQueuedRow(1, 3);  // b, c, a
    select(w->grid2(), 1, 1);
    w->Release();  // b goes
    EXPECT_EQ(w->shownOrder(), (QVector<qint32>{c, a}));
    EXPECT_EQ(column(w->grid2(), 0), (QStringList{"1", "2"}));
    EXPECT_NE(rowOf(w->grid1(), 4, QString::number(b)), 0);
}

TEST_F(Windows, ATimeBoxKeepsItsStoredValueWhenTheEntryIsInvalid)
{
    threeRounds();
    frmKOGames* w = games();
    QLineEdit* box = w->rows()[0].beginn;
    EXPECT_EQ(box->displayText(), QStringLiteral("10:00"));
    box->setText(QStringLiteral("2599"));
    w->LeaveTimeBox(0, TimeField::Begin);
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgInputFalse);
    EXPECT_EQ(box->displayText(), QStringLiteral("10:00"));
    EXPECT_EQ(scalar("select timebeginn from Pokalanrunden where Rundenid = 1").toString(), QStringLiteral("10:00:00"));
    box->setText(QStringLiteral("1930"));
    w->LeaveTimeBox(0, TimeField::Begin);
    EXPECT_EQ(scalar("select timebeginn from Pokalanrunden where Rundenid = 1").toString(), QStringLiteral("19:30:00"));
    EXPECT_EQ(prompts_->count(), 1);
}

TEST_F(Windows, TheTimeSchemeShowsItsPlanAndItsProgress)
{
    threeRounds();
    frmKOGames* w = games();
    const qint32 a = game(1, 1, 1), b = game(1, 1, 3), c = game(3, 1, 1);
    ASSERT_EQ(queueGames(scope(), {}, {a, b, c}), EditOutcome::Done);
    w->FillGrid2();
    w->TimeScheme();
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    EXPECT_EQ(column(w->grid2(), 6), (QStringList{"10:00", "10:00", "10:20"}));
    EXPECT_EQ(w->progressSeen().value(w->progressSeen().size() - 1), 100);
    EXPECT_FALSE(w->planning());
    EXPECT_TRUE(w->zeitschema()->isEnabled());
    EXPECT_FALSE(w->progress()->isVisible());

    // Without machines: the message, and the plan stays as it was.
    sql("delete from T_Automaten");
    w->MoveQueuedRow(3, 1);
    w->TimeScheme();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgZeitschema);
    EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 1);
    EXPECT_EQ(gameValue(c, QStringLiteral("schedule")).toString(), QStringLiteral("10:20:00"));
}

TEST_F(Windows, TheWindowCannotBeClosedWhileItPlans)
{
    QVector<bool> closed;
    frmKOGames* w = planWith([&](frmKOGames* w) { closed << w->close(); });
    ASSERT_TRUE(w);
    ASSERT_FALSE(closed.isEmpty());
    EXPECT_EQ(closed, QVector<bool>(closed.size(), false));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gameValue(game(1, 1, 3), QStringLiteral("schedule")).toString(), QStringLiteral("10:00:00"));
    EXPECT_TRUE(w->close());
}

// The play order window agrees to go (nothing typed in it) but refuses the
// close while it plans. Put in its place then, by itself (the desk reading
// it anew) or by another window, it stays the one window open: no second
// copy and no other window comes, and none is left behind.
TEST_F(Windows, AWindowThatRefusesToCloseWhileItPlansStaysTheOnlyOne)
{
    QList<QPointer<QWidget>> placed;
    frmKOGames* w = planWith([&](frmKOGames* w) {
        for (const QString& n : {QStringLiteral("frmKOGames"), QStringLiteral("frmKOGamesList1")})
            placed << WindowRegistry::replace(w, n);
    });
    ASSERT_TRUE(w);
    flush();
    ASSERT_FALSE(placed.isEmpty());
    for (const QPointer<QWidget>& p : std::as_const(placed))
        EXPECT_FALSE(p) << "a window came in the place of one that stays";
    EXPECT_EQ(WindowRegistry::find(QStringLiteral("frmKOGames")), w);
    EXPECT_FALSE(WindowRegistry::isOpen(QStringLiteral("frmKOGamesList1")));
    int copies = 0, lists = 0;
    for (QWidget* t : QApplication::allWidgets()) {
        copies += qobject_cast<frmKOGames*>(t) != nullptr;
        lists += qobject_cast<frmKOGamesList1*>(t) != nullptr;
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(lists, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(gameValue(game(1, 1, 3), QStringLiteral("schedule")).toString(), QStringLiteral("10:00:00"));
}

// The order the user arranged by dragging is stored as soon as the desk
// puts another window in the play order window's place, before that one
// reads: the window read anew, or the ordered list, shows it, and nothing
// stores the old order over it as the window goes.
TEST_F(Windows, AnArrangedOrderIsStoredWhenTheDeskMovesOn)
{
    for (const QString& next : {QStringLiteral("frmKOGames"), QStringLiteral("frmKOSpieler")}) {
        SCOPED_TRACE(next.toStdString());
        threeRounds();
        frmKOGames* w = games();
        const qint32 a = game(1, 1, 1), b = game(1, 1, 3), c = game(3, 1, 1);
        ASSERT_EQ(queueGames(scope(), {}, {a, b, c}), EditOutcome::Done);
        w->FillGrid2();
        w->MoveQueuedRow(3, 1);  // c dragged to the top
        QWidget* placed = WindowRegistry::replace(w, next);
        ASSERT_TRUE(placed);
        flush();
        if (auto* again = qobject_cast<frmKOGames*>(placed)) {
            EXPECT_NE(again, w);
            EXPECT_EQ(again->shownOrder(), (QVector<qint32>{c, a, b})) << "the window read anew shows the old order";
        }
        WindowRegistry::closeAll();
        flush();
        EXPECT_EQ(gameValue(c, QStringLiteral("gameseq")).toInt(), 1);
        EXPECT_EQ(gameValue(a, QStringLiteral("gameseq")).toInt(), 2);
        EXPECT_EQ(gameValue(b, QStringLiteral("gameseq")).toInt(), 3);
        sql("delete from T_KOSchema");
        sql("delete from Pokalanrunden");
        sql("delete from T_Automaten");
    }
}

TEST_F(Windows, TheOrderedListShowsFeedersOnTwoLinesAndPrints)
{
    threeRounds();
    sql("update Pokalane set spielg = -1");
    const qint32 g9 = game(1, 1, 9), g1 = game(1, 1, 1);
    sql("update T_KOSchema set gameseq = 1, schedule = '10:00:00' where id = ?", {g1});
    sql("update T_KOSchema set gameseq = 2, schedule = '10:20:00', Spielerid2 = 104, Nachname2 = 'Hoffmann', "
        "Vorname2 = 'Bernd' where id = ?",
        {g9});
    auto* w = open<frmKOGamesList1>(QStringLiteral("frmKOGamesList1"), 1);
    ASSERT_NE(w, nullptr);
    FlexGrid* g = w->grid();
    ASSERT_EQ(g->dataRows(), 2);
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("S: Becker Anna\n    Schäfer Bernd"));
    EXPECT_NEAR(g->RowHeight(2), 2 * g->RowHeight(1) - 50, kTwipsPerPixel);  // whole pixels
    EXPECT_EQ(g->ColWidth(4), 2000);
    EXPECT_EQ(g->ColWidth(3), 0);
    const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("spielliste.pdf"));
    PrinterSeam::setPdfOutput(pdf);
    EXPECT_TRUE(w->Print());
    EXPECT_GT(QFile(pdf).size(), 1000);
    test::keepToLookAt(pdf);
}

TEST_F(Windows, ThePairingsOverviewOpensDirectly)
{
    threeRounds();
    sql("update T_KOSchema set Setzung1 = 1 where Rundenid = 1 and Spielid = 1");
    auto* w = open<frmKOSpieler>(QStringLiteral("frmKOSpieler"), 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->TextMatrix(1, 2), QStringLiteral("Becker Anna (1)"));
    EXPECT_EQ(w->printTitle(), QStringLiteral("Vorrunde - Spieler-KO-Übersicht "));
    EXPECT_EQ(w->grid()->ColWidth(3), 0);
    EXPECT_EQ(w->printButton()->y(), w->grid()->y() + w->grid()->height() + 2 * w->printButton()->height());
}

// Pictures of the windows in both languages, to be looked at.
class Pictures : public Windows, public ::testing::WithParamInterface<int> {
protected:
    // The language of the test's parameter; the suffix of its pictures.
    QString useLanguage()
    {
        const int lang = GetParam();
        sql("update a_system set sy_lgidx = ?", {lang});
        state().LanguageIndex = lang;
        mod_language::clearCache();
        mod_language::LoadGlobalTexts();
        return lang == 1 ? QStringLiteral("de") : QStringLiteral("en");
    }
};

TEST_P(Pictures, OfThePlayOrderWindows)
{
    const QString suffix = useLanguage();
    threeRounds();
    ASSERT_EQ(queueGames(scope(), {}, {game(1, 1, 1), game(1, 1, 3), game(3, 1, 1), game(3, 1, 2)}),
              EditOutcome::Done);
    sql("update T_KOSchema set Beginn = '09:55:00', Automat = 'Automat 1', Automatenid = 1 where id = ?",
        {game(3, 1, 3)});
    frmKOGames* w = games();
    w->TimeScheme();
    ASSERT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    w->show();
    flush();
    EXPECT_FALSE(grabToPng(w, QStringLiteral("frmKOGames_") + suffix).isEmpty());
    w->close();
    flush();
    setGame(game(3, 1, 3), QStringLiteral("gameseq"), 5);  // running: listed with its machine
    sql("update T_KOSchema set gameseq = 6, schedule = '10:40:00', Spielerid1 = 101, Nachname1 = 'Becker', "
        "Vorname1 = 'Anna' where id = ?",
        {game(1, 1, 9)});  // its second player comes from game 2
    auto* list = open<frmKOGamesList1>(QStringLiteral("frmKOGamesList1"), 0);
    list->show();
    flush();
    EXPECT_FALSE(grabToPng(list, QStringLiteral("frmKOGamesList1_") + suffix).isEmpty());
    auto* pairs = open<frmKOSpieler>(QStringLiteral("frmKOSpieler"), 3);
    pairs->show();
    flush();
    EXPECT_FALSE(grabToPng(pairs, QStringLiteral("frmKOSpieler_") + suffix).isEmpty());
}

// A round ticked on makes the waiting games scroll: their scroll bar takes
// its room from the pairings, the buttons stay right of the list and the
// queued games right of them, so that a click on the first column of the
// queued games reaches that list, never "zuordnen". With the longest names of
// the test data in the pairings.
TEST_P(Pictures, TheTransferButtonsCoverNoListWhenTheWaitingGamesScroll)
{
    const QString suffix = useLanguage();
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema0"), 0, true, QStringLiteral("00:20:00"),
             QStringLiteral("Trostrunde"));
    addRound(2, QStringLiteral("DKO"), QStringLiteral("DKOSchema1"), 1, false, QStringLiteral("00:30:00"),
             QStringLiteral("Finalrunde"));
    for (qint32 id : {game(1, 0, 9), game(1, 0, 10), game(2, 1, 1)}) {
        players(id, 1, 2);
        sql("update T_KOSchema set Nachname1 = 'Schwarzenberger-Lindqvist', Vorname1 = 'Anna', "
            "Nachname2 = 'Meier-Lüdenscheidt', Vorname2 = 'Christina' where id = ?",
            {id});
    }
    ASSERT_EQ(queueGames(scope(), {}, {game(1, 0, 10)}), EditOutcome::Done);
    addMachine(1);
    frmKOGames* w = games();
    ASSERT_EQ(w->rows().size(), 2);
    activate(w);
    flush();
    ASSERT_NE(w->grid1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    click(w->rows()[1].check);
    flush();
    ASSERT_TRUE(w->rows()[1].check->isChecked());
    ASSERT_EQ(w->grid1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);  // the list scrolls now
    EXPECT_FALSE(grabToPng(w, QStringLiteral("frmKOGames_scrolling_") + suffix).isEmpty());

    for (QWidget* b : std::initializer_list<QWidget*>{w->zuordnen(), w->freigeben()})
        for (QWidget* g : std::initializer_list<QWidget*>{w->grid1(), w->grid2()})
            EXPECT_FALSE(b->geometry().intersects(g->geometry()))
                << b->objectName().toStdString() << " covers " << g->objectName().toStdString();
    EXPECT_TRUE(w->rect().contains(w->grid2()->geometry())) << "the queued games are cut off";
    // A waiting game is chosen; a click on the left edge of the header "RF"
    // of the queued games goes to that list and queues nothing.
    click(w->grid1(), QPoint(w->grid1()->width() / 2, w->grid1()->height() / 2));
    flush();
    ASSERT_TRUE(w->zuordnen()->isEnabled());
    FlexGrid* g2 = w->grid2();
    click(g2, QPoint(g2->frameWidth() + 2, g2->frameWidth() + twipsToPx(g2->RowHeight(0)) / 2));
    flush();
    EXPECT_EQ(w->grid2()->dataRows(), 1);
    EXPECT_FALSE(w->zuordnen()->isEnabled());
}

// A game of a player against a bye waits in the list as the player against
// the bye text, whatever names the bye's slot holds, and is queued with it
// by a click on its row and on "zuordnen".
TEST_P(Pictures, AByeWaitsAsTheByeText)
{
    const QString suffix = useLanguage();
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema0"), 0, true, QStringLiteral("00:20:00"),
             QStringLiteral("Vorrunde"));
    const qint32 id = game(1, 0, 9);
    sql("update T_KOSchema set Spielerid1 = 101, Nachname1 = 'Krüger', Vorname1 = 'Hans', Spielerid2 = -1, "
        "Nachname2 = '', Vorname2 = '' where id = ?",
        {id});
    addMachine(1);
    frmKOGames* w = games();
    activate(w);
    flush();
    const QString shown = QStringLiteral("Krüger Hans / ") + state().texts.TxtBye;
    ASSERT_EQ(state().texts.TxtBye, suffix == QLatin1String("de") ? QStringLiteral("Freilos") : QStringLiteral("Bye"));
    FlexGrid* g1 = w->grid1();
    const int row = rowOf(g1, 4, QString::number(id));
    ASSERT_GT(row, 0);
    EXPECT_EQ(g1->TextMatrix(row, 3), shown);
    EXPECT_FALSE(grabToPng(w, QStringLiteral("frmKOGames_bye_") + suffix).isEmpty());

    click(g1->viewport(), g1->visualRect(g1->model()->index(row - 1, 3)).center());
    flush();
    ASSERT_TRUE(w->zuordnen()->isEnabled());
    click(w->zuordnen());
    flush();
    FlexGrid* g2 = w->grid2();
    ASSERT_EQ(g2->dataRows(), 1);
    EXPECT_EQ(g2->TextMatrix(1, 5), QString::number(id));
    EXPECT_EQ(g2->TextMatrix(1, 4), shown);
    EXPECT_EQ(gameValue(id, QStringLiteral("gameseq")).toInt(), 1);
}

// Fault: a game whose first player was not known yet waited as " /
// Lüdenscheidt-Bergmann Maximilian". A slot not filled yet shows nothing, and
// no slash: in the waiting games and, once queued, in the queued games, as
// painted; in the ordered game list (which prints its cells) the game that
// feeds it names only the players it has, without an empty line.
TEST_P(Pictures, ASlotNotFilledYetShowsNothingAndNoSlash)
{
    const QString suffix = useLanguage();
    addRound(1, QStringLiteral("DKO"), QStringLiteral("DKOSchema1"), 1, true, QStringLiteral("00:20:00"),
             QStringLiteral("Hauptrunde"));
    sql("update Pokalane set spielg = -1");
    // Game 9's first player comes from game 1, whose second is not known yet.
    const qint32 g1 = game(1, 1, 1), g9 = game(1, 1, 9);
    sql("update T_KOSchema set Spielerid1 = 101, Nachname1 = 'Becker', Vorname1 = 'Anna', Spielerid2 = 0 where id = ?",
        {g1});
    sql("update T_KOSchema set Spielerid2 = 104, Nachname2 = 'Lüdenscheidt-Bergmann', Vorname2 = 'Maximilian' "
        "where id = ?",
        {g9});
    addMachine(1);
    const QString alone = QStringLiteral("Lüdenscheidt-Bergmann Maximilian");
    frmKOGames* w = games();
    activate(w);
    flush();
    FlexGrid* g1Grid = w->grid1();
    const int waiting = rowOf(g1Grid, 4, QString::number(g9));
    ASSERT_GT(waiting, 0);
    EXPECT_EQ(g1Grid->TextMatrix(waiting, 3), alone);
    EXPECT_EQ(g1Grid->shownText(waiting, 3), alone);
    EXPECT_EQ(g1Grid->TextMatrix(rowOf(g1Grid, 4, QString::number(g1)), 3), QStringLiteral("Becker Anna"));
    EXPECT_FALSE(grabToPng(w, QStringLiteral("frmKOGames_open_slot_") + suffix).isEmpty());
    w->close();
    flush();

    ASSERT_EQ(queueGames(scope(), {}, {g9}), EditOutcome::Done);
    w = games();
    activate(w);
    flush();
    ASSERT_EQ(w->grid2()->dataRows(), 1);
    EXPECT_EQ(w->grid2()->TextMatrix(1, 4), alone);
    w->close();
    flush();

    auto* list = open<frmKOGamesList1>(QStringLiteral("frmKOGamesList1"), 1);
    ASSERT_NE(list, nullptr);
    list->show();
    flush();
    FlexGrid* g = list->grid();
    ASSERT_EQ(g->dataRows(), 1);
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("S: Becker Anna"));
    EXPECT_EQ(g->TextMatrix(1, 2), alone);
    EXPECT_FALSE(grabToPng(list, QStringLiteral("frmKOGamesList1_open_slot_") + suffix).isEmpty());
}

// Fault: the window kept its designed width on every screen, the pairings'
// column 180 pixels wide, and cut long names ("Hohenstein-Schröder E. /
// Pet…") with no tooltip. The pairings take the width the window has, again
// whenever it changes: whole where there is room; else by the name rule
// (surnames with the first names' initials in the grid's type; then a smaller
// type down to the readable minimum; only then cut), a shortened pairing
// showing whole as its tooltip; the queued games stay inside the window.
TEST_P(Pictures, ThePairingsTakeTheWidthTheWindowHas)
{
    const QString suffix = useLanguage();
    addRound(1, QStringLiteral("KO"), QStringLiteral("KOSchema0"), 0, true, QStringLiteral("00:20:00"),
             QStringLiteral("Vorrunde"));
    const qint32 id = game(1, 0, 9);
    players(id, 1, 2);
    sql("update T_KOSchema set Nachname1 = 'Hohenstein-Schröder', Vorname1 = 'Elisabeth', "
        "Nachname2 = 'Engelhardt-Riedesel', Vorname2 = 'Margarete' where id = ?",
        {id});
    addMachine(1);
    frmKOGames* w = games();
    activate(w);
    FlexGrid* g = w->grid1();
    const int row = rowOf(g, 4, QString::number(id));
    ASSERT_GT(row, 0);
    const QString whole = QStringLiteral("Hohenstein-Schröder Elisabeth / Engelhardt-Riedesel Margarete");
    ASSERT_EQ(g->TextMatrix(row, 3), whole);
    const double type = g->font().pointSizeF();
    // The window laid out at a width; what the pairing shows, the type it
    // takes and its tooltip.
    struct Shown {
        QString text, tip;
        double points = 0;
    };
    const auto at = [&](int width) {
        w->resize(width, w->height());
        flush();
        EXPECT_LE(w->grid2()->geometry().right(), w->width()) << width << ": the queued games are cut off";
        EXPECT_LE(g->geometry().right(), w->zuordnen()->x()) << width;
        const QRect cell = g->visualRect(g->model()->index(row - 1, 3));
        return Shown{g->shownText(row, 3), tooltipAt(g->viewport(), cell.center()), g->CellFont(row, 3).pointSizeF()};
    };
    // Wide: whole, in the grid's type, no tooltip.
    Shown s = at(1800);
    EXPECT_EQ(s.text, whole);
    EXPECT_EQ(s.points, type);
    EXPECT_EQ(s.tip, QString());
    EXPECT_FALSE(grabToPng(w, QStringLiteral("frmKOGames_wide_") + suffix).isEmpty());
    // A little narrower than the whole needs: the surnames with initials, in
    // the grid's type, the whole as the tooltip. (The queued games end 360
    // twips before the window's right edge where the pairings are short of
    // room.)
    const int slack = w->width() - twipsToPx(360) - (w->grid2()->x() + w->grid2()->width());
    ASSERT_GT(slack, 0);
    // (Two names too long for an even share each take one.)
    const QFontMetrics fm(g->font());
    const int shortened = 2 * std::max(fm.horizontalAdvance(QStringLiteral("Hohenstein-Schröder E.")),
                                       fm.horizontalAdvance(QStringLiteral("Engelhardt-Riedesel M."))) +
                          fm.horizontalAdvance(QStringLiteral(" / ")) + kCellPaddingPx + 2;
    s = at(w->width() - slack - g->ColWidthPx(3) + shortened);
    EXPECT_EQ(s.text, QStringLiteral("Hohenstein-Schröder E. / Engelhardt-Riedesel M."));
    EXPECT_EQ(s.points, type);
    EXPECT_EQ(s.tip, whole);
    // Narrow (a small screen beside the desk): a smaller type, never below
    // the readable minimum; the whole as the tooltip.
    s = at(760);
    EXPECT_LT(s.points, type);
    EXPECT_GE(s.points, readablePointsAt(g->logicalDpiY()));
    EXPECT_NE(s.text, whole);
    EXPECT_EQ(s.tip, whole);
    EXPECT_FALSE(grabToPng(w, QStringLiteral("frmKOGames_narrow_") + suffix).isEmpty());
    // Wide again: whole again.
    s = at(1800);
    EXPECT_EQ(s.text, whole);
    EXPECT_EQ(s.tip, QString());
}

INSTANTIATE_TEST_SUITE_P(Languages, Pictures, ::testing::Values(1, 2));

}  // namespace
}  // namespace kordavin::test
