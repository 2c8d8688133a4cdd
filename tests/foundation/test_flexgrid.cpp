// The list grid: its cells, the look of rows and cells, the fill from a
// query, and what the view shows of them.
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/seams.h"

#include "test_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace kordavin;
using kordavin::test::tooltipAt;

namespace {

// Twips that give a column at least `px` pixels.
int twipsFor(int px)
{
    int twips = pxToTwips(px);
    while (twipsToPx(twips) < px)
        twips += 15;
    return twips;
}

QStringList rowOf(const FlexGrid& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.Cols(); ++c)
        out << g.TextMatrix(r, c);
    return out;
}

QList<QStringList> dataOf(const FlexGrid& g)
{
    QList<QStringList> out;
    for (int r = 1; r <= g.dataRows(); ++r)
        out << rowOf(g, r);
    return out;
}

// A grid of three columns with the rows "a1 b1 c1" .. "a<n> b<n> c<n>".
void fill(FlexGrid& g, int n)
{
    g.setCols(3);
    g.setHeader({"A", "B", "C"});
    for (int i = 1; i <= n; ++i)
        g.AddItem(QStringLiteral("a%1\tb%1\tc%1").arg(i));
}

}  // namespace

TEST(FlexGrid, CellsKeepTheirTextsThroughEveryEdit)
{
    struct Case {
        const char* what;
        std::function<void(FlexGrid&)> edit;
        QList<QStringList> rows;
        QStringList header{"A", "B", "C"};
    };
    const QList<Case> cases{
        {"a longer and a shorter text in one row",
         [](FlexGrid& g) {
             g.setTextMatrix(2, 1, "lang und länger");
             g.setTextMatrix(2, 0, "");
             g.setTextMatrix(2, 2, "x");
         },
         {{"a1", "b1", "c1"}, {"", "lang und länger", "x"}, {"a3", "b3", "c3"}}},
        {"a tab kept inside a cell, extra cells dropped, missing ones empty",
         [](FlexGrid& g) {
             g.AddRow({"O'Brien\tCup", "d"});
             g.AddItem("e\tf\tg\th");
         },
         {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}, {"O'Brien\tCup", "d", ""}, {"e", "f", "g"}}},
        {"rows removed and put in between",
         [](FlexGrid& g) {
             g.RemoveItem(1);
             g.InsertRow(2, {"neu", "", "z"});
             g.InsertRow(4, {"ende"});
         },
         {{"a2", "b2", "c2"}, {"neu", "", "z"}, {"a3", "b3", "c3"}, {"ende", "", ""}}},
        {"columns added keep the texts, columns taken drop theirs",
         [](FlexGrid& g) {
             g.setCols(4);
             g.setTextMatrix(1, 3, "d1");
             g.setCols(2);
             g.setCols(3);
         },
         {{"a1", "b1", ""}, {"a2", "b2", ""}, {"a3", "b3", ""}},
         {"A", "B", ""}},
        {"rows added by count are empty; the header stays when the data goes",
         [](FlexGrid& g) {
             g.clearData();
             g.setRows(3);
             g.setTextMatrix(2, 2, "y");
         },
         {{"", "", ""}, {"", "", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        fill(g, 3);
        c.edit(g);
        EXPECT_EQ(dataOf(g), c.rows);
        EXPECT_EQ(g.headerTexts(), c.header);
        EXPECT_EQ(g.Rows(), int(c.rows.size()) + 1);
        // out of range: nothing, and nothing changes
        EXPECT_EQ(g.TextMatrix(g.Rows(), 0), QString());
        g.setTextMatrix(g.Rows(), 0, "nie");
        g.setTextMatrix(1, g.Cols(), "nie");
        EXPECT_EQ(dataOf(g), c.rows);
    }
}

TEST(FlexGrid, ACellsOwnLookWinsOverItsRowsUntilTheRowIsGivenOne)
{
    FlexGrid g;
    fill(g, 4);
    g.setStripeColors(Qt::white, QColor(0xF0, 0xF0, 0xF0));
    // nothing given: the stripes, the grid's text colour, the grid's font
    EXPECT_EQ(g.CellBackColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(g.CellBackColor(2, 0), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(g.CellForeColor(1, 0).isValid());
    EXPECT_FALSE(g.CellFontBold(1, 0));

    g.setCellBackColor(2, 1, Qt::red);
    g.setCellForeColor(2, 1, Qt::blue);
    g.setCellFontBold(2, 2, false);
    g.setRowFontBold(2, true);  // a row given a look replaces its cells' look of that kind
    g.setRowForeColor(3, Qt::darkGreen);
    g.setCellFontBold(3, 0, true);
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(g.CellForeColor(2, 1), QColor(Qt::blue));
    EXPECT_TRUE(g.CellFontBold(2, 2));
    EXPECT_EQ(g.CellForeColor(3, 2), QColor(Qt::darkGreen));
    EXPECT_TRUE(g.CellFontBold(3, 0));
    EXPECT_FALSE(g.CellFontBold(3, 1));

    g.setRowBackColor(2, Qt::yellow);
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(Qt::yellow));
    g.setCellBackColor(2, 0, Qt::cyan);  // given afterwards: over the row's
    EXPECT_EQ(g.CellBackColor(2, 0), QColor(Qt::cyan));
    EXPECT_EQ(g.CellBackColor(2, 2), QColor(Qt::yellow));

    // The view sees the same: fonts and colours through the model's roles,
    // a font only for cells that were given a weight.
    QApplication::processEvents();
    const QAbstractItemModel* m = g.model();
    EXPECT_TRUE(qvariant_cast<QFont>(m->data(m->index(1, 2), Qt::FontRole)).bold());
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::FontRole).isValid());
    EXPECT_EQ(qvariant_cast<QBrush>(m->data(m->index(1, 0), Qt::BackgroundRole)).color(), QColor(Qt::cyan));
    EXPECT_EQ(qvariant_cast<QBrush>(m->data(m->index(2, 1), Qt::ForegroundRole)).color(), QColor(Qt::darkGreen));
    EXPECT_FALSE(m->data(m->index(3, 0), Qt::BackgroundRole).isValid());

    // Rows removed or put in between take their looks along.
    g.RemoveItem(1);
    EXPECT_EQ(g.CellBackColor(1, 0), QColor(Qt::cyan));
    g.InsertRow(1, {"neu"});
    EXPECT_EQ(g.CellBackColor(2, 0), QColor(Qt::cyan));
    EXPECT_EQ(g.CellForeColor(3, 1), QColor(Qt::darkGreen));
    EXPECT_FALSE(g.CellForeColor(1, 1).isValid());

    // Only back colours go: the stripes show again, the rest stays.
    g.clearCellBackColors();
    EXPECT_EQ(g.CellBackColor(2, 0), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(g.CellBackColor(3, 1), QColor(Qt::white));
    EXPECT_TRUE(g.CellFontBold(2, 1));
    EXPECT_EQ(g.CellForeColor(3, 1), QColor(Qt::darkGreen));

    // Alignment: the column's, unless a cell has its own; a new column
    // alignment replaces the cells' own.
    g.setColAlignment(1, Qt::AlignRight);
    g.setCellAlignment(2, 1, Qt::AlignHCenter);
    EXPECT_EQ(g.CellAlignment(1, 1), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g.CellAlignment(2, 1), Qt::AlignHCenter | Qt::AlignVCenter);
    g.setColAlignment(1, Qt::AlignLeft);
    EXPECT_EQ(g.CellAlignment(2, 1), Qt::AlignLeft | Qt::AlignVCenter);
}

class FlexGridFill : public test::DbFixture {};

TEST_F(FlexGridFill, BulkFillTakesTheStatementsColumnsByPosition)
{
    sql("create table t (id integer, name text, club text, points real)");
    sql("insert into t values (1, 'Müller', NULL, 2.5), (2, 'O''Brien', 'DC Nord', 12), (3, 'Ärmel', '', -1)");
    FlexGrid g;
    g.setCols(5);
    g.AddItem("schon da");
    // grid columns: id, points, name, empty, club; a position past the end is empty
    QStringList seen;
    EXPECT_TRUE(g.AddRows("select id, name, club, points from t WHERE id < ? ORDER BY id", {3}, {0, 3, 1, -1, 2, 9},
                          [&](const kdb::RowReader& r) {
                              seen << QString::number(g.dataRows()) + ":" + r.text(1) + ":" +
                                          (r.isNull(2) ? "null" : r.text(2));
                          }));
    EXPECT_EQ(dataOf(g), (QList<QStringList>{{"schon da", "", "", "", ""},
                                             {"1", "2.5", "Müller", "", ""},
                                             {"2", "12", "O'Brien", "", "DC Nord"}}));
    EXPECT_EQ(seen, QStringList({"2:Müller:null", "3:O'Brien:DC Nord"}));
    // the view knows every row at once
    EXPECT_EQ(g.model()->rowCount(), 3);

    // A statement that fails adds nothing and says so once.
    EXPECT_FALSE(g.AddRows("select id from nowhere ORDER BY id", {}, {0}));
    EXPECT_EQ(g.dataRows(), 3);
    EXPECT_EQ(prompts_->count(), 1);
}

// Rows written cell by cell into a block show what rows of the same cells
// added as lists show: every kind of value a statement hands over (umlauts,
// a byte-order mark, bytes that are no UTF-8, characters beyond 16 bits,
// numbers, Null), parts of a cell, empty cells, and rows added in another
// order than they were written.
TEST_F(FlexGridFill, RowsWrittenCellByCellShowWhatTheirCellsShow)
{
    sql("create table t (id integer, v)");
    sql("insert into t values (1, 'Müller'), (2, CAST(x'EFBBBF416E6E61' AS TEXT)), (3, CAST(x'4BC3FC4C' AS TEXT)), "
        "(4, CAST(x'41C3' AS TEXT)), (5, CAST(x'F09F8EAF' AS TEXT)), (6, NULL), (7, -42), (8, 2.5), (9, ''), "
        "(10, 'plain'), (11, CAST(x'41EFBBBF42' AS TEXT))");
    FlexGridRows block;
    QList<QStringList> expected;
    ASSERT_TRUE(kdb::Db::readRows("select id, v from t ORDER BY id", {}, [&](const kdb::RowReader& r) {
        block.add(r, 1).part(QLatin1StringView("#")).part(r.integer(0)).part(QStringView(u"·")).next().skip(2);
        block.add(qint64(-9223372036854775807LL - 1)).add(r, 0);
        block.endRow();
        expected.prepend({r.text(1), "#" + QString::number(r.integer(0)) + "·", "", "",
                          QString::number(std::numeric_limits<qint64>::min()), r.text(0)});
    }));
    ASSERT_EQ(block.rows(), 11);
    EXPECT_EQ(block.cells(0), 6);
    EXPECT_EQ(block.cell(1, 0), QStringLiteral("Anna"));
    EXPECT_EQ(block.cell(10, 0), QString::fromUtf8("A\xEF\xBB\xBF" "B"));
    FlexGrid g;
    g.setCols(5);  // the last cell of each row is dropped
    g.reserveRows(block.rows());
    for (int r = block.rows() - 1; r >= 0; --r)
        g.AddRow(block, r);
    for (QStringList& row : expected)
        row.removeLast();
    EXPECT_EQ(dataOf(g), expected);
    for (int r = 0; r < block.rows(); ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(block.cell(r, c), g.TextMatrix(block.rows() - r, c)) << r << " " << c;
}

namespace {

// Rows "<prefix><i>" of a table, read a page at a time as a list too long to
// hold reads them.
class TableSource final : public FlexGridSource {
public:
    TableSource(const QString& prefix, int rows) : prefix_(prefix), rows_(rows) {}
    int rowCount() const override { return rows_; }
    bool read(int first, int count, FlexGridRows& rows, std::vector<FlexGridRowLook>& looks) override
    {
        looks.resize(size_t(count));
        return kdb::Db::readRows("select ? || i from paged WHERE i >= ? AND i < ? ORDER BY i",
                                 {prefix_, first, first + count}, [&](const kdb::RowReader& r) {
                                     rows.add(r, 0).endRow();
                                 });
    }

private:
    QString prefix_;
    int rows_;
};

}  // namespace

// Fault (made on purpose, caught by nothing): a list whose page could not be
// read tells the failure when the read ends, and the message lets the
// program go on: the list may get another source or go meanwhile. The read
// then touches nothing of the pages it read for, and the window that asked
// for the row gets nothing, not a row of another list.
TEST_F(FlexGridFill, AReadWhoseListChangedWhileItsFailureWasToldTouchesNothingOfIt)
{
    sql("create table paged (i integer primary key)");
    sql("with recursive k(i) as (select 0 union all select i + 1 from k where i < 999) "
        "insert into paged select i from k ORDER BY i");
    kdb::Db::setBusyTimeout(100);
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "another source");
        auto* g = new FlexGrid;
        QPointer<FlexGrid> alive(g);
        g->setCols(1);
        g->resize(200, 200);
        g->setSource(std::make_unique<TableSource>("A", 1000));
        g->show();
        QApplication::processEvents();
        ASSERT_EQ(g->TextMatrix(1, 0), "A0");
        ASSERT_LT(g->heldRows(), 600);

        test::OtherProgram other(dbPath());
        ASSERT_TRUE(other.hold());
        kdb::Db::endAction();
        int told = 0;
        Prompt::setHandler([&](const PromptRequest&) {
            ++told;
            // While the user reads the message the file comes free and the
            // list changes.
            other.release();
            kdb::Db::endAction();
            if (closed) {
                delete g;
            } else {
                g->setSource(std::make_unique<TableSource>("B", 1000));
                EXPECT_EQ(g->TextMatrix(601, 0).toStdString(), "B600");
            }
            return QVariant();
        });
        const QString text = g->TextMatrix(601, 0);
        Prompt::setHandler({});
        EXPECT_EQ(told, 1);
        EXPECT_EQ(text.toStdString(), "");
        EXPECT_EQ(bool(alive), !closed);
        if (alive) {
            EXPECT_EQ(g->TextMatrix(601, 0).toStdString(), "B600");
            delete g;
        }
        kdb::Db::endAction();
    }
    kdb::Db::setBusyTimeout(5000);
}

TEST(FlexGrid, RowsAddedOneByOneReachTheViewBeforeItIsAskedAboutRows)
{
    QWidget host;
    FlexGrid g(&host);
    fill(g, 0);
    for (int i = 1; i <= 500; ++i)
        g.AddItem(QStringLiteral("a%1\tb%1\tc%1").arg(i));
    EXPECT_EQ(g.dataRows(), 500);
    // selection and scrolling work at once, without waiting for events
    g.setRow(450);
    EXPECT_EQ(g.Row(), 450);
    EXPECT_EQ(g.model()->rowCount(), 500);
    EXPECT_EQ(g.model()->data(g.model()->index(449, 1)).toString(), QStringLiteral("b450"));

    // rows added to a shown grid appear when events are processed
    host.resize(400, 300);
    g.resize(380, 280);
    host.show();
    QApplication::processEvents();
    g.AddItem("a501\tb501\tc501");
    QApplication::processEvents();
    EXPECT_EQ(g.model()->rowCount(), 501);
    EXPECT_EQ(g.RowSel(), 450);

    // a list refilled while shown scrolls to the row it showed on top before
    g.clearData();
    for (int i = 1; i <= 400; ++i)
        g.AddItem(QStringLiteral("a%1\tb%1\tc%1").arg(i));
    g.setTopRow(300);
    EXPECT_EQ(g.TopRow(), 300);

    // a multi-row selection reads back in rows of the grid
    g.setMultiSelect(true);
    g.setRow(10);
    g.setRowSel(12);
    EXPECT_EQ(g.selectedDataRows(), (QVector<int>{10, 11, 12}));
    g.clearData();
    EXPECT_EQ(g.model()->rowCount(), 0);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_TRUE(g.selectedDataRows().isEmpty());
}

TEST(FlexGrid, ColoursGoToThePaletteAndTheHeaderWithoutAStyleSheet)
{
    QWidget host;
    FlexGrid g(&host);
    fill(g, 6);
    for (int c = 0; c < 3; ++c)
        g.setColWidth(c, 1200);
    g.setColWidth(1, 0);
    g.setFixedColors(QColor(0xAE, 0x57, 0x00), Qt::white);
    g.setBodyColors(QColor(0xFF, 0xFF, 0x80), Qt::black, Qt::gray, QColor(0x10, 0x20, 0x30));
    g.setSelectionColors(QColor(0xFF, 0xA0, 0x42), Qt::red);
    g.setHeaderIcon(2, QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    EXPECT_TRUE(g.styleSheet().isEmpty());
    EXPECT_EQ(g.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(g.palette().color(QPalette::Highlight), QColor(0xFF, 0xA0, 0x42));
    EXPECT_EQ(g.palette().color(QPalette::HighlightedText), QColor(Qt::red));
    EXPECT_EQ(QColor::fromRgba(QRgb(g.style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, &g))),
              QColor(0x10, 0x20, 0x30));
    EXPECT_FALSE(g.HeaderIcon(2).isNull());
    EXPECT_TRUE(g.HeaderIcon(0).isNull());
    // a hidden column takes no pixels; a shown one its width
    EXPECT_EQ(g.ColWidthPx(1), 0);
    EXPECT_GT(g.ColWidthPx(2), 0);

    host.resize(400, 300);
    g.setGeometry(0, 0, 380, 280);
    host.show();
    QApplication::processEvents();
    const QImage shot = g.grab().toImage();
    const QPoint header = g.horizontalHeader()->mapTo(&g, QPoint(g.ColWidthPx(0) / 2, 3));
    EXPECT_EQ(shot.pixelColor(header), QColor(0xAE, 0x57, 0x00));
    const QPoint cell = g.viewport()->mapTo(&g, QPoint(g.ColWidthPx(0) / 2, 3 * g.rowHeight(0) + 2));
    EXPECT_EQ(shot.pixelColor(cell), QColor(0xFF, 0xFF, 0x80));
}

// A cell that holds a name by its parts shows it by the name rule in its
// column's width and counts as cut where it is shortened; the name moves
// with its row as rows are inserted and removed, and goes with it.
TEST(FlexGrid, NameCellsShowTheNameRuleAndMoveWithTheirRows)
{
    FlexGrid g;
    g.setCols(2);
    g.setHeader({"Nr", "Spieler"});
    g.setColWidth(1, 4000);
    for (const char* n : {"Zimmermann Markus", "Becker Katharina", "Hoffmann Christian"}) {
        g.AddRow({QString::number(g.dataRows() + 1), QString::fromUtf8(n)});
        const QStringList parts = QString::fromUtf8(n).split(QLatin1Char(' '));
        g.setCellName(g.dataRows(), 1, {QString(), parts[0], parts[1], QString()});
    }
    EXPECT_EQ(g.shownText(1, 1), "Zimmermann Markus");
    EXPECT_FALSE(g.cellTextCut(1, 1));
    // Narrower than the name, wide enough for the surname and an initial.
    const QFontMetrics fm(g.CellFont(1, 1));
    g.setColWidth(1, pxToTwips(fm.horizontalAdvance(QStringLiteral("Zimmermann M.")) + kCellPaddingPx));
    EXPECT_EQ(g.shownText(1, 1), "Zimmermann M.");
    EXPECT_TRUE(g.cellTextCut(1, 1));
    EXPECT_EQ(g.TextMatrix(1, 1), "Zimmermann Markus") << "the cell keeps its whole text";

    g.InsertRow(1, {"0", "Adler"});
    EXPECT_FALSE(g.cellName(1, 1));
    ASSERT_TRUE(g.cellName(2, 1));
    EXPECT_EQ(g.cellName(2, 1)->surname, "Zimmermann");
    g.RemoveItem(3);  // Becker
    ASSERT_TRUE(g.cellName(3, 1));
    EXPECT_EQ(g.cellName(3, 1)->surname, "Hoffmann");
    EXPECT_FALSE(g.cellName(4, 1));
    // A text set anew is shown as it is.
    g.setTextMatrix(2, 1, QStringLiteral("Zimmermann Max"));
    EXPECT_EQ(g.shownText(2, 1), "Zimmermann Max");
    g.clearData();
    g.AddRow({"1", "Zimmermann Markus"});
    EXPECT_FALSE(g.cellName(1, 1));
}


// A name whose surname has several words keeps them all: the parts come back
// as they were given, not split at the text's first blank, also after rows
// move, and a text set anew and back again is the name's once more.
TEST(FlexGrid, NameCellsKeepTheirPartsNotTheFirstWord)
{
    FlexGrid g;
    g.setCols(2);
    g.setColWidth(1, 6000);
    const ShownName heide{QString(), QStringLiteral("von der Heide"), QStringLiteral("Hans-Peter Alexander"), QString()};
    g.AddRow({"1", heide.text()});
    g.setCellName(1, 1, heide);
    g.InsertRow(1, {"0", "Adler Jan"});
    ASSERT_TRUE(g.cellNames(2, 1));
    EXPECT_EQ(g.cellNames(2, 1)->names.front().surname, heide.surname);
    EXPECT_EQ(g.cellNames(2, 1)->names.front().given, heide.given);
    const QFontMetrics fm(g.CellFont(2, 1));
    g.setColWidth(1, pxToTwips(fm.horizontalAdvance(QStringLiteral("von der Heide H. A.")) + kCellPaddingPx));
    EXPECT_EQ(g.shownText(2, 1), "von der Heide H. A.");
    g.setTextMatrix(2, 1, QStringLiteral("Heide"));
    EXPECT_FALSE(g.cellNames(2, 1));
    g.setTextMatrix(2, 1, heide.text());
    EXPECT_EQ(g.shownText(2, 1), "von der Heide H. A.");
    ASSERT_TRUE(g.cellName(2, 1));
    EXPECT_EQ(g.cellName(2, 1)->surname, heide.surname);
}

// Every grid, without a word from its window: a data cell drawn shorter than
// its text, and a header cell narrower than its text, show their whole text
// as the tooltip while the mouse rests on them; a cell shown whole shows
// none.
TEST(FlexGrid, ACellDrawnShorterThanItsTextShowsItWholeAsItsTooltip)
{
    QWidget host;
    auto* g = new FlexGrid(&host);
    g->setGridFont(QFont(QStringLiteral("Arial"), 9));
    g->setCols(2);
    g->setHeader({"Nr", "Spielerinnen und Spieler"});
    const QString whole = QString::fromUtf8("Hohenstein-Schröder Elisabeth");
    g->AddRow({"1", "Roth Jan"});
    g->AddRow({"2", whole});
    const QFontMetrics fm(g->CellFont(1, 1));
    g->setColWidth(0, 600);
    g->setColWidth(1, twipsFor(fm.horizontalAdvance(QStringLiteral("Roth Jan")) + 4 * kCellPaddingPx));
    g->setGeometry(0, 0, 400, 200);
    host.resize(420, 220);
    host.show();
    QApplication::processEvents();
    const auto tipOf = [&](int row, int col) {
        return tooltipAt(g->viewport(), g->visualRect(g->model()->index(row - 1, col)).center());
    };
    EXPECT_EQ(tipOf(1, 1), QString());
    EXPECT_FALSE(g->cellTextCut(1, 1));
    EXPECT_EQ(tipOf(2, 1), whole);
    EXPECT_TRUE(g->cellTextCut(2, 1));
    EXPECT_EQ(tipOf(2, 0), QString());
    QHeaderView* h = g->horizontalHeader();
    const auto headerTip = [&](int col) {
        return tooltipAt(h->viewport(), QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2,
                                               h->height() / 2));
    };
    EXPECT_EQ(headerTip(0), QString());
    EXPECT_EQ(headerTip(1), QStringLiteral("Spielerinnen und Spieler"));
}

// A cell holding a pairing shows it by the rule of the sheets: whole; else
// the surnames with the first names' initials; else, where the grid lets
// names take a smaller type, the largest size down to the smallest given at
// which that fits; only then cut. A grid that does not let them keeps its
// type and cuts.
TEST(FlexGrid, APairingShowsByTheNameRuleInASmallerTypeBeforeItIsCut)
{
    const QVector<ShownName> pairing = {{QString(), QString::fromUtf8("Hohenstein-Schröder"), "Elisabeth", QString()},
                                        {QString(), QString::fromUtf8("Engelhardt-Riedesel"), "Margarete", QString()}};
    const QString whole = QString::fromUtf8("Hohenstein-Schröder Elisabeth / Engelhardt-Riedesel Margarete");
    const QString shortened = QString::fromUtf8("Hohenstein-Schröder E. / Engelhardt-Riedesel M.");
    const QFont type(QStringLiteral("Arial"), 9);
    const QFontMetrics fm(type);
    // A width of the cell's text room: each name in an even share.
    const auto twoShares = [&](const QString& a, const QString& b) {
        return 2 * std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b)) + fm.horizontalAdvance(" / ");
    };
    const int shortWidth =
        twoShares(QString::fromUtf8("Hohenstein-Schröder E."), QString::fromUtf8("Engelhardt-Riedesel M."));
    struct Case {
        const char* what;
        int room;           // pixels for the text
        double smallest;    // the grid's smallest name type; 0: none
        bool whole, shortened, smaller, cut;
    };
    const Case cases[] = {
        {"room for the whole", fm.horizontalAdvance(whole) + 1, 7.5, true, false, false, false},
        {"room for the surnames and initials", shortWidth + 1, 7.5, false, true, false, false},
        {"a little less: a smaller type", shortWidth * 9 / 10, 7.5, false, true, true, false},
        {"far less: the smallest type, cut", shortWidth / 3, 7.5, false, false, true, true},
        {"a little less without a smaller type: cut", shortWidth * 9 / 10, 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        g.setGridFont(type);
        g.setSmallestNameType(c.smallest);
        g.setCols(2);
        g.AddRow({"1", whole});
        g.setCellNames(1, 1, pairing, QStringLiteral(" / "));
        g.setColWidth(1, twipsFor(c.room + kCellPaddingPx));
        const QString shown = g.shownText(1, 1);
        const double points = g.CellFont(1, 1).pointSizeF();
        EXPECT_EQ(g.TextMatrix(1, 1), whole) << "the cell keeps the whole";
        EXPECT_EQ(shown == whole, c.whole) << shown.toStdString();
        EXPECT_EQ(shown == shortened, c.shortened) << shown.toStdString();
        // Cut: the first names gone, or the text cut with "…".
        EXPECT_EQ(shown != whole && shown != shortened, c.cut) << shown.toStdString();
        EXPECT_EQ(points < type.pointSizeF(), c.smaller) << points;
        EXPECT_GE(points, c.smallest > 0 ? c.smallest : type.pointSizeF());
        EXPECT_EQ(g.cellTextCut(1, 1), !c.whole);
    }
}
