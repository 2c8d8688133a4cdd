// The results and standings pages, their printed copy, the score sheet of a
// group and the player list of the round.
#include "window_fixture.h"

#include "foundation/seams.h"
#include "groups/frm_rrtabellen.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

using namespace kordavin;
using namespace kordavin::groups;

namespace kordavin::test {

namespace {

// Prints through `print` into <screenshots>/<name>.pdf, beside the
// screenshots of the run; the size of the file written.
qint64 printToPdf(QWidget* window, const QString& name, const std::function<bool()>& print)
{
    // The image is grabbed only to learn the directory screenshots go to; the probe file is
    // deleted again two lines on.
    const QString png = grabToPng(window, QStringLiteral("groups_pdf_probe"));
    const QString pdf = QFileInfo(png).absolutePath() + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QFile::remove(png);
    // A PDF left by an earlier run must go, or its size would pass for the result of this one.
    QFile::remove(pdf);
    PrinterSeam::setPdfOutput(pdf);
    const bool printed = print();
    // The output path is global to the seam, so it is reset before returning; otherwise later
    // prints would go on writing to this file. The result of print() is kept in a variable for
    // that reason.
    PrinterSeam::setPdfOutput({});
    // A failed print gives -1 and a missing file has size 0, so both fall below the 1000 bytes the
    // callers ask for.
    return printed ? QFileInfo(pdf).size() : -1;
}

}  // namespace

TEST_F(GroupWindows, PagesOfTwoFourAndEightGroups)
{
    struct Case {
        QVector<int> sizes;
        int first;
        // The groups expected on the page, in ascending order; empty when the first group lies
        // beyond the last one drawn.
        QVector<int> shown;
    };
    // The cases cover full pages, last pages only partly filled and a start past the end. With
    // sizes 8, 7, 7 a page holds two groups, so starting at 3 leaves group 3 alone and starting at
    // 5 leaves nothing.
    const QVector<Case> cases{
        {{8, 7, 7}, 1, {1, 2}},
        {{8, 7, 7}, 3, {3}},
        {{5, 5, 5, 5, 5, 4}, 5, {5, 6}},
        {{4, 4, 4, 4, 4, 4, 4, 4, 3, 3}, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{4, 4, 4, 4, 4, 4, 4, 4, 3, 3}, 9, {9, 10}},
        {{8, 7, 7}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sizes.size() << " groups from " << c.first);
        // All cases share one database, so the players and members of the case before are cleared
        // before the next draw.
        sql("delete from T_Gruppen");
        sql("delete from T_Spieler");
        drawnRound(c.sizes);
        desk(c.first, "Gruppen - Herbstcup / Vorrunde 2");
        auto* w = openWindow<frmRRTabellen>("frmRRTabellen");
        ASSERT_TRUE(w);
        // Beside the desk on a large screen, where the designed layout fits.
        w->resize(1680, 970);
        flush();
        // resultsGrid gives null for a group that is not on the page, so asking for all drawn
        // groups yields the ones shown.
        QVector<int> shown;
        for (int g = 1; g <= c.sizes.size(); ++g)
            if (w->resultsGrid(g))
                shown << g;
        EXPECT_EQ(shown, c.shown);
        // Needs both groups on the page: the case starting at group 3 also has page size 2 but no
        // second group to compare with.
        if (w->range().pageSize == 2 && shown.size() == 2) {
            // One line: results 1, table 1, results 2, table 2.
            EXPECT_EQ(w->tableGrid(1)->y(), w->resultsGrid(1)->y());
            EXPECT_EQ(w->resultsGrid(2)->y(), w->resultsGrid(1)->y());
            EXPECT_GT(w->resultsGrid(2)->x(), w->tableGrid(1)->x());
            // Group 1 has 8 members, which makes 8 * 7 / 2 = 28 matches, one row for each.
            EXPECT_EQ(w->resultsGrid(1)->dataRows(), 28);
        }
        if (shown.size() == 8) {
            // Two rows of four; the second starts under the first row's tables.
            EXPECT_EQ(w->resultsGrid(5)->x(), w->resultsGrid(1)->x());
            // The lowest edge of the first row's four standings tables; the label of group 5 has
            // to start below it.
            int tables = 0;
            for (int g = 1; g <= 4; ++g) {
                EXPECT_EQ(w->tableGrid(g)->x(), w->resultsGrid(g)->x());
                EXPECT_GT(w->tableGrid(g)->y(), w->resultsGrid(g)->geometry().bottom());
                tables = qMax(tables, w->tableGrid(g)->geometry().bottom());
            }
            EXPECT_GT(w->groupLabel(5)->y(), tables);
            EXPECT_EQ(w->tableGrid(2)->y(), w->tableGrid(1)->y());
        }
        WindowRegistry::close("frmRRTabellen");
        flush();
    }
}

TEST_F(GroupWindows, PageShowsResultsStandingsAndTheLegendsOfTheirMarks)
{
    drawnRound({4, 4, 3});
    playGroup(1);
    playGroup(2);
    // The marks are written straight into the standings, so the legends can be tested without
    // results that happen to produce them. Group 2 ends up with \"**\" alone, its old marks being
    // cleared first, and group 3 stays unplayed and without standings.
    sql("update T_Tabelle set kzdv = '' WHERE Gruppe = 2");
    sql("update T_Tabelle set kzdv = '**' WHERE Gruppe = 2 AND Platz > 1");
    sql("update T_Tabelle set kzdv = '*' WHERE Gruppe = 1 AND Platz IN (1, 2)");
    desk(1);
    auto* w = openWindow<frmRRTabellen>("frmRRTabellen");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->resultsGrid(1)->TextMatrix(1, 1), "3:1");
    EXPECT_EQ(w->resultsGrid(3)->TextMatrix(1, 1), "0:0") << "an unplayed game shows 0:0";
    EXPECT_EQ(w->tableGrid(1)->TextMatrix(1, 0), "1*");
    EXPECT_EQ(w->tableGrid(3)->dataRows(), 0);
    // isVisibleTo(w) asks whether the label would show if w were shown, so the answer does not
    // depend on w being on screen.
    EXPECT_TRUE(w->legendDirect(1)->isVisibleTo(w));
    EXPECT_FALSE(w->legendDecision(1)->isVisibleTo(w));
    EXPECT_FALSE(w->legendDirect(2)->isVisibleTo(w));
    EXPECT_TRUE(w->legendDecision(2)->isVisibleTo(w));
    EXPECT_EQ(w->legendDecision(2)->y(), w->legendDirect(2)->y()) << "a lone ** legend takes the first line";
    EXPECT_FALSE(w->legendDirect(3)->isVisibleTo(w));

    // The printed copy: place and mark with a blank between, one landscape page.
    w->printButton()->click();
    auto* p = qobject_cast<frmRRTabellen_print*>(WindowRegistry::find("frmRRTabellen_print"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tableGrid(1)->TextMatrix(1, 0), "1 *");
    // The blank is appended even where no mark follows.
    EXPECT_EQ(p->tableGrid(1)->TextMatrix(3, 0), "3 ");
    EXPECT_GT(printToPdf(p, "groups_frmRRTabellen_print", [p] { return p->PrintPage(); }), 1000);
    flush();
    // Printing closes only the print window; the page it was opened from stays.
    EXPECT_FALSE(WindowRegistry::isOpen("frmRRTabellen_print"));
    EXPECT_TRUE(WindowRegistry::isOpen("frmRRTabellen"));
}

TEST_F(GroupWindows, PageButtonsGiveWayToALongHeader)
{
    drawnRound({4, 4});
    desk(1, "Gruppen 1 - 2 - Offene Stadtmeisterschaft im Steeldart Frühjahr / Vorrunde 2 Damen und Herren");
    auto* w = openWindow<frmRRTabellen>("frmRRTabellen");
    ASSERT_TRUE(w);
    for (QPushButton* b : {w->printButton(), w->closeButton()})
        EXPECT_FALSE(w->header()->geometry().intersects(b->geometry())) << b->objectName().toStdString();
    EXPECT_FALSE(w->printButton()->geometry().intersects(w->closeButton()->geometry()));
}

TEST_F(GroupWindows, PrintedPageWithoutAPrinterOffersThePrintDialogWithAPdfFile)
{
    // With a printer installed the print dialog would not be the expected path, so the test can
    // only run without one.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    drawnRound({3});
    desk(1, "Ergebnisse - Herbstcup / Vorrunde 2");
    auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
    ASSERT_TRUE(p);
    prompts_->clear();
    EXPECT_TRUE(p->PrintPage());
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->log().first().kind, PromptRequest::Kind::Print);
    ASSERT_EQ(prompts_->printedFiles().size(), 1);
    // "<tournament> / <round>" in the title gives a valid file name.
    EXPECT_EQ(QFileInfo(prompts_->proposedFiles().first()).fileName(),
              "Ergebnisse Ergebnisse - Herbstcup - Vorrunde 2.pdf");
    EXPECT_GT(QFileInfo(prompts_->printedFiles().first()).size(), 1000);
    flush();
    EXPECT_FALSE(WindowRegistry::isOpen("frmRRTabellen_print"));
}

TEST_F(GroupWindows, ScoreSheetListsTheScheduleWithAnEmptyResultColumn)
{
    drawnRound({3, 3, 4});
    // Results are stored beforehand to prove that the sheet leaves them out.
    playGroup(3);
    desk(3, "Spielplan Gruppe 3 - Herbstcup / Vorrunde 2");
    auto* w = openWindow<frmRRSpielplan>("frmRRSpielplan");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grid()->dataRows(), 6);
    // The matches count from 0 while row 0 of the grid is the header, so row r shows matches[r -
    // 1]. Four members give 4 * 3 / 2 = 6 rows.
    const QVector<Match> matches = readMatches(round(), 3);
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(w->grid()->TextMatrix(r, 0), QString::number(r));
        EXPECT_EQ(w->grid()->TextMatrix(r, 1), matches[r - 1].name1);
        EXPECT_EQ(w->grid()->TextMatrix(r, 2), ":") << "a form to fill in, even after results";
    }
    EXPECT_EQ(w->grid()->headerTexts(), (QStringList{"Spiel", "Spieler1", "Erg", "Spieler2"}));
    EXPECT_EQ(w->printTitle(), "Vorrunde 2 - Gruppe 3 / Board 3");
    EXPECT_GT(printToPdf(w, "groups_frmRRSpielplan", [w] { return w->Print(); }), 1000);
    EXPECT_GT(w->printButton()->x(), w->grid()->geometry().right());
}

TEST_F(GroupWindows, PlayerListIsAlphabeticalWithAnEmptyMachineColumn)
{
    drawnRound({4, 4, 4, 4, 4, 4, 4});  // 28 players: more than 25 rows scroll
    // Two players named Becker are needed to show that the first name decides between equal
    // surnames. Zora is added to T_Gruppen alone, as a fifth member of group 7, and makes the 28
    // drawn players 29.
    sql("update T_Gruppen set Vorname = 'Anna' WHERE Nachname = 'Becker'");
    sql("insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, Vorname) values(?, ?, 7, 5, 999, "
        "'Becker', 'Zora')",
        {kTour, kRound});
    desk(0, "Spielerliste - Herbstcup / Vorrunde 2");
    auto* w = openWindow<frmRRSpieler>("frmRRSpieler");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grid()->dataRows(), 29);
    EXPECT_EQ(w->grid()->TextMatrix(1, 1), "Adler Max");
    EXPECT_EQ(w->grid()->TextMatrix(2, 1), "Becker Anna");
    EXPECT_EQ(w->grid()->TextMatrix(3, 1), "Becker Zora");
    EXPECT_EQ(w->grid()->TextMatrix(3, 2), "7");
    EXPECT_EQ(w->grid()->TextMatrix(3, 0), "3");
    int oz = 0, schulz = 0;
    for (int r = 1; r <= w->grid()->dataRows(); ++r) {
        EXPECT_EQ(w->grid()->TextMatrix(r, 3), "");
        if (w->grid()->TextMatrix(r, 1).startsWith(QStringLiteral("Öztürk")))
            oz = r;
        if (w->grid()->TextMatrix(r, 1).startsWith(QStringLiteral("Schulz")))
            schulz = r;
    }
    // By code point Ö (U+00D6) would come after every plain letter and so behind Schulz; only a
    // locale-aware comparison puts it before.
    EXPECT_LT(oz, schulz) << "German order: Ö with O";
    EXPECT_EQ(w->grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w->printTitle(), "Vorrunde 2 - Spieler-/Boardübersicht ");
    EXPECT_GT(printToPdf(w, "groups_frmRRSpieler", [w] { return w->Print(); }), 1000);
}

TEST_F(GroupWindows, PageScreenshots)
{
    drawnRound({5, 5, 4, 5});
    for (int g = 1; g <= 4; ++g)
        playGroup(g);
    // Gives group 3 marked rows, so that the screenshot includes a legend.
    sql("update T_Tabelle set kzdv = '**' WHERE Gruppe = 3 AND Platz > 1");
    desk(1, "Gruppen 1 - 4 - Herbstcup / Vorrunde 2");
    screenshots<frmRRTabellen>("frmRRTabellen", QSize(1100, 760));
    // The desk is set anew before each window because the group and the title shown come from it.
    desk(2, "Spielplan Gruppe 2 - Herbstcup / Vorrunde 2");
    screenshots<frmRRSpielplan>("frmRRSpielplan", QSize(700, 500));
    desk(0, "Spielerliste - Herbstcup / Vorrunde 2");
    screenshots<frmRRSpieler>("frmRRSpieler", QSize(700, 600));
}

}  // namespace kordavin::test
