/*
 * Exercises the result windows and their printouts against a small database filled by each test. A
 * typical test adds a round, entrants and games through the fixture's helpers, builds a window,
 * and compares its grid cell by cell. Windows take the round to show from the shared desk state,
 * so rows, desk ids and language have to be set before a window is constructed. Printouts are
 * written to a PDF that is loaded back and checked by its text or by the ink on the page. The
 * helpers for fees and shared places are tested without a window or database.
 */
#include "results_fixture.h"
#include "own_files.h"

#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "results/coin_money_window.h"
#include "results/frm_kotabelle.h"
#include "results/result_list_print.h"
#include "results/tarvolin_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>

namespace kordavin::test {
namespace {

using namespace results;

class ResultWindows : public ResultsFixture {
protected:
    // The base fixture runs first, so these values stand on top of whatever it prepares. The round
    // id matches the first round the tests add, and the German locale is what the expected amounts
    // such as "2,50 €" depend on.
    void SetUp() override
    {
        ResultsFixture::SetUp();
        setUserLocale(QLocale(QLocale::German, QLocale::Germany));
        state().CurrencyMark = QStringLiteral("€");
        state().desk.CurrentPokalanId = QString::number(kTournament);
        state().desk.CurrentRundenId = QStringLiteral("1");
        state().desk.CurrentGruppe = QStringLiteral("0");
        state().desk.DeskCaption = QStringLiteral("Endtabelle - Stadtpokal / Hauptrunde");
    }
    void TearDown() override
    {
        // The locale reaches beyond this object, so it is given back before the base cleans up;
        // otherwise a later test would inherit German number formats.
        setUserLocale(std::nullopt);
        ResultsFixture::TearDown();
    }

    // Reads the texts below the header: row 0 is skipped, so element 0 of the result is grid row
    // 1. Blank and total rows are included.
    static QStringList column(const FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    // Takes the grid's own row number, with the header as 0, and includes columns of width 0, so
    // indexes into the result are the grid's column numbers.
    static QStringList row(const FlexGrid* g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->Cols(); ++c)
            out << g->TextMatrix(r, c);
        return out;
    }
    // A cell without a colour of its own gives an invalid QColor. Reading that as black lets a
    // test compare each cell with a plain colour.
    static QColor fore(const FlexGrid* g, int r, int c)
    {
        const QColor own = g->CellForeColor(r, c);
        return own.isValid() ? own : QColor(Qt::black);
    }

    // Printouts go to this run's own folder; a copy of what was read goes
    // next to the screenshots, to be looked at.
    static QString pdfPath(const QString& name) { return test::ownFile(name + QStringLiteral(".pdf")); }

    // The fixed seed makes the random games the same on each run. Every test has its own fixture
    // object, so the sequence starts anew and does not depend on which tests ran before.
    std::mt19937 rng_{16};
};

// ---------------------------------------------------------------- final table

TEST_F(ResultWindows, FinalTableShowsEachPlaceOnceWithTheRoundsColumns)
{
    // Scheme 1 gives 25 points for place 1 and 2 points for place 9 with 12 entrants. Place 5 gets
    // no row on purpose: its points must read "0", not blank.
    addSchemeRow(1, 1, 12, 25);
    addSchemeRow(1, 9, 12, 2);
    addRound({.rlschemaid = 1, .setzVerein = true});
    addEntrants(12);
    playWholeRound(brackets::Mode::KnockOut, 12, 1, rng_);

    frmKOTabelle w;
    FlexGrid* g = w.grid();
    ASSERT_TRUE(g->isVisibleTo(&w));
    // With 12 entrants the knock-out places are 1, 2, two at 3, four at 5 and four at 9. The
    // number stands on the first row of each shared place, yet row 12 still earns the points of
    // place 9.
    EXPECT_EQ(column(g, 0), (QStringList{"1", "2", "3", "", "5", "", "", "", "9", "", "", ""}));
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("25"));
    EXPECT_EQ(g->TextMatrix(12, 4), QStringLiteral("2"));
    EXPECT_EQ(g->TextMatrix(5, 4), QStringLiteral("0"));
    EXPECT_TRUE(g->TextMatrix(1, 1).startsWith(QStringLiteral("Nachname")));
    EXPECT_EQ(g->ColWidth(2), 2000);  // club seeding: club column
    EXPECT_EQ(g->ColWidth(3), 0);     // no team seeding
    EXPECT_EQ(g->ColWidth(4), 1300);
    EXPECT_EQ(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The buttons stand right of the list.
    auto* print = w.findChild<QPushButton*>(QStringLiteral("cmd_print"));
    EXPECT_EQ(print->x(), g->x() + g->width() + twipsToPx(300));
}

TEST_F(ResultWindows, FinalTableWithoutSchemeOrRowsAndWithManyRows)
{
    // The round exists but has no placings yet. The inner block destroys this first window before
    // entrants are added, and the second window then reads the filled tables.
    addRound({});
    {
        frmKOTabelle empty;
        EXPECT_FALSE(empty.grid()->isVisibleTo(&empty));
        EXPECT_EQ(empty.grid()->ColWidth(4), 0);  // no points scheme: no points column
    }
    addEntrants(40);
    playWholeRound(brackets::Mode::KnockOut, 40, 1, rng_);
    frmKOTabelle w;
    EXPECT_EQ(w.grid()->dataRows(), 40);
    EXPECT_EQ(w.grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Number and name columns take 600 and 3000 twips, with 300 more beside them and the frame on
    // both sides. Columns the round does not use must add nothing to the width.
    EXPECT_EQ(w.grid()->width(), twipsToPx(600 + 3000 + 300) + 2 * w.grid()->frameWidth());
    // The output path has to be set before Print, which is what writes the file loaded below.
    PrinterSeam::setPdfOutput(pdfPath(QStringLiteral("final_table")));
    EXPECT_TRUE(w.Print());
    QPdfDocument pdf;
    pdf.load(pdfPath(QStringLiteral("final_table")));
    test::keepToLookAt(pdfPath(QStringLiteral("final_table")));
    EXPECT_GE(pdf.pageCount(), 1);
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("Endtabelle - Stadtpokal / Hauptrunde")));
}

TEST(PlacingTexts, SharedAndZeroPlacesShowOnce)
{
    QVector<PlacingRow> rows;
    // Place 0 gives an empty text, and a repeated place gives one after its first row, so 3, 3
    // becomes "3", "". The places come in ascending order, which keeps equal ones next to each
    // other.
    for (int p : {0, 1, 2, 3, 3, 5, 5, 5, 5, 9}) {
        PlacingRow r;
        r.platz = p;
        rows.append(r);
    }
    EXPECT_EQ(placingTexts(rows), (QStringList{"", "1", "2", "3", "", "5", "", "", "", "9"}));
}

// ---------------------------------------------------------------- Tarvolin

TEST(FeeSummary, GermanAmountsAndTotal)
{
    // The locale is needed only while the rows are built, because the amounts come back as
    // finished texts. This test has no fixture to restore it, so it does so itself.
    setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    // 12 entrants pay 2.50 and 1.00 each and 3 new players pay 5.00 each: 30 + 12 + 15 = 57. The
    // blank rows are part of the result, so the total is at index 6.
    const QVector<QStringList> rows = feeSummaryRows(12, 3, {2.5, 1, 5});
    setUserLocale(std::nullopt);
    const QStringList blank{"", "", "", ""};
    const QVector<QStringList> expected{
        blank,
        blank,
        {"Teilnehmer:", "12 x  ", "2,50 €  ", "30,00 €  "},
        {"Teilnehmer:", "12 x  ", "1,00 €  ", "12,00 €  "},
        {"Neue Spieler:", "3 x  ", "5,00 €  ", "15,00 €  "},
        blank,
        {"", "", "Gesamt:", "57,00 €  "},
    };
    EXPECT_EQ(rows, expected);

    // Four-digit amounts with the digit grouping of the regional format.
    setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    // 500 x 2.50 = 1250 and 500 x 1.00 = 500, which makes 1750 with no new players. value()
    // returns an empty entry for a missing index, so a shorter list fails the comparison instead
    // of stopping the program.
    const QVector<QStringList> large = feeSummaryRows(500, 0, {2.5, 1, 5});
    setUserLocale(std::nullopt);
    EXPECT_EQ(large.value(2).value(3), "1.250,00 €  ");
    EXPECT_EQ(large.value(6).value(3), "1.750,00 €  ");
}

TEST_F(ResultWindows, ResultListCountsRegisteredAndNewPlayersOfThisRound)
{
    addTournament(true);
    // Three different fees, so that a swapped column would show up in the summary amounts.
    sql(QStringLiteral("UPDATE a_tarvolin SET lokal = 2.5, spieler = 1, neumeldungen = 5 WHERE id = 1"));
    addRound({});
    addRound({.rundenid = 2, .name = QStringLiteral("Vorrunde")});
    addEntrants(12);
    addEntrant(13);  // registered, never placed
    addEntrant(4, 2);
    // Entrant 13 is flagged new but has no placing, so the new players' fee must leave it out. It
    // still counts among the registered entrants.
    sql(QStringLiteral("UPDATE T_Spieler SET neumeldung = -1 WHERE Rundenid = 1 AND Spielerid IN (1, 2, 13)"));
    sql(QStringLiteral("UPDATE T_Spieler SET neumeldung = -1 WHERE Rundenid = 2"));  // new elsewhere only
    // Entrant 1 has a pass number and entrant 2 a NULL one, while the others have no master row at
    // all. The last two cases must both show an empty number.
    sql(QStringLiteral("INSERT INTO Spieler (m_id, m_nname, m_passnr, m_male, m_female) VALUES "
                       "(1, 'Nachname1', '1234', -1, 0), (2, 'Nachname2', NULL, 0, -1)"));
    playWholeRound(brackets::Mode::KnockOut, 12, 1, rng_);

    frmTVTabelle w;
    FlexGrid* g = w.grid();
    EXPECT_EQ(g->objectName(), QStringLiteral("flgfield1"));
    ASSERT_EQ(w.placingRows(), 12);
    // 12 placed entrants are followed by the 7 summary rows, so index i of the summary is grid row
    // 13 + i: fees at 15 to 17, total at 19.
    ASSERT_EQ(g->dataRows(), 12 + 7);
    int marked = 0;
    for (int r = 1; r <= 12; ++r) {
        // The order of the rows depends on the games, so the entrant's number is read from the
        // name. "Vorname7 Nachname7" gives "Nachname7" after the first space, and dropping the 8
        // letters of "Nachname" leaves 7.
        const qint32 p = qint32(g->TextMatrix(r, 2).section(QLatin1Char(' '), 1).mid(8).toInt());
        const QStringList cells = row(g, r);
        SCOPED_TRACE(p);
        EXPECT_EQ(cells[1], p == 1 ? QStringLiteral("1234  ") : QStringLiteral("  "));  // no master row: empty
        EXPECT_EQ(cells[3], p == 1 ? QStringLiteral("X") : QString());
        EXPECT_EQ(cells[4], p == 2 ? QStringLiteral("X") : QString());
        EXPECT_EQ(cells[5], p == 1 || p == 2 ? QStringLiteral("X") : QString());
        marked += cells[5] == QStringLiteral("X");
    }
    // Guards the loop above: both new entrants really appeared among the placed rows.
    EXPECT_EQ(marked, 2);
    // 13 registered, 2 of them placed and new.
    EXPECT_EQ(row(g, 15), (QStringList{"", "", "Teilnehmer:", "13 x  ", "2,50 €  ", "32,50 €  "}));
    EXPECT_EQ(row(g, 17), (QStringList{"", "", "Neue Spieler:", "2 x  ", "5,00 €  ", "10,00 €  "}));
    // 13 x 2.50 = 32.50, 13 x 1.00 = 13.00 and 2 x 5.00 = 10.00 add up to 55.50. The four summary
    // texts stand in columns 2 to 5, leaving the first two empty.
    EXPECT_EQ(row(g, 19), (QStringList{"", "", "", "", "Gesamt:", "55,50 €  "}));
    // The summary rows, and only they, bold and right-aligned.
    EXPECT_FALSE(g->CellFontBold(12, 2));
    EXPECT_TRUE(g->CellFontBold(15, 2));
    EXPECT_TRUE(g->CellAlignment(19, 5) & Qt::AlignRight);
    EXPECT_EQ(w.heading(3)->text(), QStringLiteral("Datum: Hauptrunde"));
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(ResultWindows, TarvolinFinalTableListsPassNumbersAndPoints)
{
    addTournament(true);
    addSchemeRow(5, 1, 8, 12);
    addRound({.rlschemaid = 5});
    addEntrants(8);
    playWholeRound(brackets::Mode::KnockOut, 8, 1, rng_);
    // Copies the entrants into the master table, so it has to come after addEntrants. The prefix
    // turns entrant 3 into pass number "773", which tells a pass number from a plain entrant
    // number.
    sql(QStringLiteral("INSERT INTO Spieler (m_id, m_nname, m_passnr) SELECT Spielerid, Nachname, '77' || Spielerid "
                       "FROM T_Spieler"));
    frmTVTabelle1 w;
    FlexGrid* g = w.grid();
    ASSERT_EQ(g->dataRows(), 8);
    // One sum checks that both columns are hidden, since neither width can be negative.
    EXPECT_EQ(g->ColWidth(4) + g->ColWidth(5), 0);
    EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("12"));
    EXPECT_TRUE(g->TextMatrix(1, 1).startsWith(QStringLiteral("77")));
    EXPECT_TRUE(g->TextMatrix(1, 1).endsWith(QStringLiteral("  ")));
    EXPECT_TRUE(g->TextMatrix(1, 2).startsWith(QStringLiteral("Vorname")));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmd_print"))->property("pictureText").toString(),
              QStringLiteral("  Drucken"));
}

// ---------------------------------------------------------------- the printout

// Whether the page shows anything in the band (millimetres) of the page.
bool inkIn(QPdfDocument& pdf, int page, double x0, double x1, double y0, double y1)
{
    const QSizeF pt = pdf.pagePointSize(page);
    const double pxPerMm = 4;  // about 100 dpi
    // PDF pages are measured in points, 72 to the inch, so points / 72 * 25.4 gives millimetres.
    // An A4 page of 595 x 842 points becomes 839 x 1188 pixels.
    const QImage img = pdf.render(page, QSize(int(pt.width() / 72 * 25.4 * pxPerMm), int(pt.height() / 72 * 25.4 * pxPerMm)));
    // The band is cut off at the image's edge, so it may reach past the page. The alpha test
    // matters because an unpainted transparent pixel has grey value 0 and would otherwise count as
    // ink.
    for (int y = int(y0 * pxPerMm); y < int(y1 * pxPerMm) && y < img.height(); ++y)
        for (int x = int(x0 * pxPerMm); x < int(x1 * pxPerMm) && x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 60 && qGray(img.pixel(x, y)) < 200)
                return true;
    return false;
}

// Lists of many lengths: the heading on every page, the footer once, on the
// last page, and never over a row: rows that would reach it push it onto a
// page of its own.
TEST_F(ResultWindows, ResultListPrintsHeadingEveryPageAndFooterClearOfRows)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setHeader({QStringLiteral("Platz"), QStringLiteral("Ausw.Nr."), QStringLiteral("Vorname / Name")});
    for (int c = 0; c < 3; ++c)
        grid.setColWidth(c, 3000);  // the list reaches 20 + 159 mm, well right of the footer's text
    int footerAlone = 0, footerWithRows = 0;
    int rowsSoFar = 0;
    // One short list that fits easily, then lengths from 56 to 82 in steps of two, chosen to run
    // across the point where the footer no longer fits under the rows.
    QVector<int> lengths{3};
    for (int n = 56; n <= 82; n += 2)
        lengths << n;
    for (int rows : lengths) {
        SCOPED_TRACE(rows);
        // The same grid grows from one length to the next, so the lengths must ascend. Tabs
        // separate the columns: row 7 becomes "7", an empty cell and "Zeile7".
        while (rowsSoFar < rows)
            grid.AddItem(QStringLiteral("%1\t\tZeile%1").arg(++rowsSoFar));
        const QString path = pdfPath(QStringLiteral("result_list_sweep"));
        PrinterSeam::setPdfOutput(path);
        ASSERT_TRUE(printResultList(&grid, ResultListPage{}, QStringLiteral("Hauptrunde 12.12."), true, nullptr));
        QPdfDocument pdf;
        pdf.load(path);
        test::keepToLookAt(path);
        ASSERT_GE(pdf.pageCount(), 1);
        const int last = pdf.pageCount() - 1;
        for (int p = 0; p <= last; ++p) {
            const QString all = pdf.getAllText(p).text();
            EXPECT_TRUE(all.contains(QStringLiteral("Ergebnisliste")));
            EXPECT_TRUE(all.contains(QStringLiteral("Hauptrunde 12.12.")));
            // The heading contains "Ergebnisliste" too, so the footer is recognised by the longer
            // "Ergebnisliste an".
            EXPECT_EQ(all.contains(QStringLiteral("Ergebnisliste an")), p == last) << "page " << p;
        }
        // Right of the footer's text, nothing of the list below 254 mm.
        EXPECT_FALSE(inkIn(pdf, last, 150, 175, kFooterTopMm - 1, 290));
        if (pdf.getAllText(last).text().contains(QStringLiteral("Zeile")))
            ++footerWithRows;
        else
            ++footerAlone;
    }
    // Both outcomes must occur, or the sweep would pass without having tried a footer page of its
    // own. If row height or margins change, the lengths above may need to move.
    EXPECT_GT(footerAlone, 0);
    EXPECT_GT(footerWithRows, 0);
}

// 128 placings and 7 summary rows make 135 rows to print. The heading repeats on each page, while
// total and footer appear on the third alone.
TEST_F(ResultWindows, ResultListOfAWholeRoundOnThreePages)
{
    addTournament(true);
    addRound({.name = QStringLiteral("Samstag, 12.12.")});
    addEntrants(128);
    playWholeRound(brackets::Mode::KnockOut, 128, 1, rng_);
    frmTVTabelle w;
    ASSERT_EQ(w.placingRows(), 128);
    PrinterSeam::setPdfOutput(pdfPath(QStringLiteral("frmTVTabelle_result_list")));
    ASSERT_TRUE(w.Print());
    QPdfDocument pdf;
    pdf.load(pdfPath(QStringLiteral("frmTVTabelle_result_list")));
    test::keepToLookAt(pdfPath(QStringLiteral("frmTVTabelle_result_list")));
    ASSERT_EQ(pdf.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QString text = pdf.getAllText(p).text();
        EXPECT_TRUE(text.contains(QStringLiteral("Datum:")));
        EXPECT_TRUE(text.contains(QStringLiteral("Samstag, 12.12.")));
        EXPECT_EQ(text.contains(QStringLiteral("Gesamt:")), p == 2);
        EXPECT_EQ(text.contains(QStringLiteral("Ergebnisliste an")), p == 2);
    }
}

// ---------------------------------------------------------------- coin money

class CoinMoney : public ResultWindows {
protected:
    // Entrants 1, 2, 3 with 7 legs each; 2 paid; 2 and 3 placed (finished).
    void knockOutRound(qint32 ewspiele = 3)
    {
        addRound({.ewspiele = ewspiele, .ewbetrag = 1});
        for (qint32 p : {1, 2, 3})
            addEntrant(p);
        copyTemplate(QStringLiteral("KOSchema0"), 1);
        // Game 13 gives entrants 1 and 2 their 7 legs (4 + 3), and game 14 gives entrant 3 its 7.
        // Games 9 and 10 are marked nocharge and must add nothing; otherwise entrant 2 would stand
        // at 12.
        setGame(1, 13, 1, 2, 4, 3);
        setGame(1, 14, 3, 4, 3, 4);  // 4 is no entrant (any more)
        setGame(1, 9, 1, -1, 2, 0);
        setGame(1, 10, 2, 3, 5, 0);
        sql(QStringLiteral("UPDATE T_KOSchema SET nocharge = -1 WHERE Spielid IN (9, 10)"));
        sql(QStringLiteral("UPDATE T_KOSchema SET Tabelle_Verlierer = 0 WHERE Spielid = 10"));
        sql(QStringLiteral("UPDATE T_Spieler SET ewbezahlt = -1 WHERE Spielerid = 2"));
    }
    // Puts the checked columns of all entrants into one string, so a change to a wrong row shows
    // as well. The inner SELECT fixes the order. In SQLite a NULL in any of these columns makes
    // the row's text NULL, and group_concat then leaves that row out.
    QString snapshot()
    {
        return scalar(QStringLiteral("SELECT group_concat(id || ':' || Spielerid || ':' || ewbezahlt || ':' || "
                                     "neumeldung || ':' || Nachname, ' ') FROM (SELECT * FROM T_Spieler ORDER BY id)"))
            .toString();
    }
};

TEST_F(CoinMoney, KnockOutListAmountsMarksAndColours)
{
    knockOutRound();
    frmEinwurf w;
    FlexGrid* g = w.grid();
    // Header, three entrants, a blank row and the total make six rows.
    ASSERT_EQ(g->Rows(), 3 + 3);
    EXPECT_EQ(column(g, 1), (QStringList{"Nachname1 Vorname1", "Nachname2 Vorname2", "Nachname3 Vorname3", "",
                                         "Gesamt:  "}));
    EXPECT_EQ(column(g, 2), (QStringList{"7  ", "7  ", "7  ", "", "21  "}));
    // 7 legs at 3 per unit of 1.00 give 2.33. The total is worked out from unrounded values: 21 /
    // 3 = 7.00, where adding the shown amounts would give 6.99.
    EXPECT_EQ(column(g, 3), (QStringList{"2,33 € ", "2,33 € ", "2,33 € ", "", "7,00 € "}));
    EXPECT_EQ(column(g, 4), (QStringList{"", "X", "", "", ""}));
    EXPECT_EQ(column(g, 6), (QStringList{"", "X", "X", "", ""}));
    EXPECT_EQ(fore(g, 1, 1), QColor(Qt::black));
    // Entrant 2 is both paid and finished, so this also proves that paid takes precedence over
    // finished.
    EXPECT_EQ(fore(g, 2, 3), QColor(0, 0, 0xFF));  // paid: blue
    EXPECT_EQ(fore(g, 3, 3), QColor(0xFF, 0, 0));  // finished, unpaid: red
    EXPECT_EQ(fore(g, 5, 3), QColor(Qt::black));
    // Column 6 holds the finished mark but is hidden; on screen the state shows through the
    // colour.
    EXPECT_EQ(g->ColWidth(0) + g->ColWidth(5) + g->ColWidth(6), 0);
    // Opening rebuilt the placings, without leaving points behind.
    EXPECT_EQ(count(QStringLiteral("T_Tabelle")), 2);
    PrinterSeam::setPdfOutput(pdfPath(QStringLiteral("coin_list")));
    EXPECT_TRUE(w.Print());
    QPdfDocument pdf;
    pdf.load(pdfPath(QStringLiteral("coin_list")));
    test::keepToLookAt(pdfPath(QStringLiteral("coin_list")));
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("7,00 €")));
}

// Fault: when the placings could not be brought in step with the games, the
// list still marked entrants finished by the placings stored before. It says
// why once and marks nobody finished.
TEST_F(CoinMoney, PlacingsThatCannotBeBroughtInStepMarkNobodyFinished)
{
    knockOutRound();
    // Left by an older program: entrant 1, still in the round, placed.
    sql(QStringLiteral("INSERT INTO T_Tabelle (Pokalanid, Rundenid, Spielerid, Platz) VALUES (?, 1, 1, 1)"),
        {kTournament});
    // From here on each insert into the placings fails. The stale placing must therefore be
    // planted before the trigger exists, and the window must be opened after it.
    sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON T_Tabelle BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    frmEinwurf w;
    FlexGrid* g = w.grid();
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("Datenbankbefehl ist fehlgeschlagen")))
        << prompts_->lastText().toStdString();
    ASSERT_EQ(g->Rows(), 3 + 3);
    EXPECT_EQ(column(g, 6), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(fore(g, 1, 3), QColor(Qt::black));
    EXPECT_EQ(fore(g, 2, 3), QColor(0, 0, 0xFF));  // paid stays blue
    // Entrant 3 would be red if its placing could be stored; without usable placings it stays
    // black.
    EXPECT_EQ(fore(g, 3, 3), QColor(Qt::black));
}

// A name longer than its column shows whole as its tooltip where the list
// shows it shorter; a whole name shows none.
TEST_F(CoinMoney, AShortenedNameShowsWholeAsItsTooltip)
{
    knockOutRound();
    const QString name = QStringLiteral("Dürrenmatt-Kößling Friedrich-Wilhelm Maximilian");
    sql(QStringLiteral("UPDATE T_Spieler SET Nachname = ?, Vorname = ? WHERE Spielerid = 1"),
        {QStringLiteral("Dürrenmatt-Kößling"), QStringLiteral("Friedrich-Wilhelm Maximilian")});
    frmEinwurf w;
    // The window has to be shown and its events processed first, as cell rectangles and text
    // clipping depend on the finished layout.
    w.show();
    QApplication::processEvents();
    FlexGrid* g = w.grid();
    const auto tip = [&](int row) {
        // The model counts data rows from 0 while the grid counts its header as row 0, hence row -
        // 1. The point is then mapped from the viewport to the window, where the tooltip is asked
        // for.
        const QRect at = g->visualRect(g->model()->index(row - 1, 1));
        return test::tooltipAt(&w, g->viewport()->mapTo(&w, at.center()));
    };
    ASSERT_EQ(g->TextMatrix(1, 1), name);
    // A precondition: were the column wide enough for the name, the tooltip check below would
    // prove nothing.
    ASSERT_TRUE(g->cellTextCut(1, 1)) << "the name is shown whole";
    EXPECT_EQ(tip(1).toStdString(), name.toStdString());
    ASSERT_FALSE(g->cellTextCut(2, 1));
    EXPECT_EQ(tip(2).toStdString(), "");
}

TEST_F(CoinMoney, SettlingTurnsOneEntrantsFlagAndKeepsTheRow)
{
    knockOutRound();
    frmEinwurf w;
    FlexGrid* g = w.grid();
    const QString before = snapshot();

    // Nothing selected, the blank row, the total row: nothing happens.
    w.Settle();
    // With three entrants, row 4 is the blank row and row 5 the total.
    for (int r : {4, 5}) {
        g->setRow(r);
        w.Settle();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(prompts_->count(), 0);

    g->setRow(1);
    w.Settle();
    // Flags are stored as -1 for yes. The second Settle below works without selecting again
    // because the row stays selected, and it turns the flag back, so the table equals the first
    // snapshot.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ewbezahlt FROM T_Spieler WHERE Spielerid = 1")).toInt(), -1);
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("X"));
    EXPECT_EQ(fore(g, 1, 1), QColor(0, 0, 0xFF));
    EXPECT_EQ(g->RowSel(), 1);
    w.Settle();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(g->RowSel(), 1);

    // A later desk click elsewhere does not redirect the window.
    state().desk.CurrentRundenId = QStringLiteral("9");
    // The desk now points to round 9, but the list keeps its six rows because the window stays
    // with the round it was opened for. A header click also clears the selection.
    w.HeaderClick();
    EXPECT_EQ(g->Rows(), 3 + 3);
    EXPECT_EQ(w.selectedRow(), 0);
    EXPECT_EQ(g->RowSel(), 0);

    // The entrant was deregistered meanwhile.
    g->setRow(3);
    sql(QStringLiteral("DELETE FROM T_Spieler WHERE Spielerid = 3"));
    // The selected row no longer has a record, so Settle reports that and the list is read again,
    // leaving two entrants plus header, blank row and total.
    w.Settle();
    EXPECT_EQ(prompts_->lastText(), state().texts.MsgNoRecord);
    EXPECT_EQ(g->Rows(), 2 + 3);
}

TEST_F(CoinMoney, NoGamesPerUnitGivesNoAmount)
{
    // The amount is legs divided by games per unit, so a setting of 0 has to be caught and give
    // 0.00 instead of a division by zero.
    knockOutRound(0);
    frmEinwurf w;
    EXPECT_EQ(column(w.grid(), 3), (QStringList{"0,00 € ", "0,00 € ", "0,00 € ", "", "0,00 € "}));
}

TEST_F(CoinMoney, RoundRobinCountsEveryGameAndFinishesWithoutOpenGames)
{
    addRound({.modus = QStringLiteral("RR"), .ewspiele = 2, .ewbetrag = 0.5});
    for (qint32 p : {1, 2, 3, 4})
        addEntrant(p);
    const QString game = QStringLiteral("INSERT INTO T_RRSchema (Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, "
                                        "Spielerid2, games1, games2) VALUES (?, 1, 1, ?, ?, ?, ?, ?)");
    // Legs count for both players: entrant 2 has 3 + 1 and 2 + 2, which makes 8, and the total of
    // 16 is twice the 8 legs played. At 2 legs per 0.50, 8 legs cost 2.00.
    sql(game, {kTournament, 1, 1, 2, 3, 1});
    sql(game, {kTournament, 2, 1, 3, 0, 0});  // not played: 1 and 3 go on
    sql(game, {kTournament, 3, 2, 3, 2, 2});
    frmEinwurfRR w;
    FlexGrid* g = w.grid();
    EXPECT_EQ(column(g, 2), (QStringList{"4  ", "8  ", "4  ", "0  ", "", "16  "}));
    EXPECT_EQ(column(g, 3), (QStringList{"1,00 € ", "2,00 € ", "1,00 € ", "0,00 € ", "", "4,00 € "}));
    // 2 has played everything, 4 has no game at all.
    EXPECT_EQ(column(g, 6), (QStringList{"", "X", "", "X", "", ""}));
    // Opening the round robin list stores no placings, unlike the knock-out list.
    EXPECT_EQ(count(QStringLiteral("T_Tabelle")), 0);
}

// ---------------------------------------------------------------- screenshots

TEST_F(ResultWindows, ScreenshotsInGermanAndEnglish)
{
    addTournament(true);
    addSchemeRow(1, 1, 16, 40);
    addRound({.rlschemaid = 1, .setzVerein = true, .setzTeam = true, .ewspiele = 3, .ewbetrag = 0.5});
    addEntrants(16);
    playWholeRound(brackets::Mode::KnockOut, 16, 1, rng_);
    sql(QStringLiteral("UPDATE T_KOSchema SET Verein1 = 'DC Bullseye', Team1 = 'Team Nord', Verein2 = 'Triple 20', "
                       "Team2 = 'Team Süd'"));
    // Runs before round 2 gets its entrants. Those reuse the same player numbers, and copying them
    // as well would give players 1 to 5 two master rows.
    sql(QStringLiteral("INSERT INTO Spieler (m_id, m_nname, m_passnr, m_male) SELECT Spielerid, Nachname, "
                       "'10' || Spielerid, -1 FROM T_Spieler"));
    sql(QStringLiteral("UPDATE T_Spieler SET ewbezahlt = -1, neumeldung = -1 WHERE Spielerid IN (3, 5)"));
    addRound({.rundenid = 2, .modus = QStringLiteral("RR"), .ewspiele = 3, .ewbetrag = 0.5});
    addEntrants(5, 2);
    for (int lang : {1, 2}) {
        state().LanguageIndex = lang;
        // Texts are cached per language, so the cache is emptied after the index changes and
        // before the next window is built. The locale stays German in both passes.
        mod_language::clearCache();
        const QString suffix = lang == 1 ? QStringLiteral("_de") : QStringLiteral("_en");
        // The size is fixed so that pictures stay comparable, and events are processed so that the
        // window is laid out and painted before it is grabbed.
        auto shoot = [&](QWidget* w, const QString& name) {
            w->resize(twipsToPx(11500), twipsToPx(9000));
            w->show();
            QApplication::processEvents();
            EXPECT_TRUE(QFileInfo::exists(grabToPng(w, name + suffix)));
        };
        {
            frmKOTabelle w;
            shoot(&w, QStringLiteral("frmKOTabelle"));
            if (lang == 2) {
                EXPECT_EQ(w.grid()->headerTexts().value(4), QStringLiteral("Ranking pts."));
            }
        }
        {
            frmTVTabelle1 w;
            shoot(&w, QStringLiteral("frmTVTabelle1"));
        }
        {
            frmTVTabelle w;
            shoot(&w, QStringLiteral("frmTVTabelle"));
        }
        {
            frmEinwurf w;
            shoot(&w, QStringLiteral("frmEinwurf"));
            if (lang == 2) {
                EXPECT_EQ(w.grid()->TextMatrix(w.grid()->Rows() - 1, 1), QStringLiteral("Total:  "));
            }
        }
        // The round robin window needs round 2 as the current round. It is set back afterwards
        // because the next language pass starts with the windows of round 1.
        state().desk.CurrentRundenId = QStringLiteral("2");
        {
            frmEinwurfRR w;
            shoot(&w, QStringLiteral("frmEinwurfRR"));
        }
        state().desk.CurrentRundenId = QStringLiteral("1");
    }
}

}  // namespace
}  // namespace kordavin::test
