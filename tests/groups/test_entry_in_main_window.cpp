// The group result entry where the organiser uses it: beside the Control
// Desk in a small main window. Its own page scrolls by the wheel, its scroll
// bar and the page keys while the main window's area stays still; the field
// that has the keys stands whole in view; every name keeps at least its
// surname and initials, one column that scrolls taking the place of two
// columns that would cut them.
#include "window_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/printwindow.h"
#include "foundation/twips.h"
#include "groups/frm_rreingabe.h"
#include "knockout/ko_layout.h"
#include "setup/control_desk.h"
#include "setup/register.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTreeWidget>

using namespace kordavin;
using namespace kordavin::groups;

namespace kordavin::test {

namespace {

// The program's main window in its own size, loaded as the program loads it,
// with the Control Desk opened from its menu; it goes with every window in
// it at the end of the scope.
class SmallMainWindow {
public:
    explicit SmallMainWindow(const QSize& size)
    {
        register_setup_windows();
        main_ = frame::loadMainWindow();
        flush();
        main_->showNormal();
        resize(size);
        activate(main_);
        main_->item(QStringLiteral("controldesk"))->trigger();
        flush();
    }
    ~SmallMainWindow()
    {
        WindowRegistry::closeAll();
        flush();
        main_->unload();
        delete main_;
        flush();
    }
    DemoMDI* operator->() const { return main_; }
    operator DemoMDI*() const { return main_; }

    // As the user makes it larger or smaller.
    void resize(const QSize& size)
    {
        main_->resize(size);
        flush();
    }
    // The result entry of group `g`, opened by a click on its node of the desk.
    frmRREingabe* openEntry(int g)
    {
        ControlDesk* d = ControlDesk::instance();
        if (!d)
            return nullptr;
        QTreeWidgetItem* node = nullptr;
        for (const desk::DeskNode& n : d->tree().nodes)
            if (n.window == QLatin1String("frmRREingabe") && n.Gruppe == g)
                node = d->item(n.key);
        if (!node)
            return nullptr;
        clickItem(d->orgTree(), node);
        flush();
        return qobject_cast<frmRREingabe*>(WindowRegistry::find(QStringLiteral("frmRREingabe")));
    }
    // The main window's area shows no scroll bar: it has nothing to scroll.
    bool areaStill() const
    {
        const QMdiArea* area = main_->mdiArea();
        return area->verticalScrollBar()->maximum() == 0 && area->horizontalScrollBar()->maximum() == 0;
    }
    // The window's frame lies whole in the main window's area.
    bool inArea(QWidget* w) const
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        return sub && QRect(QPoint(), main_->mdiArea()->viewport()->size()).contains(sub->geometry());
    }

private:
    DemoMDI* main_ = nullptr;
};

// Names of 24 to 32 characters, surname and first names.
const char* const kLongNames[][2] = {{"Möller-Hartmann", "Karl-Heinz"},
                                     {"Oberhollenzer-Kastl", "Anna Maria"},
                                     {"Schwarzenberg", "Friedrich-Wilhelm"},
                                     {"Papadopoulos-Stavridis", "Alexis"},
                                     {"Lüdenscheidt-Bergmann", "Maximilian"},
                                     {"Rottluff-Schwarz", "Gerhard"},
                                     {"Wiesenthal-Kröger", "Hannelore"},
                                     {"Zimmermann-Dürr", "Eva-Maria Luise"}};

}  // namespace

// Fault: in a main window of 760 x 560 or 640 x 480, made smaller with the
// entry of a group of eight open beside the desk, the desk and the entry kept
// the height they had: the main window's area scrolled them together, the
// entry's page had nothing to scroll, Page Up and Page Down did nothing, and
// the field the 28th Tab reached stood half under the window's bottom. The
// desk and the entry keep to the area, which never scrolls; the entry's page
// scrolls by the wheel, its scroll bar and the page keys, laid out beside
// its scroll bar; every field Tab reaches stands whole in view.
TEST_F(GroupWindows, ResultEntryInASmallMainWindowScrollsItsOwnPage)
{
    drawnRound({8});
    playGroup(1);
    const struct {
        QSize opened;
        QSize size;
    } cases[] = {{{1024, 768}, {640, 480}}, {{1024, 768}, {760, 560}}, {{640, 480}, {640, 480}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "opened at " << c.opened.width() << " x " << c.opened.height() << ", then "
                                          << c.size.width() << " x " << c.size.height());
        SmallMainWindow m(c.opened);
        frmRREingabe* w = m.openEntry(1);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->MatchCount(), 28);
        m.resize(c.size);
        EXPECT_TRUE(m.areaStill()) << "the main window's area scrolls";
        EXPECT_TRUE(m.inArea(ControlDesk::instance()));
        EXPECT_TRUE(m.inArea(w));
        QScrollArea* own = w->scrollArea();
        QScrollBar* bar = own->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the entry's page has nothing to scroll";
        EXPECT_TRUE(wholeInView(m, bar));
        // Laid out anew beside its scroll bar: the page as wide as what the
        // bar leaves, everything on it within its right margin.
        EXPECT_EQ(own->widget()->width(), own->viewport()->width()) << "the page not laid out beside its scroll bar";
        QVector<QWidget*> parts{w->saveButton(), w->closeButton(), w->grid(), w->placingButton()};
        for (knockout::BoxField* f : w->nameFields())
            parts << f;
        for (QWidget* part : parts)
            EXPECT_LE(part->geometry().right() + 1, own->widget()->width() - twipsToPx(240))
                << part->objectName().toStdString() << " past the page's margin";

        // Tab through every result field from the first, which has the keys
        // as the entry opens, typing into each; Enter saves.
        QVector<QWidget*> boxes;
        for (int i = 1; i <= w->MatchCount(); ++i)
            boxes << w->games1(i) << w->games2(i);
        typeThroughResultFields(m, boxes);
        ASSERT_FALSE(HasFatalFailure());
        hitKey(Qt::Key_Return);
        EXPECT_FALSE(w->hasUnsavedResults());
        EXPECT_EQ(count("T_RRSchema", "Gruppe = 1 AND games1 = 3 AND games2 = 1"), 28);
        ASSERT_FALSE(w->grid()->isHidden());
        EXPECT_TRUE(m.areaStill());

        // The page keys from the field that has the keys reach the top and
        // the standings; the area stays still.
        const auto reach = [&](QWidget* goal, int key) {
            for (int k = 0; k < 10 && !wholeInView(m, goal); ++k)
                hitKey(key);
            EXPECT_TRUE(wholeInView(m, goal)) << goal->objectName().toStdString() << " not reached by the keys";
            EXPECT_TRUE(m.areaStill());
        };
        reach(w->saveButton(), Qt::Key_PageUp);
        EXPECT_EQ(bar->value(), 0);
        reach(w->grid(), Qt::Key_PageDown);
        grabToPng(m, QStringLiteral("groups_frmRREingabe_main_standings_%1x%2").arg(c.size.width()).arg(c.size.height()));
        reach(w->saveButton(), Qt::Key_PageUp);

        // The wheel over the page and a click into the scroll bar's groove
        // move the page down.
        int before = bar->value();
        turnWheel(own->viewport(), true);
        EXPECT_GT(bar->value(), before) << "the wheel does not scroll the page";
        EXPECT_TRUE(m.areaStill());
        QStyleOptionSlider groove;
        groove.initFrom(bar);
        groove.orientation = Qt::Vertical;
        groove.minimum = bar->minimum();
        groove.maximum = bar->maximum();
        groove.sliderPosition = groove.sliderValue = bar->value();
        groove.pageStep = bar->pageStep();
        groove.singleStep = bar->singleStep();
        const QRect below = bar->style()->subControlRect(QStyle::CC_ScrollBar, &groove, QStyle::SC_ScrollBarAddPage, bar);
        ASSERT_FALSE(below.isEmpty());
        before = bar->value();
        click(bar, below.center());
        EXPECT_GT(bar->value(), before) << "a click into the scroll bar does not scroll the page";
        EXPECT_TRUE(m.areaStill());

        // The keys in the desk, then a click on the entry's empty page: Page
        // Up scrolls the page again.
        click(ControlDesk::instance()->orgTree()->viewport(),
              QPoint(4, ControlDesk::instance()->orgTree()->viewport()->height() - 4));
        QWidget* page = own->widget();
        QPoint empty(page->width() - 4, 4);
        for (; empty.y() < page->height() && page->childAt(empty); empty.ry() += 8) {
        }
        ASSERT_LT(empty.y(), page->height());
        own->ensureVisible(empty.x(), empty.y(), 0, 0);
        before = bar->value();
        click(page, empty);
        EXPECT_TRUE(w->isAncestorOf(focused())) << "the click left the keys outside the entry";
        hitKey(Qt::Key_PageUp);
        EXPECT_LT(bar->value(), before) << "Page Up on the empty page does nothing";
        EXPECT_TRUE(m.areaStill());
    }
}

// Fault: a group of eight beside the desk in a main window of 760 x 560 laid
// its 28 rows out in two columns and cut every name to about twelve
// characters ("Möller-Hartm…"), at 640 x 480 to about six, where a group of
// six kept "Surname K.". Groups of three to eight with names of 24 to 32
// characters, in the main window at 640 x 480, 760 x 560 and 1024 x 768, in
// both languages: every name of the entry rows and of the standings shows at
// least its surname and initials, in a readable type, inside its field and
// within the page's width.
TEST_F(GroupWindows, EveryGroupSizeKeepsSurnameAndInitialsInASmallMainWindow)
{
    const QVector<int> sizes{3, 4, 5, 6, 7, 8};
    drawnRound(sizes);
    for (int g = 1; g <= sizes.size(); ++g) {
        for (int pos = 1; pos <= sizes[g - 1]; ++pos) {
            const qint32 id =
                scalar("select Spielerid from T_Gruppen WHERE Gruppe = ? AND Pos = ?", {g, pos}).toInt();
            const QString surname = QString::fromUtf8(kLongNames[pos - 1][0]);
            const QString given = QString::fromUtf8(kLongNames[pos - 1][1]);
            ASSERT_GE(surname.size() + 1 + given.size(), 24);
            ASSERT_LE(surname.size() + 1 + given.size(), 32);
            sql("update T_Gruppen set Nachname = ?, Vorname = ? WHERE Spielerid = ?", {surname, given, id});
            sql("update T_RRSchema set Nachname1 = ?, Vorname1 = ? WHERE Spielerid1 = ?", {surname, given, id});
            sql("update T_RRSchema set Nachname2 = ?, Vorname2 = ? WHERE Spielerid2 = ?", {surname, given, id});
        }
        playGroup(g);
    }
    const auto keepsSurnameAndInitials = [](const QString& shown, const ShownName& n) {
        return !shown.contains(QChar(0x2026)) &&
               shown.startsWith(n.surname + QLatin1Char(' ') + n.given.left(1));
    };
    for (int language : {1, 2}) {
        sql("update a_system set sy_lgidx = ?", {language});
        for (const QSize& size : {QSize(640, 480), QSize(760, 560), QSize(1024, 768)}) {
            SmallMainWindow m(size);
            for (int g = 1; g <= sizes.size(); ++g) {
                SCOPED_TRACE(::testing::Message() << (language == 1 ? "German, " : "English, ") << size.width()
                                                  << " x " << size.height() << ", a group of " << sizes[g - 1]);
                frmRREingabe* w = m.openEntry(g);
                ASSERT_TRUE(w);
                ASSERT_EQ(w->MatchCount(), sizes[g - 1] * (sizes[g - 1] - 1) / 2);
                const int pageWidth = w->scrollArea()->viewport()->width();
                for (knockout::BoxField* f : w->nameFields()) {
                    // The name as it is drawn.
                    RecordedPage drawn(f->size(), 96, 96);
                    f->render(&drawn);
                    ASSERT_EQ(drawn.texts.size(), 1) << f->objectName().toStdString();
                    const RecordedPage::Text& t = drawn.texts.front();
                    EXPECT_TRUE(keepsSurnameAndInitials(t.text, f->playerName()))
                        << t.text.toStdString() << " for " << f->text().toStdString();
                    EXPECT_TRUE(QRectF(f->rect()).contains(t.box)) << t.text.toStdString() << " cut at its edge";
                    EXPECT_GE(t.points, knockout::LayoutScale::kReadablePoints - 1e-9) << t.text.toStdString();
                    EXPECT_LE(f->geometry().right(), pageWidth - 1) << f->objectName().toStdString() << " past the page";
                }
                FlexGrid* table = w->grid();
                ASSERT_FALSE(table->isHidden());
                EXPECT_LE(table->geometry().right(), pageWidth - 1) << "the standings past the page";
                for (int r = 1; r <= table->dataRows(); ++r) {
                    const ShownName* n = table->cellName(r, 1);
                    ASSERT_TRUE(n);
                    EXPECT_TRUE(keepsSurnameAndInitials(table->shownText(r, 1), *n)) << table->shownText(r, 1).toStdString();
                }
                // To look at: the smallest and the largest group.
                if (g == 1 || g == sizes.size())
                    grabToPng(m, QStringLiteral("groups_frmRREingabe_main_%1_%2x%3_%4")
                                     .arg(sizes[g - 1])
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(language == 1 ? "de" : "en"));
            }
        }
    }
    state().LanguageIndex = 1;
}

}  // namespace kordavin::test
