// Typing in a list read in pages: the row found is the first that begins
// with what was typed among all the list's rows, in the list's order, read or
// not; a held file changes nothing.
#include "setup_fixture.h"

#include "foundation/flexgrid.h"
#include "foundation/seams.h"
#include "setup/frm_pokalane.h"
#include "setup/setup_data.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>

#include <numeric>

// A namespace of its own: its fixture FlexGrid is another than the grid
// layer's class, which other files bring in with the program's namespace.
namespace typing_to_find {
namespace {

using kordavin::Clock;

// Keys typed into the widget with the focus, each with its text (also
// letters beyond ASCII).
void type(const QString& keys)
{
    for (const QChar c : keys)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

using kordavin::PokalaneWindow;
namespace test = kordavin::test;

class FlexGrid : public test::SetupFixture {
protected:
    void TearDown() override
    {
        Clock::setNow({});
        kdb::Db::setBusyTimeout(5000);
        SetupFixture::TearDown();
    }
};

}  // namespace

// Fault: in the tournament administration with 411 tournaments, typing
// "Zielp" in the name column left the selection on the first row: the view
// searched only the rows it had been given, the pages read so far. Typing
// finds the first row that begins as typed wherever it stands in the list's
// order (German names, rounds under their tournament), by the database's
// search in the name column and page by page in another; keys in quick
// succession add up, the same key again goes on to the next such row. With
// the file held, one wait, one message, and the selection stays.
TEST_F(FlexGrid, TypingFindsARowNotYetRead)
{
    sql(QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < 406) "
                       "insert into Pokalane(Pokalanbezeichnung, aktiv) "
                       "select 'Monatspokal ' || substr('00' || i, -3), -1 from k ORDER BY i"));
    sql(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus) select Pokalanid, 1, "
                       "'Finale', 'KO' from Pokalane ORDER BY Pokalanid"));
    // Names whose place in the list is not their place by letter code.
    tournament(QStringLiteral("Zürich Open"));
    tournament(QStringLiteral("Zielpokal 2026"));
    const qint32 ae = tournament(QStringLiteral("Ärztecup"));
    tournament(QStringLiteral("zeta liga"));
    // Far below the first rows, begun with a letter beyond ASCII.
    tournament(QStringLiteral("Österreich-Pokal"));
    round(tournament(QStringLiteral("Zander-Cup")), 1, QStringLiteral("Doppel"), QStringLiteral("KO"));
    sql(QStringLiteral("update Pokalanrunden set Modus = 'DKO' where Pokalanid = (select Pokalanid from Pokalane "
                       "where Pokalanbezeichnung = 'Monatspokal 300')"));
    round(ae, 1, QStringLiteral("Vorrunde"), QStringLiteral("RR"));
    const QVector<QStringList> rows = kordavin::setup::pokalaneListRows();
    ASSERT_EQ(rows.size(), 2 * 406 + 6 + 2);

    Clock::setNow([] { return QDateTime(QDate(2026, 3, 7), QTime(10, 0)); });
    const auto later = [](int seconds) {
        const QDateTime at = Clock::now().addSecs(seconds);
        Clock::setNow([at] { return at; });
    };
    PokalaneWindow w;
    w.show();
    test::settle();
    kordavin::FlexGrid* g = w.grid();
    ASSERT_EQ(g->dataRows(), rows.size());
    const QAbstractItemModel* m = g->model();
    const auto clickCell = [&](int row, int col) {
        g->scrollTo(m->index(row - 1, col));
        test::settle();
        test::click(g->viewport(), g->visualRect(m->index(row - 1, col)).center());
        test::settle();
        ASSERT_EQ(g->Row(), row);
        ASSERT_EQ(g->Col(), col);
    };

    // The row (from 1) of a tournament, and of the first round under it.
    const auto rowOf = [&](const char* name) {
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r][2] == QString::fromUtf8(name))
                return r + 1;
        ADD_FAILURE() << name;
        return 0;
    };
    // The view is given the rows of the pages read, and nothing of others.
    const auto read = [&](int row) { return !m->data(m->index(row - 1, 2)).toString().isEmpty(); };

    // A column other than the names is searched among all rows too, with a
    // few statements a key however far the row, not page by page: the
    // first double knock-out round from the top, far below.
    clickCell(1, 4);
    ASSERT_LT(g->heldRows(), rows.size() / 2);
    later(5);
    const int dko = rowOf("Monatspokal 300") + 1;
    ASSERT_FALSE(read(dko));
    for (const QChar c : QStringLiteral("dk")) {
        const qint64 statements = kdb::Db::statementCount();
        type(QString(c));
        EXPECT_LE(kdb::Db::statementCount() - statements, 4) << QString(c).toStdString();
    }
    test::settle();
    EXPECT_EQ(g->Row(), dko);
    EXPECT_EQ(g->Col(), 4);
    EXPECT_TRUE(read(dko));
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();

    // In the name column, typed one after the other, each in quick
    // succession, after a pause or not; the search begins at the current
    // row, or at the next one where typing begins anew or the same key comes
    // again.
    clickCell(1, 2);
    struct Typing {
        const char* keys;
        bool afterPause;
        int expected;  // the row selected afterwards
    };
    const Typing typings[] = {
        // Far below the rows read, past "Zander-Cup" and "zeta liga".
        {"Zielp", true, rowOf("Zielpokal 2026")},
        // Beyond ASCII, on a page not read, going round past the top.
        {"ö", true, rowOf("Österreich-Pokal")},
        // Going round to the top; an umlaut found without regard to case.
        {"ä", true, rowOf("Ärztecup")},
        // The first of many, then the same key: the next of them.
        {"m", true, rowOf("Monatspokal 001")},
        {"m", false, rowOf("Monatspokal 002")},
        // No row begins with "mx": the selection stays where "m" took it.
        {"mx", true, rowOf("Monatspokal 003")},
        // A round's cell, above.
        {" - 1 v", true, rowOf("Ärztecup") + 1},
        // The same key again: from "Zander-Cup" past its round to the next.
        {"zz", true, rowOf("zeta liga")},
    };
    for (const Typing& t : typings) {
        const QString keys = QString::fromUtf8(t.keys);
        SCOPED_TRACE(keys.toStdString());
        if (t.afterPause)
            later(5);
        const bool notYetRead = !read(t.expected);
        // Each key asks the database a few statements, however far the row
        // it finds: the name column is searched by the database, not page
        // by page.
        for (const QChar c : keys) {
            const qint64 statements = kdb::Db::statementCount();
            type(QString(c));
            EXPECT_LE(kdb::Db::statementCount() - statements, 4) << QString(c).toStdString();
        }
        test::settle();
        EXPECT_EQ(g->Row(), t.expected) << g->TextMatrix(g->Row(), 2).toStdString();
        EXPECT_EQ(g->Col(), 2);
        if (notYetRead) {
            EXPECT_TRUE(read(t.expected));
        }
    }
    // The pages between were not read.
    EXPECT_FALSE(read(rowOf("Monatspokal 200")));

    // Another program holds the file: in either column one wait, one
    // message, and the selection stays; free again, typing finds the row.
    kdb::Db::setBusyTimeout(300);
    kordavin::test::OtherProgram other(dbPath());
    for (const int col : {2, 4}) {
        SCOPED_TRACE(col);
        clickCell(2, col);
        ASSERT_TRUE(other.hold());
        kdb::Db::endAction();
        prompts_->clear();
        pauses_.clear();
        later(5);
        type(col == 2 ? QStringLiteral("z") : QStringLiteral("d"));
        test::settle();
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("von einem anderen Programm benutzt")))
            << prompts_->lastText().toStdString();
        const int waited = std::accumulate(pauses_.begin(), pauses_.end(), 0);
        EXPECT_GT(waited, 0);
        EXPECT_LE(waited, 300);
        EXPECT_EQ(g->Row(), 2);
        EXPECT_EQ(g->Col(), col);
        other.release();
        kdb::Db::endAction();
        prompts_->clear();
        later(5);
        type(col == 2 ? QStringLiteral("z") : QStringLiteral("d"));
        test::settle();
        EXPECT_EQ(g->Row(), col == 2 ? rowOf("Zander-Cup") : dko);
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    }
}

// Fault: the search of the tournament names took what was typed as LIKE's
// own signs where the escape of them, or the ESCAPE clause, was left out,
// and no test typed one. "%", "_" and "\" are letters of a name as any
// other: each finds the name that begins with it, not one where LIKE would
// take it for any letters or for none.
TEST_F(FlexGrid, TypedSignsOfTheDatabasesSearchFindTheirOwnName)
{
    for (const char* name : {"Pokal 1000", "Pokal 100% Treffer", "Pokal Bx-Liga", "Pokal B_Liga", "Pokal X\\Y",
                             "Pokal XY"})
        tournament(QString::fromUtf8(name));
    const std::vector<kordavin::setup::ListKey> keys = kordavin::setup::pokalaneListKeys();
    const QVector<QStringList> rows = kordavin::setup::pokalaneListRows();
    ASSERT_EQ(rows.size(), 6);
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {
        {"pokal 100%", "Pokal 100% Treffer"},
        {"Pokal b_", "Pokal B_Liga"},
        {"pokal x\\", "Pokal X\\Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // From every row: a name LIKE would take for it lies next to it.
        for (int from = 0; from < int(rows.size()); ++from) {
            SCOPED_TRACE(from);
            const int row = kordavin::setup::pokalaneListFind(keys, kordavin::setup::kListNameColumn,
                                                              QString::fromUtf8(c.typed), from);
            ASSERT_GE(row, 0);
            EXPECT_EQ(rows[row][2], QString::fromUtf8(c.found));
        }
    }
}

// Typing in any column finds the row the list shows first, from the row
// typed in on and round to the top, as a search of the rows shown finds
// it: every cell compared as the list writes it (numbers, flags, amounts,
// names beyond ASCII, round cells), without regard to case, in the list's
// German order. One case of each kind of column, typed from every row.
TEST_F(FlexGrid, TypingInEveryKindOfColumnFindsTheRowTheListShowsFirst)
{
    const qint32 oe = tournament(QStringLiteral("Österreich-Pokal"), true, true, false, true);
    const qint32 ae = tournament(QStringLiteral("ärztecup"), false);
    const qint32 z = tournament(QStringLiteral("Zander-Cup"));
    tournament(QStringLiteral("Abendliga"), false, false, true);
    round(oe, 1, QStringLiteral("Vorrunde"), QStringLiteral("RR"), 4, true, 2);
    round(oe, 2, QStringLiteral("Finale"), QStringLiteral("KO"));
    round(ae, 1, QStringLiteral("Übungsrunde"), QStringLiteral("dko"));
    round(z, 12, QStringLiteral("Doppel"), QStringLiteral("KO"), 0, false, 3);
    sql(QStringLiteral("insert into RLSchemahdr (shid, shbez) values (7, 'Öko-Liga')"));
    sql(QStringLiteral("update Pokalanrunden set rlschemaid = 7, rlschemabez = 'Öko-Liga', startgeld = 12.5, "
                       "ewbetrag = 3, Disziplin = 2, SetzVerein = -1, Spieler = 16 where Pokalanid = ?"),
        {ae});
    sql(QStringLiteral("update Pokalanrunden set rlschemabez = 'oberliga', startgeld = 1250000, Disziplin = 3, "
                       "Gewinnspiele = 3 where Pokalanid = ?"),
        {z});
    const std::vector<kordavin::setup::ListKey> keys = kordavin::setup::pokalaneListKeys();
    const QVector<QStringList> rows = kordavin::setup::pokalaneListRows();
    ASSERT_EQ(rows.size(), 8);
    // The first row from `from` on, round to the top, whose cell shown in
    // `col` begins as typed: what a search of the shown rows finds.
    const auto shownFirst = [&rows](int col, const QString& typed, int from) {
        for (int step = 0; step < rows.size(); ++step) {
            const int r = (from + step) % int(rows.size());
            if (kordavin::FlexGrid::beginsAsTyped(rows[r].value(col), typed))
                return r;
        }
        return -1;
    };
    const struct {
        const char* kind;
        int col;
        std::vector<const char*> typed;
    } cases[] = {
        {"number", 0, {"1", "2", "9"}},
        {"tournament or round", 1, {"0", "1"}},
        {"name", 2, {"ö", "Ä", "z", " - 1", " - 12 d", " - 2 F", "x"}},
        {"discipline", 3, {"e", "DOP", "t"}},
        {"mode", 4, {"k", "DK", "r", "x"}},
        {"flag Ja/N", 10, {"j", "n"}},
        {"flag True/False", 16, {"t", "FAL"}},
        {"amount", 16, {"3", "0"}},
        {"scheme", 19, {"ö", "O", "oberl"}},
        {"amount beyond whole", 29, {"12.", "1.25", "1250", "0"}},
        {"empty for every row", 25, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const char* t : c.typed) {
            const QString typed = QString::fromUtf8(t);
            SCOPED_TRACE(typed.toStdString());
            for (int from = 0; from < int(rows.size()); ++from)
                EXPECT_EQ(kordavin::setup::pokalaneListFind(keys, c.col, typed, from), shownFirst(c.col, typed, from))
                    << from;
        }
    }
}

}  // namespace typing_to_find
