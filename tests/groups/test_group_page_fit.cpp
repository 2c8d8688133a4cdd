// The results page, its print copy and the group overview on the area their
// windows really have, from 1024 x 768 to 1920 x 1080, beside the desk and
// without it, with ordinary and with long names: every group in view (or,
// where nothing fits, within what the scroll bars reach by wheel and keys),
// no part over another, names by the name rule with their whole as a
// tooltip; the printed page laid out for A4 and Letter: names whole in a
// readable type, nothing beyond the page, the page used, in the arrangement
// of the largest type; and the print copy showing that page as it prints.
#include "database_copy.h"
#include "window_fixture.h"
#include "own_files.h"

#include "foundation/printwindow.h"
#include "groups/frm_gruppen.h"
#include "groups/frm_rrtabellen.h"
#include "knockout/ko_layout.h"

#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>
#include <numeric>

using namespace kordavin;
using namespace kordavin::groups;

namespace kordavin::test {

namespace {

// Names of 14 to 20 letters, as a club's field has them.
constexpr const char* kOrdinary[][2] = {
    {"Zimmermann", "Markus"},  {"Hoffmann", "Christian"}, {"Schneider", "Thomas"},  {"Neumann", "Alexander"},
    {"Schubert", "Florian"},   {"Wagner", "Sebastian"},   {"Becker", "Katharina"},  {"Richter", "Johannes"},
    {"Krüger", "Stefanie"},    {"Schulze", "Matthias"},   {"Lehmann", "Dominik"},   {"Hartmann", "Tobias"},
    {"Schwarzkopf", "Benedikt"}, {"Werner", "Michael"},   {"Krause", "Benjamin"},   {"Meier", "Christoph"},
    {"Schröder", "Andreas"},   {"Köhler", "Franziska"},   {"Lorenz", "Maximilian"}, {"Baumann", "Juliane"},
    {"Franke", "Alexandra"},   {"Albrecht", "Nicole"},    {"Hollenbach", "Sebastian"}, {"Vogel", "Friederike"},
    {"Friedrich", "Martin"},   {"Günther", "Sabrina"},    {"Keller", "Jonathan"},   {"Berger", "Valentina"},
    {"Winkler", "Leonhard"},   {"Ludwig", "Konstantin"},  {"Obermeier", "Wilhelmine"}, {"Engel", "Elisabeth"},
};
// Long names, as some fields have them: each surname with each first name.
constexpr const char* kLongSurnames[] = {"von Schwarzenberg-Hohenau", "Oberhollenzer-Kastelruth",
                                         "Müller-Lüdenscheidt",       "Hartmannsberger-Olsen",
                                         "Featherstonehaugh-Brown",   "Wolkenstein-Trostburg",
                                         "Papadopoulos-Stavridis",    "Hohenzollern-Sigmaringen"};
constexpr const char* kLongGiven[] = {"Anna-Katharina", "Maximilian", "Friedrich-Wilhelm", "Bartholomäus",
                                      "Konstantin",     "Magdalena",  "Alexandros",        "Friederike"};

struct Page {
    const char* name;
    QVector<int> sizes;
};
const Page kPages[] = {{"2 groups of 8", {8, 8}}, {"4 groups of 5", {5, 5, 5, 5}}, {"8 groups of 4", QVector<int>(8, 4)}};

struct Screen {
    const char* name;
    QSize size;
};
constexpr Screen kScreens[] = {{"1024x768", {1024, 768}}, {"1366x768", {1366, 768}}, {"1920x1080", {1920, 1080}}};

// What a step window has of a screen inside the main window (its title bar,
// menu and window bar above and below): beside the desk (3500 twips and a
// gap), or the whole width where the desk is closed.
QSize stepArea(const QSize& screen, bool desk)
{
    return QSize(screen.width() - (desk ? twipsToPx(3600) : 0), screen.height() - twipsToPx(1610));
}

// The window system's events after a change of size, until none is left
// (the scroll bars follow the page a turn later).
void settleSizes()
{
    for (int i = 0; i < 3; ++i)
        flush();
}

class GroupPage : public GroupWindows {
protected:
    void SetUp() override
    {
        GroupWindows::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFixtureDatabase());
    }
    // The database every test of these starts from: the one the fixture
    // made in the first test of this process, as a copy, which the rounds
    // below are played on.
    void openFixtureDatabase()
    {
        bool made = false;
        ASSERT_NO_FATAL_FAILURE(openBuilt<bool>(QStringLiteral("group page fixture"), &made, [](bool* m) { *m = true; }));
    }
    // A drawn, scheduled and played round whose players bear the names.
    void namedRound(const QVector<int>& sizes, bool longNames)
    {
        namedRound(sizes, longNames ? QStringLiteral("long") : QStringLiteral("ordinary"), [longNames](int k) {
            return longNames ? QPair<QString, QString>(QString::fromUtf8(kLongSurnames[k % 8]),
                                                      QString::fromUtf8(kLongGiven[(k + k / 8) % 8]))
                             : QPair<QString, QString>(QString::fromUtf8(kOrdinary[k % 32][0]),
                                                      QString::fromUtf8(kOrdinary[k % 32][1]));
        });
    }
    // The same with the k-th player's surname and first names as `nameOf`
    // gives them (`names` says which they are): played once in this process
    // on the fixture's database, each test opening a copy of the file it
    // stands in.
    void namedRound(const QVector<int>& sizes, const QString& names,
                    const std::function<QPair<QString, QString>(int)>& nameOf)
    {
        ASSERT_NO_FATAL_FAILURE(playedRound(sizes, names, [&] { ASSERT_NO_FATAL_FAILURE(playNamedRound(sizes, nameOf)); }));
    }
    // A round of groups of `sizes` as `play` makes it on the fixture's
    // database, by the key of its sizes and `names`.
    void playedRound(const QVector<int>& sizes, const QString& names, const std::function<void()>& play)
    {
        QStringList key{QStringLiteral("group page round"), names};
        for (int n : sizes)
            key << QString::number(n);
        bool made = false;
        ASSERT_NO_FATAL_FAILURE(openBuilt<bool>(key.join(QLatin1Char(' ')), &made, [&](bool* m) {
            ASSERT_NO_FATAL_FAILURE(openFixtureDatabase());
            ASSERT_NO_FATAL_FAILURE(play());
            *m = true;
        }));
        desk(1, QStringLiteral("Gruppe 1 - %1 - Herbstcup / Vorrunde 2").arg(sizes.size()));
    }
    void playNamedRound(const QVector<int>& sizes, const std::function<QPair<QString, QString>(int)>& nameOf)
    {
        sql("delete from T_Gruppen");
        sql("delete from T_Spieler");
        sql("delete from T_RRSchema");
        sql("delete from T_Tabelle");
        sql("update Pokalanrunden set Gruppen = ?", {int(sizes.size())});
        int k = 0;
        for (int g = 1; g <= sizes.size(); ++g)
            for (int p = 1; p <= sizes[g - 1]; ++p, ++k) {
                const auto [surname, given] = nameOf(k);
                sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Gruppe) values(?, ?, ?, "
                    "?, ?, ?)",
                    {kTour, kRound, 100 + k, surname, given, g});
                sql("insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, Vorname, Setzung) "
                    "values(?, ?, ?, ?, ?, ?, ?, 99)",
                    {kTour, kRound, g, p, 100 + k, surname, given});
            }
        ASSERT_TRUE(groups::buildSchedule(round()).ok);
        for (int g = 1; g <= sizes.size(); ++g)
            playGroup(g);
    }
    // The same with short names ("Adler Max").
    void shortNamedRound(const QVector<int>& sizes)
    {
        ASSERT_NO_FATAL_FAILURE(playedRound(sizes, QStringLiteral("short"), [&] {
            ASSERT_NO_FATAL_FAILURE(drawnRound(sizes));
            for (int g = 1; g <= sizes.size(); ++g)
                playGroup(g);
        }));
    }

    // The parts the groups of a page show: title, grids, shown notes.
    static QVector<QWidget*> pageParts(const ResultPageWindow* w)
    {
        QVector<QWidget*> parts;
        for (int g = w->range().first; g <= w->range().last; ++g) {
            parts << w->groupLabel(g) << w->resultsGrid(g) << w->tableGrid(g);
            for (QLabel* l : {w->legendDirect(g), w->legendDecision(g)})
                if (!l->isHidden())
                    parts << l;
        }
        return parts;
    }
    static QVector<QWidget*> overviewParts(const frmGruppen* w)
    {
        QVector<QWidget*> parts;
        for (int i = 0; i < w->groupCount(); ++i)
            parts << w->title(i) << w->list(i);
        return parts;
    }

    // Every part within its page and apart from the others.
    static void expectApart(QWidget* page, const QVector<QWidget*>& parts)
    {
        for (int i = 0; i < parts.size(); ++i) {
            const QRect r = parts[i]->geometry();
            EXPECT_TRUE(page->rect().contains(r))
                << parts[i]->objectName().toStdString() << " leaves its page: " << r.x() << "," << r.y() << " "
                << r.width() << "x" << r.height() << " in " << page->width() << "x" << page->height();
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(r.intersects(parts[j]->geometry()))
                    << parts[i]->objectName().toStdString() << " over " << parts[j]->objectName().toStdString();
        }
    }
    // Every part in view: within its page and apart from the others; the
    // page within the window, or within what its scroll bars reach. True
    // when it scrolls.
    static bool expectInView(QWidget* window, QScrollArea* scroll, const QVector<QWidget*>& parts)
    {
        QWidget* page = scroll->widget();
        expectApart(page, parts);
        EXPECT_TRUE(window->rect().contains(scroll->geometry())) << "the groups' area leaves the window";
        const QScrollBar* v = scroll->verticalScrollBar();
        const QScrollBar* h = scroll->horizontalScrollBar();
        const QSize view = scroll->viewport()->size();
        EXPECT_GE(view.width() + h->maximum(), page->width()) << "the scroll bar reaches not every part";
        EXPECT_GE(view.height() + v->maximum(), page->height()) << "the scroll bar reaches not every part";
        const bool scrolls = v->maximum() > 0 || h->maximum() > 0;
        for (const QScrollBar* bar : {v, h})
            if (bar->maximum() > 0) {
                EXPECT_TRUE(bar->isVisibleTo(window));
                EXPECT_TRUE(window->rect().contains(QRect(bar->mapTo(window, QPoint()), bar->size())));
            }
        return scrolls;
    }

    // What the resting mouse shows over a cell of a grid.
    using CellTip = std::function<QString(FlexGrid*, const QPoint& inViewport)>;
    static QString tipOver(QWidget* w, const QPoint& at)
    {
        QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return tip;
    }
    // The name cells of the grids: every one whole, or shortened by the
    // rule with its whole as the tooltip (where the mouse rests on the grid
    // itself, or as `tip` says); the number of those not whole.
    static int expectNamesByTheRule(const QVector<QPair<FlexGrid*, int>>& columns, const CellTip& tip = {})
    {
        int shorter = 0;
        for (const auto& [g, c] : columns)
            for (int r = 1; r <= g->dataRows(); ++r) {
                const QString whole = g->TextMatrix(r, c);
                const QString shown = g->shownText(r, c);
                if (shown == whole)
                    continue;
                ++shorter;
                const ShownName* n = g->cellName(r, c);
                EXPECT_TRUE(n && shown.startsWith(n->surname)) << shown.toStdString() << " for " << whole.toStdString();
                // Resting the mouse on it shows the whole name.
                const QPoint cell = g->visualRect(g->model()->index(r - 1, c)).center();
                EXPECT_EQ((tip ? tip(g, cell) : tipOver(g->viewport(), cell)).toStdString(), whole.toStdString());
            }
        return shorter;
    }
    static QVector<QPair<FlexGrid*, int>> nameColumns(const ResultPageWindow* w)
    {
        QVector<QPair<FlexGrid*, int>> out;
        for (int g = w->range().first; g <= w->range().last; ++g)
            out << qMakePair(w->resultsGrid(g), 0) << qMakePair(w->resultsGrid(g), 2) << qMakePair(w->tableGrid(g), 1);
        return out;
    }

    // Where the page scrolls, the wheel over a grid and the keys reach its
    // end and its start.
    static void expectScrollsByWheelAndKeys(QWidget* window, QScrollArea* scroll, FlexGrid* grid)
    {
        QScrollBar* v = scroll->verticalScrollBar();
        QScrollBar* bar = v->maximum() > 0 ? v : scroll->horizontalScrollBar();
        bar->setValue(0);
        const QPointF at(grid->viewport()->width() / 2.0, grid->viewport()->height() / 2.0);
        const QPoint delta = bar == v ? QPoint(0, -120) : QPoint(-120, 0);
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        EXPECT_GT(bar->value(), 0) << "the wheel over a grid does not scroll the page";
        hitKeyIn(window, Qt::Key_End);
        EXPECT_EQ(bar->value(), bar->maximum()) << "End does not reach the page's end";
        hitKeyIn(window, Qt::Key_Home);
        EXPECT_EQ(bar->value(), 0) << "Home does not reach the page's start";
    }
};

}  // namespace

// Pages of 2, 4 and 8 groups on every screen, beside the desk and without
// it, with ordinary and with long names; the print copy in the work area
// and the overview of the same round beside the desk. The page and the
// overview are opened once for a round and given each area in turn, as a
// main window made larger or smaller and the desk opened or closed give
// them.
TEST_F(GroupPage, EveryGroupIsInViewOnEveryScreen)
{
    for (bool longNames : {false, true}) {
        for (const Page& page : kPages) {
            namedRound(page.sizes, longNames);
            auto* w = openWindow<frmRRTabellen>("frmRRTabellen");
            ASSERT_TRUE(w);
            for (const Screen& screen : kScreens) {
                for (bool deskOpen : {true, false}) {
                    SCOPED_TRACE(::testing::Message() << page.name << (longNames ? ", long names" : ", ordinary names")
                                                      << ", " << screen.name << (deskOpen ? ", desk open" : ", no desk"));
                    w->resize(stepArea(screen.size, deskOpen));
                    settleSizes();
                    const bool scrolls = expectInView(w, w->scrollArea(), pageParts(w));
                    for (QWidget* b : {static_cast<QWidget*>(w->printButton()), static_cast<QWidget*>(w->closeButton())})
                        EXPECT_TRUE(w->rect().contains(b->geometry())) << b->objectName().toStdString();
                    const int shorter = expectNamesByTheRule(nameColumns(w));
                    if (!longNames && screen.size.width() == 1366 && deskOpen) {
                        EXPECT_EQ(shorter, 0) << "ordinary names at 1366 x 768 beside the desk are whole";
                    }
                    if (!longNames) {
                        EXPECT_FALSE(scrolls) << "ordinary names need no scroll bar";
                    }
                    if (scrolls)
                        expectScrollsByWheelAndKeys(w, w->scrollArea(), w->resultsGrid(w->range().first));
                }
            }
            WindowRegistry::close("frmRRTabellen");
            flush();
            for (const Screen& screen : kScreens) {
                // The print copy in the work area a taskbar leaves, its
                // sheet and buttons within it; Escape closes it.
                SCOPED_TRACE(::testing::Message() << page.name << " print copy " << screen.name);
                auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
                ASSERT_TRUE(p);
                p->setWindowState(Qt::WindowNoState);
                p->resize(screen.size - QSize(0, 45));
                settleSizes();
                // The groups of its first sheet stand on its page; those of
                // further sheets (where one does not hold them all) aside.
                QVector<QWidget*> onFirst = pageParts(p);
                onFirst.removeIf([](const QWidget* w) { return w->isHidden(); });
                QVector<QPair<FlexGrid*, int>> namesOnFirst = nameColumns(p);
                namesOnFirst.removeIf([](const QPair<FlexGrid*, int>& c) { return c.first->isHidden(); });
                EXPECT_FALSE(onFirst.isEmpty());
                expectApart(p->page(), onFirst);
                EXPECT_TRUE(p->rect().contains(p->sheet()->geometry()));
                expectNamesByTheRule(namesOnFirst, [p](FlexGrid* g, const QPoint& cell) {
                    return tipOver(p->sheet(), p->onSheet(g->viewport()->mapTo(p->page(), cell)).toPoint());
                });
                for (QWidget* b : {static_cast<QWidget*>(p->printButton()), static_cast<QWidget*>(p->closeButton())})
                    EXPECT_TRUE(p->rect().contains(b->geometry())) << b->objectName().toStdString();
                hitKeyIn(p, Qt::Key_Escape);
                flush();
                EXPECT_FALSE(WindowRegistry::isOpen("frmRRTabellen_print")) << "Escape leaves the print copy open";
            }

            // The overview of the round beside the desk.
            desk(0, "Gruppen - Herbstcup / Vorrunde 2");
            auto* o = openWindow<frmGruppen>("frmGruppen");
            ASSERT_TRUE(o);
            for (const Screen& screen : kScreens) {
                SCOPED_TRACE(::testing::Message() << page.name << " overview " << screen.name);
                o->resize(stepArea(screen.size, true));
                settleSizes();
                const bool overviewScrolls = expectInView(o, o->scrollArea(), overviewParts(o));
                EXPECT_FALSE(overviewScrolls);
                EXPECT_TRUE(o->page()->rect().contains(o->refreshButton()->geometry()));
                QVector<QPair<FlexGrid*, int>> lists;
                for (int i = 0; i < o->groupCount(); ++i)
                    lists << qMakePair(o->list(i), 4);
                expectNamesByTheRule(lists);
            }
            WindowRegistry::close("frmGruppen");
            flush();
        }
    }
}

// A page whose area changes (the desk closed, the main window made smaller
// or larger) lays itself out anew: in view at every size, and as it was
// when the size comes back.
TEST_F(GroupPage, APageFollowsItsArea)
{
    namedRound(QVector<int>(4, 5), false);
    auto* w = openWindow<frmRRTabellen>("frmRRTabellen");
    ASSERT_TRUE(w);
    w->resize(stepArea({1366, 768}, true));
    flush();
    const GroupPageFit first = w->fit();
    const QRect group4 = w->resultsGrid(4)->geometry();
    for (const QSize& size : {stepArea({1920, 1080}, false), stepArea({1024, 768}, true), stepArea({1366, 768}, true)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        w->resize(size);
        settleSizes();
        expectInView(w, w->scrollArea(), pageParts(w));
    }
    EXPECT_EQ(w->fit().arrangement, first.arrangement);
    EXPECT_EQ(w->resultsGrid(4)->geometry(), group4);
}

// The page, its print copy and the overview as pictures to look at, in
// German and English, on the three screens: 4 groups of 5 with ordinary
// names and 8 groups of 4 with long ones.
TEST_F(GroupPage, Screenshots)
{
    for (bool longNames : {false, true}) {
        namedRound(longNames ? QVector<int>(8, 4) : QVector<int>(4, 5), longNames);
        for (int language : {1, 2}) {
            state().LanguageIndex = language;
            for (const Screen& screen : kScreens) {
                const QString suffix = QStringLiteral("%1_%2_%3")
                                           .arg(longNames ? "8long" : "4")
                                           .arg(QLatin1String(screen.name))
                                           .arg(language == 1 ? "de" : "en");
                desk(1, QStringLiteral("Gruppe 1 - %1 - Herbstcup / Vorrunde 2").arg(longNames ? 8 : 4));
                for (const char* name : {"frmRRTabellen", "frmRRTabellen_print"}) {
                    auto* w = openWindow<ResultPageWindow>(QString::fromLatin1(name));
                    ASSERT_TRUE(w);
                    w->setWindowState(Qt::WindowNoState);
                    w->resize(qstrcmp(name, "frmRRTabellen") == 0 ? stepArea(screen.size, true) : screen.size - QSize(0, 45));
                    settleSizes();
                    grabToPng(w, QStringLiteral("groups_%1_%2").arg(QLatin1String(name), suffix));
                    if (qstrcmp(name, "frmRRTabellen_print") == 0 && screen.size.width() == 1366) {
                        // The paper, to look at.
                        const QString pdf = ownFile(QStringLiteral("groups_paper_%1.pdf").arg(suffix));
                        PrinterSeam::setPdfOutput(pdf);
                        EXPECT_TRUE(static_cast<frmRRTabellen_print*>(w)->PrintPage());
                        PrinterSeam::setPdfOutput({});
                        QPdfDocument doc;
                        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
                        const QString png = QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral(".png"));
                        doc.render(0, doc.pagePointSize(0).toSize() * 2).save(png);
                        keepToLookAt(pdf);
                        keepToLookAt(png);
                        continue;
                    }
                    WindowRegistry::close(QString::fromLatin1(name));
                    flush();
                }
                desk(0, "Gruppen - Herbstcup / Vorrunde 2");
                auto* o = openWindow<frmGruppen>("frmGruppen");
                ASSERT_TRUE(o);
                o->resize(stepArea(screen.size, true));
                settleSizes();
                grabToPng(o, QStringLiteral("groups_frmGruppen_%1").arg(suffix));
                WindowRegistry::close("frmGruppen");
                flush();
            }
        }
    }
    state().LanguageIndex = 1;
}

// ---------------------------------------------------------------- paper

namespace {

struct Paper {
    const char* name;
    int language;
    QPageSize::PageSizeId size;
};
constexpr Paper kPapers[] = {{"A4 German", 1, QPageSize::A4}, {"Letter English", 2, QPageSize::Letter}};

// The printable part of a landscape page with margins of `marginMm` (the
// print's least, 10 mm), in whole pixels at the resolution the print takes
// (the window's).
QSize printableArea(const QPageSize& size, double marginMm = 10)
{
    const QPageLayout page(size, QPageLayout::Landscape, QMarginsF(marginMm, marginMm, marginMm, marginMm),
                           QPageLayout::Millimeter);
    return wholePixels(printableRect(page, 96).size());
}

}  // namespace

class PrintedGroupPage : public GroupPage {
protected:
    // Prints the print copy through the print dialog onto a PDF file of that
    // paper, <name>.pdf in this run's own folder (a copy goes beside the
    // screenshots); its path.
    QString printToPdf(frmRRTabellen_print* p, const QString& name, QPageSize::PageSizeId paper)
    {
        const QString pdf = ownFile(name + QStringLiteral(".pdf"));
        QFile::remove(pdf);
        Prompt::setHandler([&](const PromptRequest& r) -> QVariant {
            if (r.kind != PromptRequest::Kind::Print)
                return 1;
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(pdf);
            r.printer->setPageSize(QPageSize(paper));
            return true;
        });
        EXPECT_TRUE(p->PrintPage());
        prompts_->setAnswering(true);
        flush();
        keepToLookAt(pdf);
        return pdf;
    }
};

// Pages of 2, 4 and 8 groups with ordinary names, recorded as the print
// copy paints them on A4 and Letter, whatever the screen it is shown on:
// every name whole, in 9 points or more on pages of 2 and 4 groups and in
// no less than the readable type on a page of 8; nothing beyond the page;
// the drawing at least 70 % of the page's height, or every name whole in
// the designed type. The page of 4 printed through the print dialog to a
// PDF file holds every name.
TEST_F(PrintedGroupPage, NamesAreWholeAndThePageIsUsed)
{
    for (const Paper& paper : kPapers) {
        state().LanguageIndex = paper.language;
        const QSize area = printableArea(QPageSize(paper.size));
        for (const Page& page : kPages) {
            SCOPED_TRACE(::testing::Message() << page.name << " on " << paper.name);
            namedRound(page.sizes, false);
            auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
            ASSERT_TRUE(p);
            p->setWindowState(Qt::WindowNoState);
            p->resize(1024, 723);
            settleSizes();
            const QImage before = p->grab().toImage();
            RecordedPage recorded(area, 96, 96);
            {
                QPainter painter(&recorded);
                p->paintPage(painter, area);
            }
            EXPECT_TRUE(p->grab().toImage() == before) << "the print view changed on the screen";
            QMap<QString, double> names;  // each name's type on the page
            for (const RecordedPage::Text& t : recorded.texts) {
                EXPECT_TRUE(QRectF(QPointF(), area).contains(t.box.adjusted(1, 1, -1, -1)))
                    << t.text.toStdString() << " leaves the page";
                EXPECT_GE(t.points, knockout::LayoutScale::kReadablePoints - 1e-9) << t.text.toStdString();
                names[t.text] = qMax(names.value(t.text), t.points);
            }
            const double least = page.sizes.size() == 8 ? knockout::LayoutScale::kReadablePoints : 9.0;
            double smallest = 99;
            for (int k = 0; k < std::accumulate(page.sizes.begin(), page.sizes.end(), 0); ++k) {
                const QString whole = QString::fromUtf8(kOrdinary[k][0]) + QLatin1Char(' ') + QString::fromUtf8(kOrdinary[k][1]);
                ASSERT_TRUE(names.contains(whole)) << whole.toStdString() << " is not whole on the page";
                EXPECT_GE(names.value(whole), least - 1e-9) << whole.toStdString();
                smallest = qMin(smallest, names.value(whole));
            }
            EXPECT_TRUE(recorded.ink.height() >= 0.7 * area.height() || smallest >= 9.0 - 1e-9)
                << "the drawing takes " << recorded.ink.height() << " of " << area.height() << " pixels";
            grabToPng(p, QStringLiteral("groups_printview_%1_%2").arg(page.sizes.size()).arg(QLatin1String(paper.name).left(2)));

            if (page.sizes.size() == 4) {
                // Through the print dialog, onto a PDF file of that paper.
                const QString pdf = printToPdf(
                    p, QStringLiteral("groups_paper_%1").arg(QLatin1String(paper.name).left(2)), paper.size);
                QPdfDocument doc;
                ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
                ASSERT_EQ(doc.pageCount(), 1);
                EXPECT_EQ(doc.pagePointSize(0).toSize(), QPageSize(paper.size).sizePoints().transposed());
                // To look at beside the screenshots.
                doc.render(0, doc.pagePointSize(0).toSize() * 2).save(QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral(".png")));
                // The letters in their order: the text as extracted breaks
                // and spaces where the glyphs stand apart.
                const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s+"))); };
                const QString text = letters(doc.getAllText(0).text());
                for (int k = 0; k < 20; ++k)
                    EXPECT_TRUE(text.contains(letters(QString::fromUtf8(kOrdinary[k][0]) + QString::fromUtf8(kOrdinary[k][1]))))
                        << kOrdinary[k][0] << " not in the PDF";
            }
            WindowRegistry::closeAll();
            flush();
        }
    }
    state().LanguageIndex = 1;
}

// Fault: the printed page of 8 groups shortened long names that its print
// copy at 1366 x 768 showed whole, as the copy laid the groups out for the
// screen. The print copy shows the sheets as they print, side by side,
// whatever its window's size: the same texts (the heading, every grid's
// cells, each name shortened or whole as on paper), each where its paper
// has it, each sheet only made smaller.
TEST_F(PrintedGroupPage, ThePrintCopyShowsThePageAsItPrints)
{
    const QSize area = printableArea(PrinterSeam::defaultPageSize());
    for (bool longNames : {true, false}) {
        for (const Page& page : kPages) {
            namedRound(page.sizes, longNames);
            auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
            ASSERT_TRUE(p);
            p->setWindowState(Qt::WindowNoState);
            // Each sheet as it prints; the copy shows them side by side.
            QVector<QVector<RecordedPage::Text>> sheets;
            for (int k = 0; k < p->pageCount(area); ++k) {
                RecordedPage paper(area, 96, 96);
                {
                    QPainter painter(&paper);
                    p->paintPage(painter, area, k);
                }
                ASSERT_GT(paper.texts.size(), 20);
                sheets << paper.texts;
            }
            EXPECT_EQ(p->shownPages(), sheets.size());
            for (const Screen& screen : kScreens) {
                SCOPED_TRACE(::testing::Message() << page.name << (longNames ? ", long names, " : ", ") << screen.name);
                p->resize(screen.size - QSize(0, 45));
                settleSizes();
                RecordedPage shown(p->size(), 96, 96);
                p->render(&shown);
                QVector<RecordedPage::Text> texts;
                for (const RecordedPage::Text& t : std::as_const(shown.texts))
                    if (t.text != p->printButton()->text() && t.text != p->closeButton()->text())
                        texts << t;
                qsizetype all = 0;
                for (const QVector<RecordedPage::Text>& sheet : std::as_const(sheets))
                    all += sheet.size();
                ASSERT_EQ(texts.size(), all);
                int misplaced = 0;
                qsizetype from = 0;
                for (const QVector<RecordedPage::Text>& paper : std::as_const(sheets)) {
                    const QPointF a = paper.front().at, b = paper.back().at;
                    const QPointF at = texts[from].at;
                    const double scale = QLineF(at, texts[from + paper.size() - 1].at).length() / QLineF(a, b).length();
                    EXPECT_GT(scale, 0.3 / sheets.size());
                    for (int i = 0; i < paper.size(); ++i) {
                        EXPECT_EQ(texts[from + i].text.toStdString(), paper[i].text.toStdString());
                        const QPointF expected = at + (paper[i].at - a) * scale;
                        misplaced += QLineF(expected, texts[from + i].at).length() > 2.0;
                    }
                    from += paper.size();
                }
                EXPECT_EQ(misplaced, 0) << "texts not where the paper has them";
            }
            WindowRegistry::closeAll();
            flush();
        }
    }
}

// Fault: a page of groups took 67 % of a Letter page's height in one
// arrangement where another reached the same type and took 87 %. On paper
// the groups take the arrangement with the largest type in which every
// name stands whole (tried on the page, each arrangement to its largest
// type); of arrangements that reach the same type, the one that fills more
// of the page.
TEST_F(PrintedGroupPage, ThePaperTakesTheArrangementOfTheLargestTypeThatFillsMostOfIt)
{
    for (int names : {0, 1, 2}) {
        for (const Page& page : kPages) {
            if (names == 0)
                shortNamedRound(page.sizes);
            else
                namedRound(page.sizes, names == 2);
            auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
            ASSERT_TRUE(p);
            for (const Paper& paper : kPapers) {
                SCOPED_TRACE(::testing::Message() << page.name << ", names " << names << ", " << paper.name);
                const QSize area = printableArea(QPageSize(paper.size));
                const GroupPageFit chosen = p->paperFit(area);
                const auto used = [](const GroupPageFit& f) { return qint64(f.size.width()) * f.size.height(); };
                QVector<GroupPageFit> whole;
                double largest = 0;
                for (const GroupArrangement& way : p->groupLayout().arrangements()) {
                    const GroupPageFit f = p->paperFit(area, {way});
                    if (f.fits && f.names == NamesShown::Whole) {
                        whole << f;
                        largest = qMax(largest, f.points);
                    }
                }
                if (whole.isEmpty())
                    continue;
                EXPECT_EQ(chosen.names, NamesShown::Whole);
                EXPECT_DOUBLE_EQ(chosen.points, largest) << "a larger type in another arrangement";
                for (const GroupPageFit& f : std::as_const(whole)) {
                    if (f.points == largest) {
                        EXPECT_GE(used(chosen), used(f))
                            << "arrangement " << f.arrangement.perRow << (f.arrangement.sideBySide ? " beside" : " over")
                            << " fills more of the page: " << f.size.width() << "x" << f.size.height() << " against "
                            << chosen.size.width() << "x" << chosen.size.height();
                    }
                }
            }
            WindowRegistry::closeAll();
            flush();
        }
    }
}

// Names of 32 characters, surname and first names.
constexpr const char* kNames32[][2] = {
    {"Featherstonehaugh-Wolkenstein", "Jo"}, {"Hohenzollern-Sigmaringen", "Gerhard"},
    {"Oberhollenzer-Kastelruth", "Gerhard"},  {"Wittmann-Wollmershäuser", "Marianne"},
    {"Müller-Lüdenscheidt", "Bartholomäus"},  {"Schwarzenberg-Hohenau", "Maximilian"},
    {"Papadopoulos-Stavridis", "Magdalena"},  {"Wolkenstein-Trostburg", "Alexandros"},
};

// Fault: the page of 8 groups on A4 drew 0.6 pt into the left and 0.85 pt
// into the right 10 mm margin (its grids' frame lines, the heading's first
// letter): the printer puts the painter's origin at the margin rounded to
// whole pixels, the page was laid out to the painter's edges, and a frame
// line stands half its pen beyond its grid. Pages of 2, 4 and 8 groups with
// names of 32 characters on A4 and Letter: as painted, every text, line
// (with its pen) and shape within the printable area, on every sheet the
// groups take; printed through the print dialog onto a PDF file of that
// paper, no ink within 10 mm of the paper's edges on any of its pages.
TEST_F(PrintedGroupPage, EverythingStandsInsideThePrintableArea)
{
    const std::function<QPair<QString, QString>(int)> names = [](int k) {
        return QPair<QString, QString>(QString::fromUtf8(kNames32[k % 8][0]), QString::fromUtf8(kNames32[k % 8][1]));
    };
    constexpr double kMarginPt = 10 * 72 / 25.4;
    constexpr int kScale = 4;  // render pixels to a point
    for (const Paper& paper : kPapers) {
        state().LanguageIndex = paper.language;
        const QSize area = printableArea(QPageSize(paper.size));
        for (const Page& page : kPages) {
            SCOPED_TRACE(::testing::Message() << page.name << " on " << paper.name);
            namedRound(page.sizes, QStringLiteral("of 32 characters"), names);
            auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
            ASSERT_TRUE(p);
            const int sheets = p->pageCount(area);
            for (int k = 0; k < sheets; ++k) {
                RecordedPage recorded(area, 96, 96);
                {
                    QPainter painter(&recorded);
                    p->paintPage(painter, area, k);
                }
                const QRectF ink = recorded.ink;
                EXPECT_TRUE(QRectF(QPointF(), QSizeF(area)).contains(ink))
                    << "sheet " << k + 1 << ": the ink " << ink.left() << "," << ink.top() << " - " << ink.right()
                    << "," << ink.bottom() << " leaves the printable area " << area.width() << "x" << area.height();
            }

            const QString pdf = printToPdf(
                p, QStringLiteral("groups_paper32_%1_%2").arg(page.sizes.size()).arg(QLatin1String(paper.name).left(2)),
                paper.size);
            QPdfDocument doc;
            ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
            ASSERT_EQ(doc.pageCount(), sheets);
            for (int k = 0; k < sheets; ++k) {
                SCOPED_TRACE(::testing::Message() << "sheet " << k + 1);
                const QSizeF sheet = doc.pagePointSize(k);
                const QImage shown = doc.render(k, (sheet * kScale).toSize());
                {
                    // To look at beside the screenshots: on white paper, 144 dpi.
                    QImage onPaper(shown.size(), QImage::Format_RGB32);
                    onPaper.fill(Qt::white);
                    QPainter(&onPaper).drawImage(0, 0, shown);
                    onPaper.scaled(shown.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .save(QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral("_%1.png").arg(k + 1)));
                }
                // The render pixels that stand whole within the margins; the
                // leftmost, topmost, rightmost and lowest with ink.
                const double margin = kMarginPt * kScale;
                const double right = (sheet.width() - kMarginPt) * kScale, bottom = (sheet.height() - kMarginPt) * kScale;
                const QRect inked = inkedPixels(shown);
                ASSERT_FALSE(inked.isNull()) << "nothing printed";
                const int l = inked.left(), t = inked.top(), r = inked.right(), b = inked.bottom();
                EXPECT_GT(l + 1, margin) << "ink " << kMarginPt - double(l) / kScale << " pt into the left margin";
                EXPECT_GT(t + 1, margin) << "ink " << kMarginPt - double(t) / kScale << " pt into the top margin";
                EXPECT_LT(r, right) << "ink " << (r + 1.0 - right) / kScale << " pt into the right margin";
                EXPECT_LT(b, bottom) << "ink " << (b + 1.0 - bottom) / kScale << " pt into the bottom margin";
            }
            WindowRegistry::closeAll();
            flush();
        }
    }
    state().LanguageIndex = 1;
}

// Fault: at 25 and 30 mm margins, and with long names on Letter at 10 mm
// too, a page kept all its groups on one sheet and cut the names that did
// not fit to their start in the smallest type ("Hohenzollern-Si…"), where
// sheets of fewer groups showed them by the name rule. Pages of 2, 4 and 8
// groups, with ordinary and with long names, on A4 and on Letter at the
// margins the print dialog takes: every text in the least printed type or
// larger, none cut, every player's name whole or as surname and initials;
// each group on one sheet, in their order; one sheet where that does it.
TEST_F(PrintedGroupPage, EveryNameStandsByTheRuleAtEveryMargin)
{
    static const QRegularExpression initials(QStringLiteral("^( \\p{Lu}\\p{Ll}*\\.)+$"));
    for (const bool longNames : {false, true})
        for (const Page& page : kPages) {
            namedRound(page.sizes, longNames);
            auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
            ASSERT_TRUE(p);
            const int players = std::accumulate(page.sizes.begin(), page.sizes.end(), 0);
            for (const Paper& paper : kPapers)
                for (const double margin : {10.0, 25.0, 30.0}) {
                    SCOPED_TRACE(::testing::Message() << page.name << (longNames ? ", long names, " : ", ") << paper.name
                                                      << ", " << margin << " mm");
                    const QSize area = printableArea(QPageSize(paper.size), margin);
                    const int sheets = p->pageCount(area);
                    QStringList texts;
                    QVector<int> groupsOn;  // the first group of each sheet
                    for (int sheet = 0; sheet < sheets; ++sheet) {
                        RecordedPage recorded(area, 96, 96);
                        {
                            QPainter painter(&recorded);
                            p->paintPage(painter, area, sheet);
                        }
                        for (const RecordedPage::Text& t : std::as_const(recorded.texts)) {
                            EXPECT_GE(t.points, kLeastPrintedPoints - 1e-9) << t.text.toStdString();
                            EXPECT_FALSE(t.text.endsWith(QChar(0x2026)) || t.cutAcross()) << t.text.toStdString() << " cut";
                            texts << t.text;
                            if (t.text.startsWith(p->groupLabel(1)->text().section(QLatin1Char(' '), 0, 0)))
                                groupsOn << t.text.section(QLatin1Char(' '), 1, 1).toInt();
                        }
                    }
                    // Each group once, in their order.
                    QVector<int> all(page.sizes.size());
                    std::iota(all.begin(), all.end(), 1);
                    EXPECT_EQ(groupsOn, all);
                    for (int k = 0; k < players; ++k) {
                        const QString surname = QString::fromUtf8(longNames ? kLongSurnames[k % 8] : kOrdinary[k % 32][0]);
                        const QString given =
                            QString::fromUtf8(longNames ? kLongGiven[(k + k / 8) % 8] : kOrdinary[k % 32][1]);
                        const bool shown = std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) {
                            return t == surname + QLatin1Char(' ') + given ||
                                   (t.startsWith(surname) && initials.match(t.mid(surname.size())).hasMatch());
                        });
                        EXPECT_TRUE(shown) << (surname + QLatin1Char(' ') + given).toStdString()
                                           << " neither whole nor as surname and initials";
                    }
                    if (sheets > 1) {
                        // More than one only where one cuts names.
                        const GroupPageFit one = p->paperFit(area);
                        EXPECT_TRUE(one.names == NamesShown::Cut || !one.fits) << sheets << " sheets where one does";
                    }
                }
            WindowRegistry::closeAll();
            flush();
        }
}

// Fault: a page whose groups take several sheets carried its own heading
// ("Ergebnisse Gruppe 1 - 8") on each, also on the sheet of groups 5 to 8,
// and no sheet said which it was. Eight groups of long names at 30 mm, in
// German on A4 and in English on Letter.
TEST_F(PrintedGroupPage, EachSheetNamesItsOwnGroupsAndItsPlace)
{
    namedRound(QVector<int>(8, 4), true);
    for (const Paper& paper : kPapers) {
        SCOPED_TRACE(paper.name);
        state().LanguageIndex = paper.language;
        auto* p = openWindow<frmRRTabellen_print>("frmRRTabellen_print");
        ASSERT_TRUE(p);
        const QSize area = printableArea(QPageSize(paper.size), 30);
        const int sheets = p->pageCount(area);
        ASSERT_GT(sheets, 1);
        const QString group = p->groupLabel(1)->text().section(QLatin1Char(' '), 0, 0);
        for (int sheet = 0; sheet < sheets; ++sheet) {
            RecordedPage recorded(area, 96, 96);
            {
                QPainter painter(&recorded);
                p->paintPage(painter, area, sheet);
            }
            // The heading comes first; the groups' labels name the sheet's groups.
            QStringList texts;
            QVector<int> groups;
            for (const RecordedPage::Text& t : std::as_const(recorded.texts)) {
                texts << t.text;
                if (t.text.startsWith(group + QLatin1Char(' ')))
                    groups << t.text.section(QLatin1Char(' '), 1, 1).toInt();
            }
            ASSERT_FALSE(groups.isEmpty());
            const QString own = groups.size() == 1 ? QString::number(groups.front())
                                                   : QStringLiteral("%1 - %2").arg(groups.front()).arg(groups.back());
            const QString place =
                (paper.language == 1 ? QStringLiteral("Blatt %1 von %2") : QStringLiteral("Sheet %1 of %2"))
                    .arg(sheet + 1)
                    .arg(sheets);
            const QString shown = texts.join(QLatin1Char(' '));
            const QString heading = shown.left(shown.indexOf(place) + place.size());
            EXPECT_TRUE(heading.endsWith(QStringLiteral("Gruppe %1 - Herbstcup / Vorrunde 2 - %2").arg(own, place)))
                << "sheet " << sheet + 1 << ": " << shown.left(160).toStdString();
        }
        WindowRegistry::closeAll();
        flush();
    }
    state().LanguageIndex = 1;
}

}  // namespace kordavin::test
