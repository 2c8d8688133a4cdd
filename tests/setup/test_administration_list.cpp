// The list of the tournament administration as the user sees it: every cell,
// colour, font and the selection, for tournaments with rounds of every mode;
// and a save that meets a full disk.
#include "setup_fixture.h"

#include "foundation/flexgrid.h"
#include "foundation/module1.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "setup/frm_pokalane.h"
#include "setup/setup_data.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>

using namespace kordavin;

namespace {

class AdministrationList : public test::SetupFixture {
protected:
    template <typename T>
    T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

    qint32 fullRound(qint32 p, qint32 r, const QString& name, int discipline, const QString& mode, const QVariantList& more)
    {
        QVariantList v{p, r, name, discipline, mode};
        v << more;
        sql(QStringLiteral("Insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Disziplin, Modus, "
                           "Gruppen, Spieler, weiter, Gewinnspiele, Gewinnsaetze, SetzVerein, SetzTeam, dvdifp, dvdifg, "
                           "dvwong, referee, refall, startgeld, ewspiele, ewbetrag, rlschemaid, rlschemabez) "
                           "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            v);
        return kdb::Db::lastInsertId().toInt();
    }

    // Tournaments in an order of their own (German sorting, equal names, a
    // tab in a name, none without rounds) and rounds of every mode, with
    // every flag, amount and discipline the list carries.
    void everyKind()
    {
        const int T = kdb::kTrue, F = kdb::kFalse;
        const qint32 z = tournament(QStringLiteral("zeta liga"), false);
        const qint32 ae = tournament(QStringLiteral("Ärztecup"), true, true, false, true, true);
        tournament(QStringLiteral("Alpha Cup"), true, false, true, false, false, true);
        const qint32 g1 = tournament(QStringLiteral("Gleich"));
        const qint32 g2 = tournament(QStringLiteral("Gleich"), false, true);
        const qint32 tab = tournament(QStringLiteral("Tab\tCup"));
        fullRound(ae, 10, QStringLiteral("Doppel-KO"), 1, QStringLiteral("DKO"),
                  {0, 64, 0, 3, 0, F, F, F, F, F, T, T, 0.0, 0, 0.0, 0, QString()});
        fullRound(ae, 1, QStringLiteral("Gruppen"), 2, QStringLiteral("RR"),
                  {4, 32, 2, 2, 1, T, F, T, F, T, T, F, 2.5, 3, 1.25, 7, QStringLiteral("Jahreswertung")});
        fullRound(ae, 2, QStringLiteral("K.-o."), 3, QStringLiteral("KO"),
                  {0, 16, 0, 4, 2, F, T, F, T, F, F, T, 10.0, 1, 0.5, 0, QString()});
        fullRound(z, 1, QStringLiteral("Ohne Disziplin"), 7, QString(),
                  {0, 0, 0, 0, 0, F, F, F, F, F, F, F, 0.0, 0, 0.0, 0, QString()});
        fullRound(g2, 1, QStringLiteral("Zweite"), 1, QStringLiteral("KO"),
                  {0, 8, 0, 0, 0, F, F, F, F, F, F, F, 1.0, 0, 0.0, 0, QString()});
        fullRound(g1, 3, QStringLiteral("Dritte"), 1, QStringLiteral("RR"),
                  {2, 12, 4, 0, 0, F, F, F, F, F, F, F, 0.0, 0, 0.0, 0, QString()});
        fullRound(g1, 1, QStringLiteral("Erste"), 1, QStringLiteral("DKO"),
                  {0, 32, 0, 0, 0, F, F, F, F, F, F, F, 0.0, 0, 0.0, 0, QString()});
        fullRound(tab, 1, QStringLiteral("Runde\tmit Tab"), 1, QStringLiteral("KO"),
                  {0, 0, 0, 0, 0, F, F, F, F, F, F, F, 0.0, 0, 0.0, 0, QString()});
    }
};

QString colourText(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("-");
    return v.value<QBrush>().color().name(QColor::HexArgb);
}

// Everything the list shows and holds: its columns, each row's cells as the
// grid and its view read them, their colours, fonts and alignment, the rows'
// heights, the list's size and the selection.
QStringList snapshot(const FlexGrid* g)
{
    QStringList out;
    const QAbstractItemModel* m = g->model();
    QStringList columns;
    for (int c = 0; c < g->Cols(); ++c)
        columns << QStringLiteral("%1:%2:%3:%4")
                       .arg(g->TextMatrix(0, c))
                       .arg(g->ColWidth(c))
                       .arg(int(g->ColAlignment(c)))
                       .arg(g->CellFontBold(0, c) ? QStringLiteral("b") : QStringLiteral("n"));
    out << QStringLiteral("columns ") + columns.join(QLatin1Char(' '));
    out << QStringLiteral("rows %1 model %2 height %3 visible %4 width %5 scroll %6 header %7")
               .arg(g->Rows())
               .arg(m->rowCount())
               .arg(g->Height())
               .arg(state().GridVisibleHeight)
               .arg(g->width())
               .arg(int(g->verticalScrollBarPolicy()))
               .arg(g->RowHeight(0));
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells, looks;
        for (int c = 0; c < g->Cols(); ++c) {
            QString t = g->TextMatrix(r, c);
            EXPECT_EQ(m->data(m->index(r - 1, c), Qt::DisplayRole).toString(), t) << r << " " << c;
            cells << t.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
            const QModelIndex i = m->index(r - 1, c);
            const QVariant font = m->data(i, Qt::FontRole);
            looks << QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                         .arg(colourText(m->data(i, Qt::BackgroundRole)), colourText(m->data(i, Qt::ForegroundRole)))
                         .arg(font.isValid() ? (font.value<QFont>().bold() ? QStringLiteral("b") : QStringLiteral("n"))
                                             : QStringLiteral("-"))
                         .arg(m->data(i, Qt::TextAlignmentRole).toInt())
                         .arg(g->CellBackColor(r, c).name(QColor::HexArgb))
                         .arg(g->CellForeColor(r, c).isValid() ? g->CellForeColor(r, c).name() : QStringLiteral("-"))
                         .arg(g->CellFontBold(r, c) ? QStringLiteral("b") : QStringLiteral("n"));
        }
        looks.removeDuplicates();
        out << QStringLiteral("%1 [%2] %3").arg(r).arg(g->RowHeight(r)).arg(cells.join(QLatin1Char('|')));
        out << QStringLiteral("  look ") + looks.join(QLatin1Char(' '));
    }
    out << QStringLiteral("selection row %1 rowsel %2 top %3").arg(g->Row()).arg(g->RowSel()).arg(g->TopRow());
    return out;
}

// The list as it stood before its fill was made faster, cell by cell: as
// opened (refilled while scrolled it differs only in its top row), and after
// a new tournament was saved.
const char* const kOpened = R"(
columns index:0:129:b rectype:0:129:b Pokalan / Runde:3000:129:b Disziplin:0:129:b Modus:800:36:b Gruppen:0:129:b Spieler:0:129:b weiter:0:129:b Spiele:0:129:b Sätze:0:129:b Setz V:0:129:b sv:0:129:b Setz T:0:129:b st:0:129:b rid:0:129:b id:0:129:b aktiv:0:129:b spielg:0:129:b shid:0:129:b Rangliste:1900:129:b dvdifp:0:129:b dvdifg:0:129:b dvwong:0:129:b referee:0:129:b refall:0:129:b spielgr:0:129:b spielgg:0:129:b zeitmgm:0:129:b Tarvolin:0:129:b Startgeld:0:129:b
rows 15 model 14 height 2970 visible 2970 width 402 scroll 2 header 240
1 [240] 3|0|Alpha Cup||||||||||||||True|False||||||||True|True|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
2 [240] 2|0|Ärztecup||||||||||||||True|True||||||||False|False|True|True|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
3 [240] 2|1| - 1 Gruppen|Doppel|RR|4|32|2|2|1|Ja|True|N|False|1|2|1.25|3|7|Jahreswertung|True|False|True|True|False|||||2.5
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
4 [240] 2|1| - 2 K.-o.|Team|KO|0|16|0|4|2|N|False|Ja|True|2|3|0.5|1|0||False|True|False|False|True|||||10
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
5 [240] 2|1| - 10 Doppel-KO|Einzel|DKO|0|64|0|3|0|N|False|N|False|10|1|0|0|0||False|False|False|True|True|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
6 [240] 4|0|Gleich||||||||||||||True|False||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
7 [240] 4|1| - 1 Erste|Einzel|DKO|0|32|0|0|0|N|False|N|False|1|7|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
8 [240] 4|1| - 3 Dritte|Einzel|RR|2|12|4|0|0|N|False|N|False|3|6|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
9 [240] 5|0|Gleich||||||||||||||False|True||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
10 [240] 5|1| - 1 Zweite|Einzel|KO|0|8|0|0|0|N|False|N|False|1|5|0|0|0||False|False|False|False|False|||||1
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
11 [240] 6|0|Tab\tCup||||||||||||||True|False||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
12 [240] 6|1| - 1 Runde\tmit Tab|Einzel|KO|0|0|0|0|0|N|False|N|False|1|8|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
13 [240] 1|0|zeta liga||||||||||||||False|False||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
14 [240] 1|1| - 1 Ohne Disziplin|||0|0|0|0|0|N|False|N|False|1|4|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
selection row 0 rowsel 0 top 1
)";
const char* const kNewTournament = R"(
columns index:0:129:b rectype:0:129:b Pokalan / Runde:3000:129:b Disziplin:0:129:b Modus:800:36:b Gruppen:0:129:b Spieler:0:129:b weiter:0:129:b Spiele:0:129:b Sätze:0:129:b Setz V:0:129:b sv:0:129:b Setz T:0:129:b st:0:129:b rid:0:129:b id:0:129:b aktiv:0:129:b spielg:0:129:b shid:0:129:b Rangliste:1900:129:b dvdifp:0:129:b dvdifg:0:129:b dvwong:0:129:b referee:0:129:b refall:0:129:b spielgr:0:129:b spielgg:0:129:b zeitmgm:0:129:b Tarvolin:0:129:b Startgeld:0:129:b
rows 16 model 15 height 2970 visible 2970 width 402 scroll 2 header 240
1 [240] 3|0|Alpha Cup||||||||||||||True|False||||||||True|True|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
2 [240] 2|0|Ärztecup||||||||||||||True|True||||||||False|False|True|True|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
3 [240] 2|1| - 1 Gruppen|Doppel|RR|4|32|2|2|1|Ja|True|N|False|1|2|1.25|3|7|Jahreswertung|True|False|True|True|False|||||2.5
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
4 [240] 2|1| - 2 K.-o.|Team|KO|0|16|0|4|2|N|False|Ja|True|2|3|0.5|1|0||False|True|False|False|True|||||10
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
5 [240] 2|1| - 10 Doppel-KO|Einzel|DKO|0|64|0|3|0|N|False|N|False|10|1|0|0|0||False|False|False|True|True|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
6 [240] 7|0|Beta Open||||||||||||||True|False||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
7 [240] 4|0|Gleich||||||||||||||True|False||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
8 [240] 4|1| - 1 Erste|Einzel|DKO|0|32|0|0|0|N|False|N|False|1|7|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
9 [240] 4|1| - 3 Dritte|Einzel|RR|2|12|4|0|0|N|False|N|False|3|6|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
10 [240] 5|0|Gleich||||||||||||||False|True||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
11 [240] 5|1| - 1 Zweite|Einzel|KO|0|8|0|0|0|N|False|N|False|1|5|0|0|0||False|False|False|False|False|||||1
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
12 [240] 6|0|Tab\tCup||||||||||||||True|False||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
13 [240] 6|1| - 1 Runde\tmit Tab|Einzel|KO|0|0|0|0|0|N|False|N|False|1|8|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
14 [240] 1|0|zeta liga||||||||||||||False|False||||||||False|False|False|False|
  look #ffffffcc/-/b/129/#ffffffcc/-/b #ffffffcc/-/b/36/#ffffffcc/-/b
15 [240] 1|1| - 1 Ohne Disziplin|||0|0|0|0|0|N|False|N|False|1|4|0|0|0||False|False|False|False|False|||||0
  look #ffffffff/-/n/129/#ffffffff/-/n #ffffffff/-/n/36/#ffffffff/-/n
selection row 6 rowsel 6 top 4
)";

std::string lines(const char* text, const QString& lastLine = {})
{
    QString t = QString::fromUtf8(text).trimmed();
    if (!lastLine.isEmpty())
        t = t.left(t.lastIndexOf(QLatin1Char('\n')) + 1) + lastLine;
    return t.toStdString();
}
std::string shown(const PokalaneWindow& w) { return snapshot(w.grid()).join(QLatin1Char('\n')).toStdString(); }

}  // namespace

TEST_F(AdministrationList, ShowsEveryTournamentAndRoundAsItAlwaysHas)
{
    everyKind();
    PokalaneWindow w;
    // No room beyond the list's designed width: the name column keeps its own;
    // room below the list's top for the header and 11 rows: it scrolls.
    w.setWindowState(Qt::WindowNoState);
    w.resize(600, twipsToPx(900) + twipsToPx(2970) + twipsToPx(200));
    w.show();
    test::settle();
    EXPECT_EQ(shown(w), lines(kOpened));

    w.grid()->setTopRow(4);
    w.FillGrid();
    test::settle();
    EXPECT_EQ(shown(w), lines(kOpened, QStringLiteral("selection row 0 rowsel 0 top 4")));

    QTest::mouseClick(child<QPushButton>(&w, "cmd_pokalan"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(&w, "txtfld0(0)"), QStringLiteral("Beta Open"));
    QTest::mouseClick(child<QPushButton>(&w, "but_save"), Qt::LeftButton);
    test::settle();
    ASSERT_FALSE(w.tournamentSheetOpen());
    EXPECT_EQ(shown(w), lines(kNewTournament));
}

// Fault: a save that met a full disk said only that "the database command
// failed", with the database's own English words under it. The user reads
// once, in plain words, that the disk is full and nothing was saved; the sheet
// keeps what was typed, so that the save goes through once there is room; the
// statement is in the log and the file is whole.
TEST_F(AdministrationList, ASaveThatMeetsAFullDiskSaysSoAndKeepsWhatWasTyped)
{
    tournament(QStringLiteral("Alpha Cup"));
    PokalaneWindow w;
    w.show();
    test::settle();

    // The file may grow no further (SQLite's page limit fails as a full disk
    // does); the tournaments' pages are filled with the very row the sheet
    // will save, so that this one needs a page more, too.
    const QString name = QStringLiteral("Herbstturnier 2026");
    const qint64 pages = scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    sql(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    int code = SQLITE_OK;
    for (int i = 0; i < 100000 && code == SQLITE_OK; ++i) {
        QSqlQuery q(kdb::Db::connection());
        q.prepare(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung, aktiv, tarvolin, spielg, spielgr, spielgg, "
                                 "zeitmgm) values(?, -1, 0, 0, 0, 0, 0)"));
        q.addBindValue(name);
        if (!q.exec())
            code = q.lastError().nativeErrorCode().toInt() & 0xff;
    }
    ASSERT_EQ(code, SQLITE_FULL);
    const qint64 stored = count(QStringLiteral("Pokalane"));

    test::LogCapture log;
    QTest::mouseClick(child<QPushButton>(&w, "cmd_pokalan"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(&w, "txtfld0(0)"), name);
    QTest::keyClick(child<QLineEdit>(&w, "txtfld0(0)"), Qt::Key_Return);
    ASSERT_EQ(prompts_->count(), 1);
    const QString shown = prompts_->lastText();
    EXPECT_TRUE(shown.contains(QStringLiteral("kein Platz mehr frei")) && shown.contains(QStringLiteral("nichts gespeichert")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("\\b(insert|update|select|database|disk)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption)))
        << shown.toStdString();
    EXPECT_EQ(log.lines().filter(QStringLiteral("Insert into Pokalane")).size(), 1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
    // Nothing saved, nothing reported as saved: the sheet is open with the name.
    EXPECT_EQ(count(QStringLiteral("Pokalane")), stored);
    EXPECT_TRUE(w.tournamentSheetOpen());
    EXPECT_EQ(child<QLineEdit>(&w, "txtfld0(0)")->text(), name);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // Room again: the same Enter saves it.
    sql(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    QTest::keyClick(child<QLineEdit>(&w, "txtfld0(0)"), Qt::Key_Return);
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_FALSE(w.tournamentSheetOpen());
    EXPECT_EQ(count(QStringLiteral("Pokalane")), stored + 1);
}

// A long list holds only what has been looked at: opened, it has read about
// a screenful of its rows; scrolled through to its end every row shows the
// cells, font and colour of its kind, in the list's order, while the rows it
// holds stay a few pages; a tournament saved far down the list is selected.
TEST_F(AdministrationList, ALongListReadsItsRowsAsTheyComeIntoView)
{
    // 3,300 tournaments in a scrambled order of names, each with a round,
    // every third with a second one.
    constexpr int kTournaments = 3300;
    sql(QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < %1) "
                       "insert into Pokalane(Pokalanbezeichnung, aktiv) select 'Cup ' || (i * 7919 % %1), "
                       "-1 from k ORDER BY i")
            .arg(kTournaments));
    sql(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus) "
                       "select Pokalanid, 1, 'Erste', 'KO' from Pokalane ORDER BY Pokalanid"));
    sql(QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus, startgeld) "
                       "select Pokalanid, 2, 'Zweite', 'RR', 2.5 from Pokalane where Pokalanid % 3 = 0 "
                       "ORDER BY Pokalanid"));
    const QVector<QStringList> expected = setup::pokalaneListRows();
    ASSERT_EQ(expected.size(), kTournaments * 2 + kTournaments / 3);

    PokalaneWindow w;
    w.show();
    test::settle();
    FlexGrid* g = w.grid();
    ASSERT_EQ(g->dataRows(), expected.size());
    EXPECT_LE(g->heldRows(), 256);

    const QAbstractItemModel* m = g->model();
    const QColor tournamentBack = colorFromBgr(0xCCFFFF);
    const QColor roundBack = w.palette().color(QPalette::Base);
    int mostHeld = 0;
    for (int r = 1; r <= g->dataRows(); ++r) {
        if (r % 40 == 1) {
            QTest::keyClick(g, Qt::Key_PageDown);  // the view scrolls on
            g->setTopRow(r);
        }
        const QStringList& want = expected[r - 1];
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        ASSERT_EQ(cells, want) << "row " << r;
        const bool tournament = want[1] == setup::kKindTournament;
        const QModelIndex i = m->index(r - 1, 2);
        EXPECT_EQ(m->data(i, Qt::FontRole).value<QFont>().bold(), tournament) << "row " << r;
        EXPECT_EQ(m->data(i, Qt::BackgroundRole).value<QBrush>().color(), tournament ? tournamentBack : roundBack)
            << "row " << r;
        mostHeld = qMax(mostHeld, g->heldRows());
    }
    EXPECT_LT(mostHeld, 8000);

    // A second "Cup 3299", far down the list: the new one follows the old.
    QTest::mouseClick(child<QPushButton>(&w, "cmd_pokalan"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(&w, "txtfld0(0)"), QStringLiteral("Cup 3299"));
    QTest::mouseClick(child<QPushButton>(&w, "but_save"), Qt::LeftButton);
    test::settle();
    ASSERT_FALSE(w.tournamentSheetOpen());
    const int selected = g->RowSel();
    EXPECT_GT(selected, 1000);
    EXPECT_EQ(g->TextMatrix(selected, 2), QStringLiteral("Cup 3299"));
    EXPECT_EQ(g->TextMatrix(selected, 0), scalar(QStringLiteral("select max(Pokalanid) from Pokalane")).toString());
    EXPECT_LE(g->heldRows(), 512);
}

// The list's order is the German order of the names, ties by id, as the
// database sorts it with its German collation: for names of plain ASCII, with
// umlauts, ß, accents, letters outside Latin-1, letters that lower to ASCII,
// control characters, characters beyond 16 bits, equal names, empty ones and
// values that are not text, with or without the
// index on the names; whether the names have their sort keys (as the
// program's saves and the upgrade leave them) or not (as another program
// leaves them), or some have. Each tournament is followed by its rounds by
// number and id, also when the ids lie far apart.
TEST_F(AdministrationList, TheOrderIsTheGermanOrderOfTheNames)
{
    const char* names[] = {"Zeta", "zeta", "Äpfel", "Apfel", "apfel", "Ärger", "Arger", "Straße", "Strasse",
                           "STRASSE", "ẞ Pokal", "Élan", "Elan", "elan", "İzmir", "izmir", "Izmir", "\u212Aelvin",
                           "kelvin", "Kelvin", "", " Leer", "Cup 10", "Cup 9", "Cup-9", "Øre", "ore", "Ñandu",
                           "nandu", "a\u0308b", "ab", "Tab\tCup", "Zürich", "Zurich", "zurich", "~Tilde", "日本",
                           "Ωmega", "Gleich", "Gleich", "Œuvre", "Oeuvre", "ÿ", "y", "Z", "Tab\x01", "Tab\x7f",
                           "Tab\u0080", "Tab\uFFFD", "Tab\U0001F600", "Tab", "TAB"};
    std::vector<qint32> ids;
    for (const char* n : names)
        ids.push_back(tournament(QString::fromUtf8(n)));
    sql(QStringLiteral("Insert into Pokalane(Pokalanbezeichnung) values(cast(x'41ff' as blob)), (cast('A' as blob))"));
    for (size_t i = 0; i < ids.size(); i += 3) {
        round(ids[i], 2, QStringLiteral("Zweite"), QStringLiteral("KO"));
        round(ids[i], 1, QStringLiteral("Erste"), QStringLiteral("RR"));
        if (i % 2 == 0)
            round(ids[i], 1, QStringLiteral("Auch erste"), QStringLiteral("KO"));
    }
    // What the list must hold: the database's own German order.
    const auto expected = [this] {
        std::vector<std::pair<qint32, qint32>> keys;
        QSqlQuery t(QStringLiteral("select Pokalanid from Pokalane ORDER BY Pokalanbezeichnung COLLATE GERMAN, Pokalanid"),
                    kdb::Db::connection());
        while (t.next()) {
            keys.emplace_back(t.value(0).toInt(), 0);
            QSqlQuery r(kdb::Db::connection());
            r.prepare(QStringLiteral("select id from Pokalanrunden WHERE Pokalanid = ? ORDER BY Rundenid, id"));
            r.addBindValue(t.value(0));
            r.exec();
            while (r.next())
                keys.emplace_back(t.value(0).toInt(), r.value(0).toInt());
        }
        return keys;
    };
    const auto listed = [] {
        std::vector<std::pair<qint32, qint32>> keys;
        for (const setup::ListKey& k : setup::pokalaneListKeys())
            keys.emplace_back(k.Pokalanid, k.roundId);
        return keys;
    };
    // So far no name had its sort key (they were written as another program
    // writes them): the program sorted them all. Now every name keyed, as
    // the program's saves leave them: the order read from the index alone.
    const auto unkeyed = [this] { return count(QStringLiteral("Pokalane"), QStringLiteral("Pokalansortkey IS NULL")); };
    ASSERT_EQ(unkeyed(), qint64(std::size(names)) + 2);
    ASSERT_TRUE(setup::keyTournamentNames());
    ASSERT_EQ(unkeyed(), 0);
    EXPECT_EQ(listed(), expected());
    // Names another program wrote meanwhile, renamed (the key goes with the
    // old name) and new: merged in among the keyed ones.
    rawSql(QStringLiteral("update Pokalane set Pokalanbezeichnung = upper(Pokalanbezeichnung) || ? "
                          "WHERE Pokalanid % 3 = 1 AND typeof(Pokalanbezeichnung) = 'text'"),
           {QString::fromUtf8("ä")});
    rawSql(QStringLiteral("insert into Pokalane(Pokalanbezeichnung) values ('arger'), ('ZETA'), (''), ('Strasse')"));
    ASSERT_GT(unkeyed(), 10);
    EXPECT_EQ(listed(), expected());
    // A name the program saves gets its key, and so do those left without.
    setup::TournamentSheet renamed;
    renamed.mode = QStringLiteral("U");
    renamed.Pokalanid = ids[2];
    renamed.name = QString::fromUtf8("ÄPFEL");
    ASSERT_TRUE(setup::saveTournament(renamed).ok);
    EXPECT_EQ(unkeyed(), 0);
    EXPECT_EQ(listed(), expected());
    // A file of the previous layout, without the keys, gets them as it is
    // brought up to date.
    rawSql(QStringLiteral("DROP TRIGGER Pokalane_sortkey_stale"));
    rawSql(QStringLiteral("DROP INDEX Pokalane_sortkey"));
    rawSql(QStringLiteral("ALTER TABLE Pokalane DROP COLUMN Pokalansortkey"));
    rawSql(QStringLiteral("PRAGMA user_version = 3"));
    kdb::Db::close();
    ASSERT_TRUE(Module1::OpenDatabase());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), kdb::kSchemaVersion);
    EXPECT_EQ(unkeyed(), 0);
    EXPECT_EQ(listed(), expected());

    // Ids far apart, and the names of plain ASCII alone.
    sql(QStringLiteral("Insert into Pokalane(Pokalanid, Pokalanbezeichnung) values(2000000000, 'Weit weg')"));
    round(2000000000, 1, QStringLiteral("Erste"), QStringLiteral("KO"));
    EXPECT_EQ(listed(), expected());
    sql(QStringLiteral("delete from Pokalane WHERE Pokalanbezeichnung GLOB '*[^ -~]*' OR "
                       "typeof(Pokalanbezeichnung) <> 'text'"));
    ASSERT_GT(scalar(QStringLiteral("select count(*) from Pokalane")).toInt(), 20);
    EXPECT_EQ(listed(), expected());

    // A file that could not be given the name index (opened read-only).
    tournament(QStringLiteral("Ölmühle"));
    sql(QStringLiteral("DROP INDEX Pokalane_name"));
    EXPECT_EQ(listed(), expected());
}

// Fault: a page of the list read its tournaments and their rounds in
// separate statements, each in a picture of the file of its own: beside
// another program that names a tournament and its round anew in one commit,
// a page showed the tournament's new name beside its round's old one. A
// page is read as one committed state, whatever another program commits
// meanwhile (here before every statement the program's connection begins),
// with a file that can be written, one in WAL mode and one open for reading
// only.
class PokalaneList : public test::SetupFixture {};

TEST_F(PokalaneList, ARowNeverShowsTwoCommits)
{
    constexpr int kTournaments = 6;
    constexpr int kPage = 4;
    for (int t = 1; t <= kTournaments; ++t)
        round(tournament(QStringLiteral("Gen 0")), 1, QStringLiteral("Rd 0"), QStringLiteral("KO"));
    const std::vector<setup::ListKey> keys = setup::pokalaneListKeys();
    ASSERT_EQ(keys.size(), size_t(2 * kTournaments));
    kdb::Db::close();
    const QString played = dir_->filePath(QStringLiteral("played.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), played));
    const auto rename = [](int n) {
        return QVector<test::AnotherWriter::Statement>{
            {QStringLiteral("update Pokalane set Pokalanbezeichnung = ?"), {QStringLiteral("Gen %1").arg(n)}},
            {QStringLiteral("update Pokalanrunden set Rundenbezeichnung = ?"), {QStringLiteral("Rd %1").arg(n)}}};
    };
    // The commit a name cell shows: "Gen 7", " - 1 Rd 7".
    static const QRegularExpression named(QStringLiteral("^(?:Gen| - 1 Rd) (\\d+)$"));
    for (const test::FileKind kind : {test::FileKind::Writable, test::FileKind::Wal, test::FileKind::ReadOnly}) {
        SCOPED_TRACE(test::nameOf(kind));
        const auto other = reopenAs(played, kind, rename);
        ASSERT_TRUE(other);
        other->commitBeforeEveryStatementOf(kdb::handleOf(kdb::Db::connection()));
        for (int first = 0; first < int(keys.size()); first += kPage) {
            SCOPED_TRACE(first);
            FlexGridRows rows;
            ASSERT_TRUE(kdb::Db::reading([&] { setup::writePokalaneListRows(keys.data() + first, kPage, rows); }));
            ASSERT_EQ(rows.rows(), kPage);
            QStringList commits;
            for (int r = 0; r < kPage; ++r) {
                const QRegularExpressionMatch m = named.match(rows.cell(r, 2));
                ASSERT_TRUE(m.hasMatch()) << rows.cell(r, 2).toStdString();
                commits << m.captured(1);
            }
            commits.removeDuplicates();
            EXPECT_EQ(commits.size(), 1) << commits.join(QLatin1Char(',')).toStdString();
        }
        other->stop();
        EXPECT_GT(other->landed(), 1);
    }
}

// Fault: the reads of a long list's pages, whose text follows how many
// tournaments and rounds a page holds, filled the store of prepared
// statements for the rest of the run; from then on the placings step, run
// at every save, prepared its reads anew each time. Scrolled through 1,000
// tournaments before the step's first read and again after it, the list
// leaves the step's statements prepared.
TEST_F(AdministrationList, ScrollingALongListLeavesThePlacingsStepsReadsPrepared)
{
    // 1,000 tournaments whose rounds are spread so that each page of the
    // list (128 rows) holds another number of tournaments: 3 on the first,
    // one more on each page after it.
    constexpr int kTournaments = 1000;
    constexpr int kPageRows = 128;
    sql(QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k where i < %1) "
                       "insert into Pokalane(Pokalanid, Pokalanbezeichnung, aktiv) "
                       "select i, printf('Cup %04d', i), 0 from k ORDER BY i")
            .arg(kTournaments));
    QVariantList rounds;
    for (int page = 0, first = 1; first <= kTournaments; ++page) {
        const int tournaments = qMin(3 + page, kTournaments - first + 1);
        const int roundsOnPage = kPageRows - tournaments;
        for (int t = 0; t < tournaments; ++t)
            for (int r = 1; r <= roundsOnPage / tournaments + (t < roundsOnPage % tournaments ? 1 : 0); ++r)
                rounds << first + t << r << QStringLiteral("Runde") << QStringLiteral("KO");
        first += tournaments;
    }
    ASSERT_TRUE(kdb::Db::transaction([&] {
        return kdb::execInGroups(
            QStringLiteral("insert into Pokalanrunden(Pokalanid, Rundenid, Rundenbezeichnung, Modus) values "), 4,
            rounds, QString());
    }));
    // A round that keeps its placings, with a game whose result is saved.
    const qint32 played = tournament(QStringLiteral("Gespielt"), true);
    round(played, 1, QStringLiteral("K.-o."), QStringLiteral("KO"));
    sql(QStringLiteral("update Pokalanrunden set placingskept = -1 WHERE Pokalanid = ?"), {played});
    sql(QStringLiteral("insert into T_KOSchema(Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Nachname1, "
                       "Spielerid2, Nachname2) values (?, 1, 1, 1, 1, 'Eins', 2, 'Zwei')"),
        {played});
    const auto saveAResult = [played](int games) {
        kdb::Db::endAction();
        return kdb::Db::transaction([&] {
            return kdb::Db::exec(QStringLiteral("update T_KOSchema set Games1 = ? WHERE Pokalanid = ?"),
                                 {games, played});
        });
    };
    // The statements the connection runs, by their text.
    QSet<QString> ran;
    const auto unwatch = qScopeGuard([] {
        if (sqlite3* handle = kdb::handleOf(kdb::Db::connection()))
            sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    });
    const auto watch = [&ran] {
        ran.clear();
        sqlite3_trace_v2(
            kdb::handleOf(kdb::Db::connection()), SQLITE_TRACE_STMT,
            [](unsigned, void* into, void* statement, void*) {
                static_cast<QSet<QString>*>(into)->insert(
                    QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
                return 0;
            },
            &ran);
    };
    // The step's reads: those it ran that are kept once it ran on a fresh
    // connection.
    watch();
    ASSERT_TRUE(saveAResult(1));
    QSet<QString> stepReads;
    for (const QString& text : std::as_const(ran))
        if (kdb::Db::keepsPrepared(text))
            stepReads.insert(text);
    ASSERT_GE(stepReads.size(), 3);

    kdb::Db::close();
    ASSERT_TRUE(Module1::OpenDatabase()) << kdb::Db::lastError().toStdString();
    watch();
    // The administration opened and scrolled through to its end.
    const auto scroll = [] {
        PokalaneWindow w;
        w.show();
        test::settle();
        FlexGrid* g = w.grid();
        for (int r = 1; r <= g->dataRows(); r += 40) {
            QTest::keyClick(g, Qt::Key_PageDown);
            g->setTopRow(r);
            for (int i = r; i < r + 40 && i <= g->dataRows(); ++i)
                ASSERT_FALSE(g->TextMatrix(i, 2).isEmpty()) << "row " << i;
        }
    };
    scroll();
    // More texts than the store keeps, each read once.
    QSet<QString> pages;
    for (const QString& text : std::as_const(ran))
        if (text.contains(QStringLiteral(" IN (")))
            pages.insert(text);
    ASSERT_GT(pages.size(), 64);
    ASSERT_TRUE(saveAResult(2));
    ASSERT_TRUE(saveAResult(3));
    scroll();
    for (const QString& text : std::as_const(stepReads))
        EXPECT_TRUE(kdb::Db::keepsPrepared(text)) << text.toStdString();
}
