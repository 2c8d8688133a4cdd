// The frame: main window, menus and window bar, start page and language
// switch, settings, help, start-up, grid fitting and printing, the message
// box with own captions and the tooltip class.
#include "test_support.h"

#include "foundation/db.h"
#include "foundation/fitgrid.h"
#include "foundation/flexgrid.h"
#include "foundation/fonts.h"
#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/frame/frmlanguage.h"
#include "foundation/frame/frmpdf.h"
#include "foundation/frame/frmsplash.h"
#include "foundation/frame/frmsystem.h"
#include "foundation/frame/help.h"
#include "foundation/frame/register.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/printgrid.h"
#include "foundation/shared_state.h"
#include "foundation/tooltip.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QPdfWriter>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QScopeGuard>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QFrame>
#include <QToolButton>
#include <cmath>
#include <functional>

using namespace kordavin;
using kordavin::test::settle;

namespace {

// A list window of a later subsystem, as the menu would open it.
class TestList : public KWindow {
public:
    // The name passed here is the one the main window's "spieler" item opens, so a registered
    // factory for "frmSpieler" puts this window behind that item. The size of 300 by 200 is read
    // back later to show that the window keeps its own size over the maximised start page.
    TestList() : KWindow(QStringLiteral("frmSpieler")) { resize(300, 200); }
};

class FrameTest : public test::DbFixture {
protected:
    // The base runs first, and the windows are registered here, so a test that registers its own
    // factory for a name does so on top of these. The program folder is set before any main window
    // loads, because the state of the help items depends on the files found there.
    void SetUp() override
    {
        test::DbFixture::SetUp();
        register_frame_windows();
        helpDir_ = std::make_unique<QTemporaryDir>();
        frame::setProgramFolder(helpDir_->path());
        frame::setQuitHandler([this] { ++quits_; });
        // Returning true reports that the address was opened, so the program shows no message. A
        // test that wants the other path sets an opener returning false.
        frame::setExternalOpener([this](const QUrl& u) {
            opened_ << u;
            return true;
        });
    }
    // The main window goes first and settle lets its pending work run while the handlers are still
    // in place. The handlers must then be cleared because they capture this fixture; left set,
    // they would call into a destroyed object. A test that leaves no main window is fine, since
    // deleting a null pointer does nothing.
    void TearDown() override
    {
        delete frame::mainWindow();
        settle();
        frame::setQuitHandler({});
        frame::setExternalOpener({});
        frame::setProgramFolder({});
        test::DbFixture::TearDown();
    }

    // The painter is declared after the writer and so is destroyed before it, which ends the
    // painting while the writer still exists. The file is complete when the function returns, and
    // the main window can be loaded right after it.
    void writePdf(const QString& path, const QString& text)
    {
        QPdfWriter w(path);
        QPainter p(&w);
        p.setFont(QFont(fonts::family(QStringLiteral("Arial")), 24));
        p.drawText(QPointF(500, 1000), text);
    }

    // The pointer returned is good only until something rebuilds the main window, such as a flag
    // click or saving the settings. Tests that go past such a step watch it with a QPointer and
    // fetch the new window from frame::mainWindow().
    DemoMDI* load()
    {
        DemoMDI* m = frame::loadMainWindow();
        settle();
        return m;
    }

    // Created anew in SetUp and removed from disk with the fixture, after TearDown has taken the
    // path back out of the program.
    std::unique_ptr<QTemporaryDir> helpDir_;
    // A count rather than a flag, so a test can tell a second quit from the first: "Programm
    // beenden" makes it 1 and the close box after it 2.
    int quits_ = 0;
    // Holds the addresses in the order they were asked for, which lets a test match the help file
    // to index 0 and the home page to index 1.
    QList<QUrl> opened_;
};

// Asks the menu's action, not the menu: a QMenu counts as visible only while it is popped open,
// whereas its action tells whether the title stands in the menu bar. The titles come out in the
// order of menuBarMenus().
QStringList visibleMenuTitles(DemoMDI* m)
{
    QStringList out;
    for (QMenu* menu : m->menuBarMenus())
        if (menu->menuAction()->isVisible())
            out << menu->title();
    return out;
}

}  // namespace

// ---------------------------------------------------------------- main window and language

TEST_F(FrameTest, MenusFollowTheLanguageStoredByTheStartPage)
{
    // Goes through one full round: German from the stored row, English after the second flag,
    // German again after the first. After each switch the test checks the stored value, the
    // destruction of the old windows and the texts of the new ones, since a switch builds a new
    // main window instead of renaming the old one.
    DemoMDI* m = load();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Kordavin - Turnierverwaltung für E-Dart"));
    EXPECT_EQ(visibleMenuTitles(m), (QStringList{"Datei", "Stammdaten", "Pokalane", "Ranglisten", "? Hilfe"}));
    EXPECT_EQ(m->item("spieler")->text(), QStringLiteral("Stammdaten Spieler"));
    EXPECT_EQ(m->item("ende")->text(), QStringLiteral("Programm beenden"));
    // hidden and disabled as designed
    EXPECT_FALSE(m->menu("mnuspiel")->menuAction()->isVisible());
    EXPECT_FALSE(m->menu("hilfsprogramme")->menuAction()->isVisible());
    EXPECT_FALSE(m->menu("hilfsprogramme")->menuAction()->isEnabled());
    EXPECT_FALSE(m->item("initdb")->isVisible());
    EXPECT_FALSE(m->item("initdb")->isEnabled());
    EXPECT_FALSE(m->item("trennlinie7")->isVisible());
    EXPECT_EQ(m->item("spieler1verw")->text(), QStringLiteral("Spieler 1 wechsekn"));
    // the start page is open, the window bar 24 pixels high and empty
    auto* start = qobject_cast<frmLanguage*>(WindowRegistry::find("frmLanguage"));
    // Stops the test on a null pointer, because the next lines and the flag click read through it.
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->windowTitle().isEmpty());
    EXPECT_EQ(m->windowBar()->height(), 24);
    EXPECT_EQ(m->windowBar()->count(), 0);

    // Both pointers turn null by themselves when their windows are destroyed. The start page is
    // destroyed by its own click, so neither m nor start may be used after the settle below.
    QPointer<DemoMDI> old = m;
    QPointer<frmLanguage> oldStart = start;
    start->Image2_Click();
    settle();
    EXPECT_EQ(scalar("select sy_lgidx from a_system WHERE sy_id = 1").toInt(), 2);
    EXPECT_EQ(state().LanguageIndex, 2);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(oldStart.isNull());
    // Fetched afresh, since the switch has replaced the window that load() returned.
    DemoMDI* en = frame::mainWindow();
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->windowTitle(), QStringLiteral("Kordavin - tournament manager for electronic darts"));
    EXPECT_EQ(visibleMenuTitles(en), (QStringList{"File", "Master data", "Tournaments", "Rankings", "? Help"}));
    EXPECT_EQ(en->item("spieler")->text(), QStringLiteral("Master data players"));
    EXPECT_EQ(en->item("system")->text(), QStringLiteral("System settings"));
    EXPECT_EQ(en->item("ende")->text(), QStringLiteral("Exit program"));
    EXPECT_TRUE(WindowRegistry::isOpen("frmLanguage"));

    // the language already in use still stores and reloads
    QPointer<DemoMDI> en1 = en;
    // Language 2 is in use at this point and this flag stands for 1, so the stored value goes from
    // 2 back to 1 and the German texts return. The start page has to be looked up again because
    // the first switch replaced it.
    qobject_cast<frmLanguage*>(WindowRegistry::find("frmLanguage"))->Image1_Click();
    settle();
    EXPECT_TRUE(en1.isNull());
    EXPECT_EQ(scalar("select sy_lgidx from a_system WHERE sy_id = 1").toInt(), 1);
    EXPECT_EQ(frame::mainWindow()->item("spieler")->text(), QStringLiteral("Stammdaten Spieler"));
}

// Fault: on a read-only file a flag said "Die Datenbank ist
// schreibgeschützt; es wurde nichts gespeichert." and the language stayed.
// The flag changes the language until the program ends, every later load
// of the texts keeps it, the user is told once, in the language chosen,
// that the choice is not kept, and nothing is written.
TEST_F(FrameTest, OnAReadOnlyFileAFlagChangesTheLanguageForTheSession)
{
    // Access rights are checked when a file is opened, so a connection already open would keep its
    // right to write. Closing, changing the rights and opening again makes the program meet a
    // read-only file, and the second ASSERT below confirms that before the test builds on it.
    kdb::Db::close();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Set before the first ASSERT because a failing ASSERT returns from the test at once; the
    // guard gives the owner the right to write back on that way out too.
    const auto writable = qScopeGuard([this] { QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner); });
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(kdb::Db::isReadOnly());
    // Taken before the main window loads, so a write during loading would show in the comparison
    // at the end as well as one made by the flags.
    const QByteArray before = test::fileHash(dbPath());
    load();
    const auto menus = [] { return visibleMenuTitles(frame::mainWindow()).join(QLatin1Char('|')).toStdString(); };
    // Reads the expected message from the text table for the given language, so the test does not
    // repeat its wording. The two ASSERTs below are needed because an absent row would give an
    // empty text, and an empty message would then count as a match.
    const auto notKept = [this](int language) {
        return scalar("select lg_text from a_language WHERE lg_form = 'msgboxsprachenichtgespeichert' AND lg_lgidx = ?",
                      {language})
            .toString();
    };
    ASSERT_FALSE(notKept(1).isEmpty());
    ASSERT_FALSE(notKept(2).isEmpty());

    // One click: the object name of the flag's label, the language number it must set, and the
    // visible menu titles joined with a bar.
    struct Flag {
        const char* image;
        int language;
        const char* menus;
    };
    // The stored language stays 1 throughout. The first click leaves it and the second comes back
    // to it, so the second round shows that the message also appears when the choice equals what
    // is stored.
    const Flag flags[] = {
        {"Image2", 2, "File|Master data|Tournaments|Rankings|? Help"},
        {"Image1", 1, "Datei|Stammdaten|Pokalane|Ranglisten|? Hilfe"},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.image);
        // Looked up in each round, because the click and the reload further down both replace the
        // start page.
        auto* start = qobject_cast<frmLanguage*>(WindowRegistry::find("frmLanguage"));
        ASSERT_TRUE(start);
        prompts_->clear();
        // Goes through a click on the label found by its name, not through the handler, so the
        // link from label to handler is tested too.
        test::click(start->findChild<QLabel*>(QString::fromLatin1(f.image)));
        settle();
        EXPECT_EQ(state().LanguageIndex, f.language);
        ASSERT_TRUE(frame::mainWindow());
        EXPECT_EQ(menus(), f.menus);
        ASSERT_EQ(prompts_->count(), 1) << prompts_->lastText().toStdString();
        EXPECT_EQ(prompts_->lastText().toStdString(), notKept(f.language).toStdString());
        // A later load of the settings and texts (the settings window's
        // cancel, a new main window) keeps the language chosen: each of
        // them, the settings read before the texts load.
        Module1::ReadSettings();
        EXPECT_EQ(state().LanguageIndex, f.language) << "the settings read takes the stored language";
        mod_language::LoadGlobalTexts();
        EXPECT_EQ(state().LanguageIndex, f.language);
        // Builds a new main window as the settings window would, this time with no flag clicked.
        // The menus must keep the chosen language, and the message count must stay at 1, since a
        // reload is no new choice.
        frame::ReloadMainWindow(nullptr);
        settle();
        EXPECT_EQ(menus(), f.menus);
        EXPECT_EQ(prompts_->count(), 1);
    }
    // Closing first means that whatever the connection does to the file when it ends is covered by
    // the hash.
    kdb::Db::close();
    EXPECT_EQ(test::fileHash(dbPath()), before);
}

// Opens a list beside the start page and then switches the language. The list must be destroyed,
// not merely hidden, and must leave neither a registry entry nor a button in the new window bar.
TEST_F(FrameTest, LanguageSwitchClosesEveryChildWindow)
{
    WindowRegistry::registerFactory("frmSpieler", [] { return new TestList(); });
    DemoMDI* m = load();
    m->item("spieler")->trigger();
    // A QPointer, because the test has to see the window's destruction after the switch without
    // touching the freed object.
    QPointer<QWidget> list = WindowRegistry::find("frmSpieler");
    ASSERT_FALSE(list.isNull());
    qobject_cast<frmLanguage*>(WindowRegistry::find("frmLanguage"))->Image2_Click();
    settle();
    EXPECT_TRUE(list.isNull());
    EXPECT_FALSE(WindowRegistry::isOpen("frmSpieler"));
    EXPECT_EQ(frame::mainWindow()->windowBar()->count(), 0);
}

// The list is opened, the settings are laid over it, and the list is opened again. The second
// opening must find the existing window, bring it forward and mark its entry, and it must not run
// the factory into a second window.
TEST_F(FrameTest, SecondOpenFromTheMenuKeepsOneWindowAndOneBarEntry)
{
    WindowRegistry::registerFactory("frmSpieler", [] { return new TestList(); });
    DemoMDI* m = load();
    QAction* item = m->item("spieler");
    item->trigger();
    QWidget* first = WindowRegistry::find("frmSpieler");
    ASSERT_NE(first, nullptr);
    // Puts another window in front; without it the list would already be the active one and the
    // second trigger could do nothing unnoticed.
    m->item("system")->trigger();
    item->trigger();
    settle();
    EXPECT_EQ(WindowRegistry::find("frmSpieler"), first);
    // Counts the windows themselves by object name, because the registry returns a single window
    // for a name and would not reveal a twin. Each comparison adds 0 or 1.
    int lists = 0;
    for (KWindow* k : m->findChildren<KWindow*>())
        lists += k->objectName() == QStringLiteral("frmSpieler");
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Stammdaten Spieler"));
    EXPECT_EQ(m->windowBar()->captions(), (QStringList{"Systemeinstellungen", "Stammdaten Spieler"}));
    // a window of its own size over the maximised start page
    auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(first->size(), QSize(300, 200));
    // Gives the main window a fixed size so that the picture comes out the same from run to run.
    m->showNormal();
    m->resize(1000, 700);
    settle();
    test::grabToPng(m, "frame_two_windows");
    EXPECT_TRUE(m->windowBar()->entryFor(first)->isChecked());
    EXPECT_FALSE(m->windowBar()->entryFor(WindowRegistry::find("frmSystem"))->isChecked());
    // it came to the front
    ASSERT_NE(m->mdiArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(m->mdiArea()->activeSubWindow()->widget(), first);

    // a click on the settings' entry brings the settings forward
    QWidget* sys = WindowRegistry::find("frmSystem");
    // The bar works in both directions: opening a window marks its entry, and clicking an entry
    // activates its window. Here the settings have to come forward over the list.
    m->windowBar()->entryFor(sys)->click();
    EXPECT_EQ(m->mdiArea()->activeSubWindow()->widget(), sys);
    // A checkable button on its own is unchecked by a second click; an entry has to stay marked as
    // long as its window is the active one.
    m->windowBar()->entryFor(sys)->click();  // again: it stays the marked one
    EXPECT_TRUE(m->windowBar()->entryFor(sys)->isChecked());
    EXPECT_FALSE(m->windowBar()->entryFor(first)->isChecked());

    // closing removes the entry
    first->close();
    settle();
    EXPECT_FALSE(WindowRegistry::isOpen("frmSpieler"));
    EXPECT_EQ(m->windowBar()->captions(), QStringList{"Systemeinstellungen"});
    // and a new open creates it again
    item->trigger();
    EXPECT_TRUE(WindowRegistry::isOpen("frmSpieler"));
    EXPECT_EQ(m->windowBar()->count(), 2);
}

// No window is registered for this item in the fixture's set-up as the test sees it, so the
// trigger must pass without an entry in the bar and without a message.
TEST_F(FrameTest, MenuItemWithoutItsWindowDoesNothing)
{
    DemoMDI* m = load();
    m->item("controldesk")->trigger();
    EXPECT_EQ(m->windowBar()->count(), 0);
    EXPECT_EQ(prompts_->count(), 0);
}

// Because the quit handler only counts, both ways of ending can run one after the other in the
// same test. The menu item leaves the child windows standing, whereas the close box of the main
// window takes the settings and the start page with it.
TEST_F(FrameTest, CloseBoxAndProgrammBeendenEndTheProgram)
{
    DemoMDI* m = load();
    m->item("system")->trigger();
    m->item("ende")->trigger();
    EXPECT_EQ(quits_, 1);
    // "Programm beenden" runs no window's closing
    EXPECT_TRUE(WindowRegistry::isOpen("frmSystem"));

    m->close();
    settle();
    EXPECT_EQ(quits_, 2);
    EXPECT_FALSE(WindowRegistry::isOpen("frmSystem"));
    EXPECT_FALSE(WindowRegistry::isOpen("frmLanguage"));
}

// ---------------------------------------------------------------- settings

namespace {
// What a key pressed anywhere in the window triggers.
void pressKey(QWidget* w, Qt::Key key)
{
    // Emits the signal directly, so neither focus nor an active window is needed. Only a shortcut
    // with the window-and-children context counts, since that is what makes a key work from any
    // field inside. It returns straight after the emit, because the handler may close the window
    // and destroy the remaining shortcuts in the list.
    for (QShortcut* s : w->findChildren<QShortcut*>()) {
        if (s->key() == QKeySequence(key) && s->context() == Qt::WidgetWithChildrenShortcut) {
            emit s->activated();
            return;
        }
    }
    ADD_FAILURE() << "no shortcut for key " << key;
}

// Gives null when the registered window is missing or of another class, so callers check it before
// they use the fields.
frmSystem* openSettings(DemoMDI* m)
{
    m->item("system")->trigger();
    settle();
    return qobject_cast<frmSystem*>(WindowRegistry::find("frmSystem"));
}
}  // namespace

namespace {

// A window that holds typed input until it is told otherwise; it asks
// whether the input may go, as a result entry does.
class TypedWindow : public KWindow {
public:
    // Takes the same name as the list window, so the "spieler" item opens it and it goes through
    // the paths of a real list.
    TypedWindow() : KWindow(QStringLiteral("frmSpieler")) { resize(300, 200); }
    // Counts each call, also when nothing was typed. The question is asked only while typed is
    // true, because the || stops at the first true operand. The number of calls and the number of
    // prompts can therefore be checked separately.
    bool mayClose() override
    {
        ++asked;
        return !typed || Prompt::question(this, QStringLiteral("Eingaben verwerfen?"));
    }
    // Starts as true so that a freshly opened window already has something to lose; the last part
    // of the test sets it to false.
    bool typed = true;
    // Set back to 0 between the two attempts, which makes the expected value 1 for each of them.
    int asked = 0;
};

}  // namespace

// Every way the main window lets a window go asks a window that holds typed
// input first, once; "No" keeps the window and stops the action; windows
// without typed input go as before.
TEST_F(FrameTest, AWindowWithTypedInputIsAskedOnEveryWayItCanGo)
{
    // For every path the same window is put at risk twice. The first attempt is answered with No
    // and must leave the window, the main window and the stored values as they were; the second is
    // answered with Yes and must go through.
    WindowRegistry::registerFactory("frmSpieler", [] { return new TypedWindow(); });
    // A way to lose the window: go starts it and done reports whether its effect took place. The
    // effect differs from path to path: a closed window, a changed database value or one more
    // quit.
    struct Path {
        const char* name;
        std::function<void(DemoMDI*)> go;
        std::function<bool()> done;  // the action went through
    };
    // Declared before the table because the last two entries hold a reference to it. It is set in
    // each round just before the first attempt, so quits of earlier rounds do not count as
    // success.
    int quitsBefore = 0;
    const Path paths[] = {
        {"its close box", [](DemoMDI*) { WindowRegistry::find("frmSpieler")->parentWidget()->close(); },
         [] { return !WindowRegistry::isOpen("frmSpieler"); }},
        {"the desk's swap (registry close)", [](DemoMDI*) { WindowRegistry::close("frmSpieler"); },
         [] { return !WindowRegistry::isOpen("frmSpieler"); }},
        {"the language switch",
         [](DemoMDI*) { qobject_cast<frmLanguage*>(WindowRegistry::find("frmLanguage"))->Image2_Click(); },
         [this] { return scalar("select sy_lgidx from a_system").toInt() == 2; }},
        {"saving the settings",
         [](DemoMDI* m) {
             // The settings are opened, changed and confirmed in each attempt. After a refused
             // save the field is filled again, so the second attempt does not depend on what the
             // first left in the window.
             m->item("system")->trigger();
             auto* s = qobject_cast<frmSystem*>(WindowRegistry::find("frmSystem"));
             s->curr()->setText("CHF");
             pressKey(s, Qt::Key_Return);
         },
         [this] { return scalar("select sy_curr from a_system").toString() == QStringLiteral("CHF"); }},
        {"Programm beenden", [](DemoMDI* m) { m->item("ende")->trigger(); },
         [this, &quitsBefore] { return quits_ > quitsBefore; }},
        {"the main window's close box", [](DemoMDI* m) { m->close(); },
         [this, &quitsBefore] { return quits_ > quitsBefore; }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // Takes back what the round before stored. Without it the language path would leave a 2
        // and the settings path "CHF", and a done() looking at these values could be true before
        // anything happened. The copy in memory is set along with the row.
        sql("update a_system set sy_lgidx = 1, sy_curr = 'EUR'");
        state().LanguageIndex = 1;
        DemoMDI* m = load();
        QPointer<DemoMDI> main = m;
        m->item("spieler")->trigger();
        // dynamic_cast is used because TypedWindow has no Q_OBJECT macro, which qobject_cast needs
        // to recognise a class.
        QPointer<TypedWindow> w = dynamic_cast<TypedWindow*>(WindowRegistry::find("frmSpieler"));
        ASSERT_FALSE(w.isNull());
        quitsBefore = quits_;
        prompts_->clear();
        prompts_->answer(2);  // No: keep what was typed
        p.go(m);
        settle();
        // A window that has gone gives -1 here instead of a read through null; the ASSERT on the
        // next line then ends the test with a clear message.
        EXPECT_EQ(w ? w->asked : -1, 1);
        ASSERT_FALSE(w.isNull()) << "the window went";
        EXPECT_FALSE(p.done());
        EXPECT_EQ(frame::mainWindow(), main.data());
        EXPECT_EQ(m->windowBar()->entryFor(w) != nullptr, true);

        // Only the window's own counter starts again. The prompts are not cleared, so the 2
        // expected below means one question for the refused attempt and one for the granted one.
        w->asked = 0;
        prompts_->answer(1);  // Yes: let it go
        p.go(frame::mainWindow());
        settle();
        EXPECT_EQ(prompts_->count(), 2) << "asked once per attempt";
        EXPECT_TRUE(p.done());
        // Not every path destroys the window: "Programm beenden" leaves it open when the quit
        // handler merely counts. Where it survives, it must have been asked exactly once in this
        // attempt.
        if (w) {
            EXPECT_EQ(w->asked, 1);
        }
        // Clears both the main window and any registered window still open, so that the next round
        // opens a new TypedWindow with its input untouched.
        delete frame::mainWindow();
        settle();
        WindowRegistry::closeAll();
        settle();
    }

    // Without typed input nothing is asked.
    DemoMDI* m = load();
    m->item("spieler")->trigger();
    dynamic_cast<TypedWindow*>(WindowRegistry::find("frmSpieler"))->typed = false;
    prompts_->clear();
    m->item("ende")->trigger();
    EXPECT_EQ(prompts_->count(), 0);
}

TEST_F(FrameTest, SettingsShowTheStoredRow)
{
    // Written before the main window loads and with values that differ from the defaults, so the
    // window cannot pass by showing what it would show anyway.
    sql("Update a_system set sy_erglen = 3, sy_ptswin = 4, sy_ptsdraw = 2, sy_curr = 'CHF' WHERE sy_id = 1");
    DemoMDI* m = load();
    frmSystem* s = openSettings(m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Systemeinstellungen"));
    EXPECT_EQ(s->curr()->text(), QStringLiteral("CHF"));
    EXPECT_EQ(s->curr()->maxLength(), 3);
    EXPECT_EQ(s->focusWidget(), s->curr());  // typing replaces the mark
    EXPECT_EQ(s->curr()->selectedText(), QStringLiteral("CHF"));
    EXPECT_EQ(s->ptswin()->text(), QStringLiteral("4"));
    EXPECT_EQ(s->ptsdraw()->text(), QStringLiteral("2"));
    // The index is one less than the value: a stored digit count of 3 checks option 2, and
    // language 1 checks option 0.
    EXPECT_TRUE(s->erglenoption(2)->isChecked());
    EXPECT_TRUE(s->languageoption(0)->isChecked());
    // the stored digit count is red, the others black; a click moves the red
    EXPECT_EQ(s->erglentext(2)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(s->erglentext(0)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // setChecked changes the button but does not emit clicked, so the handler is called by hand.
    // Together the two lines stand for a user's click, and the same pair is used for the language
    // options.
    s->erglenoption(0)->setChecked(true);
    s->erglenoption_Click(0);
    EXPECT_EQ(s->erglentext(0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(s->erglentext(2)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(s->mlLabel(0)->text(), QStringLiteral("Sprachauswahl"));
    EXPECT_EQ(s->frame1()->title(), QStringLiteral("Datenblatt"));
}

// One row of input for the two points fields together with the result expected from saving it.
struct PointsCase {
    const char* win;
    const char* draw;
    // Expected both as the return value of but_save_Click and as the closing of the settings
    // window.
    bool saved;
    // Compared only when the row is to be saved; for refused input the test looks for the values
    // from before, 2 and 1.
    int storedWin, storedDraw;
    // Empty when nothing is refused. Otherwise it is used to find the field, to catch its colour
    // during the message and to check that it has the focus afterwards.
    const char* refused;  // objectName of the refused field
};

// Used by GoogleTest to name the case in a failure. The square brackets make empty input and a
// single blank tell apart.
void PrintTo(const PointsCase& c, std::ostream* os) { *os << "win[" << c.win << "] draw[" << c.draw << "]"; }

// Adds the parameter to the fixture, so each row runs with a database and main window of its own.
class SettingsValidation : public FrameTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(SettingsValidation, PointsFields)
{
    const PointsCase c = GetParam();
    DemoMDI* m = load();
    frmSystem* s = openSettings(m);
    ASSERT_NE(s, nullptr);
    s->ptswin()->setText(QString::fromUtf8(c.win));
    s->ptsdraw()->setText(QString::fromUtf8(c.draw));
    // the refused field is yellow while the message shows
    QColor during;
    // Declared outside the handler because the handler holds it by reference, as it does the
    // colour; both have to live as long as the save can show a message.
    QString refusedName = QString::fromUtf8(c.refused);
    // Takes the place of the recording handler, because the field's colour has to be read while
    // the message is up. Once the handler returns, the save puts the normal colour back, which the
    // test checks after the call. For a row that is saved no message comes and the handler does
    // not run.
    Prompt::setHandler([&](const PromptRequest& r) -> QVariant {
        if (auto* f = s->findChild<QLineEdit*>(refusedName))
            during = f->palette().color(QPalette::Base);
        EXPECT_EQ(r.text, state().texts.MsgInputFalse);
        EXPECT_EQ(r.icon, PromptIcon::Warning);
        return 1;
    });
    // Called directly to get its return value. settle follows because the window's closing is
    // checked afterwards.
    const bool ok = s->but_save_Click();
    settle();
    EXPECT_EQ(ok, c.saved);
    if (c.saved) {
        EXPECT_FALSE(WindowRegistry::isOpen("frmSystem"));
        EXPECT_EQ(scalar("select sy_ptswin from a_system").toInt(), c.storedWin);
        EXPECT_EQ(scalar("select sy_ptsdraw from a_system").toInt(), c.storedDraw);
    } else {
        EXPECT_TRUE(WindowRegistry::isOpen("frmSystem"));
        EXPECT_EQ(during, kordavin::colorFromBgr(state().FieldColorError));
        auto* f = s->findChild<QLineEdit*>(refusedName);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->palette().color(QPalette::Base), kordavin::colorFromBgr(state().FieldColorNormal));
        EXPECT_EQ(s->focusWidget(), f);
        EXPECT_EQ(scalar("select sy_ptswin from a_system").toInt(), 2);  // nothing stored
        EXPECT_EQ(scalar("select sy_ptsdraw from a_system").toInt(), 1);
    }
}

// Empty and blank input are accepted and stored as 0: "" with "3" gives 0 and 3. A letter or a
// lone minus sign is refused. When both fields are wrong, as with "a" and "b", the win field is
// the one reported.
INSTANTIATE_TEST_SUITE_P(Frame, SettingsValidation,
                         ::testing::Values(PointsCase{"", "3", true, 0, 3, ""},
                                           PointsCase{" ", " ", true, 0, 0, ""},
                                           PointsCase{"9", "0", true, 9, 0, ""},
                                           PointsCase{"a", "1", false, 0, 0, "ptswin"},
                                           PointsCase{"-", "1", false, 0, 0, "ptswin"},
                                           PointsCase{"3", "x", false, 0, 0, "ptsdraw"},
                                           PointsCase{"a", "b", false, 0, 0, "ptswin"}));

// A save stops at the first wrong field, so two wrong fields take two attempts and two messages.
// Only the third attempt, with 3 and 4 in place, stores anything.
TEST_F(FrameTest, BothPointsWrongAreReportedOneAfterTheOther)
{
    DemoMDI* m = load();
    frmSystem* s = openSettings(m);
    s->ptswin()->setText("a");
    s->ptsdraw()->setText("b");
    EXPECT_FALSE(s->but_save_Click());
    EXPECT_EQ(s->focusWidget(), s->ptswin());
    s->ptswin()->setText("3");
    EXPECT_FALSE(s->but_save_Click());
    EXPECT_EQ(s->focusWidget(), s->ptsdraw());
    EXPECT_EQ(prompts_->count(), 2);
    s->ptsdraw()->setText("4");
    EXPECT_TRUE(s->but_save_Click());
    settle();
    EXPECT_EQ(scalar("select sy_ptswin from a_system").toInt(), 3);
    EXPECT_EQ(scalar("select sy_ptsdraw from a_system").toInt(), 4);
}

TEST_F(FrameTest, SaveStoresEverythingAndRebuildsTheMainWindowInTheNewLanguage)
{
    DemoMDI* m = load();
    QPointer<DemoMDI> old = m;
    frmSystem* s = openSettings(m);
    // Three characters, the most the field takes, and one of them an apostrophe. It must arrive in
    // the row unchanged, which shows that it does not end the text within the SQL statement.
    s->curr()->setText("s'F");
    s->erglenoption(2)->setChecked(true);
    s->erglenoption_Click(2);
    s->languageoption(1)->setChecked(true);
    s->languageoption_Click(1);
    pressKey(s, Qt::Key_Return);  // Enter saves
    settle();
    // Saving rebuilds the main window, so m and s are gone by now and everything below asks the
    // database, the state or frame::mainWindow().
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(scalar("select sy_curr from a_system").toString(), QStringLiteral("s'F"));
    EXPECT_EQ(scalar("select sy_erglen from a_system").toInt(), 3);
    EXPECT_EQ(scalar("select sy_lgidx from a_system").toInt(), 2);
    EXPECT_EQ(state().ResultDigits, 3);
    EXPECT_EQ(state().LanguageIndex, 2);
    EXPECT_EQ(state().CurrencyMark, QStringLiteral("s'F"));
    EXPECT_FALSE(WindowRegistry::isOpen("frmSystem"));
    EXPECT_TRUE(WindowRegistry::isOpen("frmLanguage"));
    EXPECT_EQ(frame::mainWindow()->item("spieler")->text(), QStringLiteral("Master data players"));
    EXPECT_EQ(frame::mainWindow()->windowBar()->count(), 0);
}

TEST_F(FrameTest, CancelAfterAPreviewRestoresTheStoredLanguage)
{
    DemoMDI* m = load();
    frmSystem* s = openSettings(m);
    s->languageoption(1)->setChecked(true);
    s->languageoption_Click(1);
    // Choosing an option changes the language in memory and the texts of the settings window at
    // once, before any save. That is why giving up has to put the language back and cannot simply
    // close the window.
    EXPECT_EQ(state().LanguageIndex, 2);
    EXPECT_EQ(s->mlLabel(0)->text(), QStringLiteral("Language"));
    EXPECT_EQ(s->findChild<QPushButton*>("but_save")->text(), QStringLiteral("Save <Enter>"));
    prompts_->answer(2);  // the changed language is given up
    pressKey(s, Qt::Key_Escape);  // Esc cancels
    settle();
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(state().LanguageIndex, 1);
    EXPECT_EQ(scalar("select sy_lgidx from a_system").toInt(), 1);
    EXPECT_FALSE(WindowRegistry::isOpen("frmSystem"));
    EXPECT_EQ(frame::mainWindow(), m);  // the main window is left as it was
    EXPECT_EQ(m->item("spieler")->text(), QStringLiteral("Stammdaten Spieler"));
    EXPECT_EQ(m->windowBar()->count(), 0);
}

// While a child window is maximised, Qt adds its title in brackets to the title of the main
// window. This test makes sure that the addition goes away again with the settings.
TEST_F(FrameTest, TheMainTitleLosesTheSettingsNameWhenTheyClose)
{
    DemoMDI* m = load();
    m->resize(1280, 800);
    settle();
    const QString title = m->windowTitle();
    ASSERT_FALSE(title.isEmpty());
    // The second round starts from the title the first one left behind, so a remainder taken up as
    // part of the main title would show here.
    for (int i = 0; i < 2; ++i) {
        frmSystem* s = openSettings(m);
        ASSERT_TRUE(s);
        pressKey(s, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(WindowRegistry::isOpen("frmSystem"));
        EXPECT_EQ(m->windowTitle(), title) << m->windowTitle().toStdString();
    }
    // A window opened later is not named after the settings.
    m->item("supportanfrage")->trigger();
    settle();
    EXPECT_FALSE(m->windowTitle().contains(m->item("system")->text())) << m->windowTitle().toStdString();
}

// Leaves by the window's close box instead of Esc, with the same question and the same result. The
// last check reads a loaded text, since putting back the language number alone would leave the
// English texts in memory.
TEST_F(FrameTest, CloseBoxAfterAPreviewActsAsCancel)
{
    DemoMDI* m = load();
    frmSystem* s = openSettings(m);
    s->languageoption(1)->setChecked(true);
    s->languageoption_Click(1);
    prompts_->answer(2);  // the changed language is given up
    s->close();
    settle();
    EXPECT_EQ(prompts_->count(), 1);
    EXPECT_EQ(state().LanguageIndex, 1);
    EXPECT_EQ(scalar("select sy_lgidx from a_system").toInt(), 1);
    EXPECT_EQ(mod_language::text("DemoMDIspieler"), QStringLiteral("Stammdaten Spieler"));
}

// ---------------------------------------------------------------- help

TEST_F(FrameTest, MissingHelpFilesDisableTheirItems)
{
    // Only the PDF manual is written. The HTML help file is missing, so one load shows both the
    // disabled item with its note and the enabled item without one.
    writePdf(QDir(helpDir_->path()).filePath("pokalan.pdf"), "Handbuch");
    DemoMDI* m = load();
    EXPECT_EQ(m->item("htmlhilfe")->text(), QStringLiteral("HTMLHELP-Format (nicht installiert)"));
    EXPECT_FALSE(m->item("htmlhilfe")->isEnabled());
    EXPECT_EQ(m->item("pdfhilfe")->text(), QStringLiteral("PDF-Format"));
    EXPECT_TRUE(m->item("pdfhilfe")->isEnabled());

    // the PDF manual opens inside the program, in a window of its own
    m->item("pdfhilfe")->trigger();
    auto* pdf = qobject_cast<frmPDF*>(WindowRegistry::find("frmPDF"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->windowTitle(), QStringLiteral("PDF-Format"));
    EXPECT_EQ(pdf->path(), QDir(helpDir_->path()).filePath("pokalan.pdf"));
    EXPECT_EQ(pdf->document()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(pdf->document()->pageCount(), 1);
    // The parent is not an MDI frame, so the manual stands outside the main window's area. It
    // still has an entry in the window bar, which goes when it is closed.
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(pdf->parentWidget()), nullptr);
    EXPECT_EQ(m->windowBar()->captions(), QStringList{"PDF-Format"});
    pdf->close();
    settle();
    EXPECT_EQ(m->windowBar()->count(), 0);

    // without both files both are disabled, in English with its own note
    QFile::remove(QDir(helpDir_->path()).filePath("pokalan.pdf"));
    sql("Update a_system set sy_lgidx = 2");
    // The help items were settled when m loaded, so a new main window is needed to see that the
    // file has gone and that the language has changed. It is loaded before the old one is deleted.
    DemoMDI* en = frame::loadMainWindow();
    delete m;
    settle();
    EXPECT_EQ(en->item("htmlhilfe")->text(), QStringLiteral("HTML help format (not installed)"));
    EXPECT_EQ(en->item("pdfhilfe")->text(), QStringLiteral("PDF format (not installed)"));
    EXPECT_FALSE(en->item("htmlhilfe")->isEnabled());
    EXPECT_FALSE(en->item("pdfhilfe")->isEnabled());
}

TEST_F(FrameTest, HtmlHelpAndHomePageOpenWithTheDesktop)
{
    QFile chm(QDir(helpDir_->path()).filePath("pokalan.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    // The content does not matter to the test beyond the file being there: the opener is replaced,
    // so no viewer reads it. It is closed before the main window loads and looks for it.
    chm.write("ITSF");
    chm.close();
    DemoMDI* m = load();
    EXPECT_TRUE(m->item("htmlhilfe")->isEnabled());
    EXPECT_EQ(m->item("htmlhilfe")->text(), QStringLiteral("HTMLHELP-Format"));
    m->item("htmlhilfe")->trigger();
    m->item("homepage")->trigger();
    ASSERT_EQ(opened_.size(), 2);
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(QDir(helpDir_->path()).filePath("pokalan.chm")));
    EXPECT_EQ(opened_[1], QUrl(mod_website::kHomePage));
    EXPECT_EQ(htmlhelp::HelpFilePath(1), QDir(helpDir_->path()).filePath("pokalan.chm"));
    EXPECT_TRUE(htmlhelp::HelpFilePath(2).isEmpty());

    // no viewer for it: the user is told, nothing else happens
    frame::setExternalOpener([](const QUrl&) { return false; });
    // The opener now reports failure. The fixture's own opener stays replaced until TearDown
    // clears the handlers, so both remaining triggers take this path.
    m->item("htmlhilfe")->trigger();
    EXPECT_EQ(prompts_->lastText(), QStringLiteral("pokalan.chm (nicht installiert)"));
    // no browser: said so, never silent
    const int before = prompts_->count();
    // The count is compared with the one taken just before, because the failed help file has
    // already left a message of its own.
    m->item("homepage")->trigger();
    ASSERT_EQ(prompts_->count(), before + 1);
    EXPECT_TRUE(prompts_->lastText().startsWith(QStringLiteral("Es konnte kein Browser gestartet werden.")));
}

// Menu items of windows that come later open their stand-in until the real
// window is registered under its own name.
TEST_F(FrameTest, MenuItemsOfLaterWindowsOpenTheirStandInUntilTheWindowExists)
{
    for (const char* n : {"frmRLDesk", "frmSupport"}) {
        // The factory captures the name by value, since it runs long after this turn of the loop
        // has ended.
        const QString name = QString::fromLatin1(n);
        WindowRegistry::registerFactory(standInWindowName(name), [name] { return new KWindow(name); });
    }
    DemoMDI* m = load();
    m->item("rlanzeige")->trigger();
    QWidget* w = WindowRegistry::find(standInWindowName(QStringLiteral("frmRLDesk")));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), m->item("rlanzeige")->text());
    EXPECT_EQ(m->windowBar()->count(), 1);

    // Registered when the main window already exists. The item must therefore look for the real
    // window when it is triggered, and not keep the choice made at loading.
    WindowRegistry::registerFactory(QStringLiteral("frmSupport"), [] { return new KWindow(QStringLiteral("frmSupport")); });
    m->item("supportanfrage")->trigger();
    EXPECT_TRUE(WindowRegistry::find(QStringLiteral("frmSupport")));
    EXPECT_FALSE(WindowRegistry::find(standInWindowName(QStringLiteral("frmSupport"))));
}

TEST_F(FrameTest, ThePdfItemOpensTheManualOfTheLanguageShown)
{
    writePdf(QDir(helpDir_->path()).filePath("pokalan.pdf"), "Handbuch");
    writePdf(QDir(helpDir_->path()).filePath("pokalan_en.pdf"), "Manual");
    // The language is stored before each load because the main window takes it from the row. Both
    // editions are present, so the file opened depends on the language alone, and the page text
    // confirms that the right file was also read. Deleting m lets the next turn start without a
    // main window.
    for (int language : {1, 2}) {
        sql("Update a_system set sy_lgidx = ?", {language});
        DemoMDI* m = load();
        ASSERT_TRUE(m->item("pdfhilfe")->isEnabled());
        m->item("pdfhilfe")->trigger();
        auto* pdf = qobject_cast<frmPDF*>(WindowRegistry::find("frmPDF"));
        ASSERT_NE(pdf, nullptr);
        EXPECT_EQ(QFileInfo(pdf->path()).fileName(), language == 1 ? "pokalan.pdf" : "pokalan_en.pdf");
        EXPECT_EQ(pdf->document()->getAllText(0).text().trimmed(), language == 1 ? "Handbuch" : "Manual");
        pdf->close();
        delete m;
        settle();
    }
    // Without the English edition the English program shows the German one.
    QFile::remove(QDir(helpDir_->path()).filePath("pokalan_en.pdf"));
    // Language 2 is still in use after the loop, so this is the English program falling back to
    // the German file.
    EXPECT_EQ(QFileInfo(frame::pdfHelpPath()).fileName(), "pokalan.pdf");
}

TEST_F(FrameTest, TheManualWindowTurnsPagesZoomsAndClosesByKeys)
{
    {
        // The surrounding block ends the painter and the writer before the main window loads,
        // which completes the file. newPage is skipped for page 1 because a writer starts out with
        // a page already there.
        QPdfWriter w(QDir(helpDir_->path()).filePath("pokalan.pdf"));
        QPainter p(&w);
        for (int page = 1; page <= 6; ++page) {
            if (page > 1)
                w.newPage();
            p.drawText(QPointF(500, 1000), QStringLiteral("Seite %1").arg(page));
        }
    }
    DemoMDI* m = load();
    m->item("pdfhilfe")->trigger();
    auto* pdf = qobject_cast<frmPDF*>(WindowRegistry::find("frmPDF"));
    ASSERT_NE(pdf, nullptr);
    // Takes the window out of its opening state so that the size below holds. At 600 by 450 a page
    // fitted to the width is taller than the view, which gives the page keys something to scroll.
    pdf->setWindowState(Qt::WindowNoState);
    pdf->resize(600, 450);
    settle();
    QPdfView* view = pdf->view();
    QPdfPageNavigator* nav = view->pageNavigator();
    ASSERT_EQ(pdf->document()->pageCount(), 6);
    ASSERT_EQ(nav->currentPage(), 0);
    // Sends the key to the view, where the focus would be, and then lets the scrolling and the
    // page number catch up before they are read.
    auto key = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(view, Qt::Key(k), mods);
        settle();
    };
    // pages
    key(Qt::Key_PageDown);
    EXPECT_EQ(nav->currentPage(), 1);
    key(Qt::Key_PageDown);
    EXPECT_EQ(nav->currentPage(), 2);
    key(Qt::Key_PageUp);
    EXPECT_EQ(nav->currentPage(), 1);
    key(Qt::Key_End);
    EXPECT_EQ(nav->currentPage(), 5);
    // End must go to the very foot of the document. Being on the last page alone would also be
    // true at its top edge.
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    key(Qt::Key_PageDown);
    EXPECT_EQ(nav->currentPage(), 5);
    key(Qt::Key_Home);
    EXPECT_EQ(nav->currentPage(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);

    // zoom: from the page as wide as the window, larger and smaller, by keys
    // and by the wheel; Ctrl 0 fits the width again
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    // In the fitting mode the view's own zoom factor does not give the scale shown, so it is
    // worked out here. A page 595 points wide covers 793 pixels at 96 dots per inch; with 568
    // pixels between the margins the scale is 0.716, and one step larger gives 0.895.
    const double dotsPerPoint = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
    const double fitted = (view->viewport()->width() - view->documentMargins().left() -
                           view->documentMargins().right()) /
                          (pdf->document()->pagePointSize(0).width() * dotsPerPoint);
    key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_NEAR(view->zoomFactor(), fitted * 1.25, 0.01);
    // Two steps down from 1.25 times the fitted scale: the first returns to it, the second ends at
    // the fitted scale divided by 1.25.
    key(Qt::Key_Minus, Qt::ControlModifier);
    key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view->zoomFactor(), fitted / 1.25, 0.01);
    // 120 is one notch of a usual mouse wheel, and its sign gives the direction. The event goes to
    // the viewport, which is where a scroll area receives the wheel, and the Ctrl modifier makes
    // it zoom instead of scroll.
    for (int notch : {120, -120}) {
        const double before = view->zoomFactor();
        const QPointF at(100, 100);
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, notch), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        EXPECT_NEAR(view->zoomFactor(), notch > 0 ? before * 1.25 : before / 1.25, 0.01) << notch;
    }
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);

    // Ctrl W and Esc close the window
    for (int k : {int(Qt::Key_W), int(Qt::Key_Escape)}) {
        // In the first turn this returns the window still open from above; in the second it opens
        // a new one, because Ctrl W has closed the old. The earlier pdf and view pointers are no
        // longer usable after that.
        auto* shown = qobject_cast<frmPDF*>(WindowRegistry::show("frmPDF"));
        ASSERT_NE(shown, nullptr);
        QTest::keyClick(shown->view(), Qt::Key(k), k == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier);
        settle();
        EXPECT_FALSE(WindowRegistry::isOpen("frmPDF")) << k;
        EXPECT_EQ(m->windowBar()->count(), 0) << k;
    }
}

// Covers a folder without a final slash and the root folder, which is nothing but a slash. Each
// must give a path with a single slash before the file name.
TEST_F(FrameTest, PdfPathGetsOneSeparator)
{
    frame::setProgramFolder("/opt/kordavin");
    EXPECT_EQ(frame::pdfHelpPath(), QStringLiteral("/opt/kordavin/pokalan.pdf"));
    frame::setProgramFolder("/");
    EXPECT_EQ(frame::pdfHelpPath(), QStringLiteral("/pokalan.pdf"));
}

// ---------------------------------------------------------------- start-up

TEST_F(FrameTest, StartUpWaitsEightSecondsThenShowsTheMainWindowOnce)
{
    // The test moves this clock by hand and calls checkWait itself, so no real time passes. The
    // 400 milliseconds show that a start within a second does not disturb the count.
    QDateTime now(QDate(2026, 5, 1), QTime(10, 0, 0, 400));
    // Holds now by reference, so each assignment to it below moves the time the program sees.
    Clock::setNow([&] { return now; });
    // Set to a wrong value first, so the 64 below can only come from showing the splash window.
    state().FieldCapacity = 0;
    auto* splash = qobject_cast<frmSplash*>(WindowRegistry::show("frmSplash"));
    ASSERT_NE(splash, nullptr);
    QPointer<frmSplash> guard = splash;
    EXPECT_EQ(state().FieldCapacity, 64);
    EXPECT_EQ(splash->findChild<QLabel*>("lblVersion")->text(), frmSplash::versionText());
    EXPECT_TRUE(frmSplash::versionText().startsWith("Version "));
    EXPECT_EQ(splash->findChild<QLabel*>("aaa")->text(), QStringLiteral("Kordavin"));
    EXPECT_EQ(splash->height(), twipsToPx(4315));
    test::grabToPng(splash, "frame_splash");

    // Exactly 8 seconds are not yet enough; the main window comes with the ninth. The splash
    // window then has to be destroyed, which guard shows.
    now = now.addSecs(8);
    splash->checkWait();
    EXPECT_EQ(frame::mainWindow(), nullptr);
    now = now.addSecs(1);
    splash->checkWait();
    settle();
    ASSERT_NE(frame::mainWindow(), nullptr);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FrameTest, SkipIntroShowsTheMainWindowAtOnceAndOnlyOnce)
{
    QDateTime now(QDate(2026, 5, 1), QTime(10, 0, 0));
    Clock::setNow([&] { return now; });
    auto* splash = qobject_cast<frmSplash*>(WindowRegistry::show("frmSplash"));
    ASSERT_NE(splash, nullptr);
    splash->lblIntro_Click();
    // Read without settling first, because the main window has to be there as soon as the click
    // handler returns.
    DemoMDI* m = frame::mainWindow();
    ASSERT_NE(m, nullptr);
    // With 20 seconds gone the wait is over as well, so this check would be due to load a main
    // window. It must find that the click has done so already and leave the same one in place.
    now = now.addSecs(20);
    splash->checkWait();  // still pending in the same handler
    EXPECT_EQ(frame::mainWindow(), m);
    settle();
    EXPECT_FALSE(WindowRegistry::isOpen("frmSplash"));
}

namespace {
// The pointer entering a control and moving over it.
void hover(QWidget* w)
{
    // Sends the enter event and then a move with no button held, the order in which a real pointer
    // arrives, so a control reacting to either one is served.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}
}  // namespace

TEST_F(FrameTest, PointerOverSkipIntroAndTheSettingsButtonsMakesThemBold)
{
    auto* splash = qobject_cast<frmSplash*>(WindowRegistry::show("frmSplash"));
    ASSERT_NE(splash, nullptr);
    hover(splash->lblIntro());
    EXPECT_TRUE(splash->lblIntro()->font().bold());
    // Moving over the surrounding frame takes the bold away. The label itself gets no event here.
    hover(splash->findChild<QFrame*>("Frame1"));
    EXPECT_FALSE(splash->lblIntro()->font().bold());
    splash->lblIntro_Click();
    settle();

    frmSystem* s = openSettings(frame::mainWindow());
    ASSERT_NE(s, nullptr);
    auto* save = s->findChild<QPushButton*>("but_save");
    auto* cancel = s->findChild<QPushButton*>("but_cancel");
    // The pointer goes from one button straight to the other, and both stay bold: entering the
    // second does not reset the first. Only the move over the frame returns both to normal.
    hover(save);
    hover(cancel);
    EXPECT_TRUE(save->font().bold());
    EXPECT_TRUE(cancel->font().bold());
    hover(s->frame1());
    EXPECT_FALSE(save->font().bold());
    EXPECT_FALSE(cancel->font().bold());
}

TEST(FrameStartUp, TheWaitCountsAcrossMidnight)
{
    // This is 86397 seconds after midnight, three seconds before the day ends. A later time of 6
    // is smaller than the start, so a day is added: 6 + 86400 - 86397 = 9, which is over the limit
    // of 8, while 5 gives 8 and still waits.
    const int start = 23 * 3600 + 59 * 60 + 57;
    EXPECT_FALSE(frmSplash::waitOver(start, start + 8));
    EXPECT_TRUE(frmSplash::waitOver(start, start + 9));
    EXPECT_FALSE(frmSplash::waitOver(start, 5));  // 00:00:05, 8 seconds later
    EXPECT_TRUE(frmSplash::waitOver(start, 6));
    // Equal times mean that no time has passed, not a whole day.
    EXPECT_FALSE(frmSplash::waitOver(100, 100));
}

// ---------------------------------------------------------------- grid fitting

namespace {
// Row 0 holds the header, so a grid filled with 30 rows has 31. The tabs separate the cells, and
// arg puts the number in place of every %1 in the text.
void fill(FlexGrid& g, int rows)
{
    g.setCols(3);
    g.setHeader({"Nr", "Name", "Verein"});
    for (int i = 1; i <= rows; ++i)
        g.AddItem(QStringLiteral("%1\tSpieler %1\tVerein %1").arg(i));
}
}  // namespace

TEST_F(FrameTest, FitGridRowsGivesEveryRowOneHeightAndSetsTheVisibleHeight)
{
    FlexGrid g;
    fill(g, 30);
    QLabel label("Label1");
    label.setFont(fonts::font("Arial", 9));
    // A value that the call cannot produce, so the check below proves that it was set.
    state().GridVisibleHeight = -1;
    Module1::FitGridRows(&g, &label, 11, -1, -1, false, true);
    const int h = g.RowHeight(1);
    ASSERT_GT(h, 0);
    for (int r = 0; r < g.Rows(); ++r)
        EXPECT_EQ(g.RowHeight(r), h) << r;
    // one line of the label's font plus a fifth of "Wg", in whole pixels
    EXPECT_EQ(h, pxToTwips(twipsToPx(Module1::FittedRowHeight(&label))));
    // Heights are in twips: 90 for the frame plus the 31 rows. The visible height stops at row 11,
    // and with the header as row 0 that makes 12 rows.
    EXPECT_EQ(g.Height(), 90 + 31 * h);
    EXPECT_EQ(state().GridVisibleHeight, 90 + 12 * h);

    // more visible rows than rows: the full height
    Module1::FitGridRows(&g, &label, 40, -1, -1, false, true);
    EXPECT_EQ(state().GridVisibleHeight, g.Height());

    // a last visible row before the first row leaves the value alone
    state().GridVisibleHeight = 1234;
    // With -1 as the last visible row there is nothing to measure, so the shared value has to
    // stay; the odd 1234 makes any write noticeable.
    Module1::FitGridRows(&g, &label, -1, -1, -1, false, true);
    EXPECT_EQ(state().GridVisibleHeight, 1234);
}

TEST_F(FrameTest, FitGridRowsCutToTheVisibleHeightScrollsTheRest)
{
    QWidget host;
    host.resize(600, 800);
    FlexGrid g(&host);
    // Wider than the three columns of 1500 twips, so no horizontal scroll bar takes height from
    // the rows and upsets the count.
    g.setFixedWidth(420);
    fill(g, 30);
    for (int c = 0; c < 3; ++c)
        g.setColWidth(c, 1500);
    QLabel label("Label1", &host);
    label.hide();
    Module1::FitGridRows(&g, &label, 11, -1, -1, true, true);
    host.show();
    settle();
    EXPECT_EQ(g.verticalScrollBar()->maximum(), 0);  // all rows fit
    // Up to here the grid is as high as all its rows and has no scroll range. Cutting it to the
    // height that FitGridRows left in the shared state shows 11 data rows and leaves the other 19
    // to scrolling.
    g.setHeight(state().GridVisibleHeight);
    settle();
    EXPECT_GT(g.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(g.visibleDataRows(), 11);
    // the rows alternate in the window colour and pale yellow
    const QImage shot = g.viewport()->grab().toImage();
    // The header lies outside the viewport, so the picture begins with the first data row. Half a
    // row height down is the middle of row 1, one and a half is the middle of row 2, and x at 290
    // keeps clear of the short text at the left of the third column.
    const int h = g.rowHeight(0);
    EXPECT_EQ(shot.pixelColor(290, h / 2), kordavin::colorFromBgr(OleColorToRgb(0x80000005u)));
    EXPECT_EQ(shot.pixelColor(290, h + h / 2), QColor(0xFF, 0xFF, 0xE1));
    test::grabToPng(&host, "frame_fitted_grid");
}

TEST_F(FrameTest, FitGridRowsStyles)
{
    FlexGrid g;
    fill(g, 5);
    QLabel label("Label1");
    Module1::FitGridRows(&g, &label, 11, -1, -1, false, true);
    const QColor window = kordavin::colorFromBgr(OleColorToRgb(0x80000005u));
    EXPECT_EQ(g.CellBackColor(1, 0), window);
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(0xFF, 0xFF, 0xE1));
    EXPECT_EQ(g.CellBackColor(3, 2), window);
    EXPECT_EQ(g.BackColorSel(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_TRUE(g.CellFontBold(0, 1));
    EXPECT_EQ(g.Appearance(), 1);

    // colours given to single cells before the call take their row's colour;
    // the highlight style leaves no row selected
    g.setCellBackColor(2, 1, Qt::red);
    g.setRow(3);
    Module1::FitGridRows(&g, &label, 11, -1, -1, false, true);
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(0xFF, 0xFF, 0xE1));
    EXPECT_EQ(g.Row(), 0);
    // a colour given afterwards shows over the row's
    g.setCellBackColor(2, 1, Qt::red);
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(g.CellBackColor(2, 0), QColor(0xFF, 0xFF, 0xE1));

    FlexGrid p;
    fill(p, 5);
    // The last argument picks the style. With true the grid is three-dimensional with a yellow
    // selection; with false it is flat, alternates white and light grey, and selects in white,
    // which leaves no mark to see.
    Module1::FitGridRows(&p, &label, 11, -1, -1, false, false);
    EXPECT_EQ(p.Appearance(), 0);
    EXPECT_EQ(p.CellBackColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(p.CellBackColor(2, 0), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(p.BackColorFixed(), QColor(0xAF, 0xAF, 0xAF));
    EXPECT_EQ(p.BackColorSel(), QColor(Qt::white));
    EXPECT_TRUE(p.CellFontBold(0, 0));
    // the frame counted at the start is that of the 3-D grid
    EXPECT_EQ(p.Height(), 90 + 6 * p.RowHeight(1));
}

TEST_F(FrameTest, FitGridRowsTakesTheGridFontOfTheSettings)
{
    // The row is changed after the set-up and no main window is loaded, so the fit has to take the
    // font up when it is called.
    sql("Update a_system set sy_FlexGridFontName = 'Verdana', sy_FlexGridFontSize = 14");
    FlexGrid small, large;
    fill(small, 3);
    fill(large, 3);
    QLabel label("Label1");
    label.setFont(fonts::font("MS Sans Serif", 9.75));
    // The label lends its font for measuring. This copy shows that the call leaves the label with
    // its own font, even when the grid takes another one.
    const QFont before = label.font();
    Module1::FitGridRows(&small, &label, 11, -1, -1, false, true);
    // The last argument but one decides the font: false fits the rows to the label, true to the
    // font stored in the settings. That is the sole difference between the two calls.
    Module1::FitGridRows(&large, &label, 11, -1, -1, true, true);
    EXPECT_EQ(label.font().family(), before.family());
    EXPECT_EQ(label.font().pointSizeF(), before.pointSizeF());
    EXPECT_GT(large.RowHeight(1), small.RowHeight(1));
    const QFont cell = large.CellFont(1, 1);
    EXPECT_EQ(cell.family(), fonts::family("Verdana"));
    EXPECT_EQ(cell.pointSizeF(), 14.0);
    // the header shows it bold; a cell made bold afterwards keeps it
    EXPECT_EQ(large.CellFont(0, 2).family(), fonts::family("Verdana"));
    EXPECT_TRUE(large.CellFont(0, 2).bold());
    // Making a cell bold must change the weight alone. Family and size stay those of the settings,
    // and the neighbouring cell stays normal.
    large.setCellFontBold(2, 1, true);
    EXPECT_EQ(large.CellFont(2, 1).family(), fonts::family("Verdana"));
    EXPECT_EQ(large.CellFont(2, 1).pointSizeF(), 14.0);
    EXPECT_TRUE(large.CellFontBold(2, 1));
    EXPECT_FALSE(large.CellFontBold(2, 0));
    QFont f14 = fonts::font("Verdana", 14);
    // A second label in the settings' font gives the expected height independently of the grid.
    // The conversion to pixels and back matches the rounding that the grid's rows go through.
    QLabel probe("Label1");
    probe.setFont(f14);
    EXPECT_EQ(large.RowHeight(1), pxToTwips(twipsToPx(Module1::FittedRowHeight(&probe))));
}

// Fault: a list that gave way on a narrow window was laid out again from
// the widths it had been cut to, so growing the window back kept the names
// cut; and each window chose its giving columns by a width of its own, one
// of them letting a wide points column give way.
TEST_F(FrameTest, AListBesideButtonsGivesWayWithItsNamesAndGrowsBackToItsFilledWidths)
{
    QWidget window;
    FlexGrid g(&window);
    g.move(10, 10);
    g.setHeader({"Platz", "Name", "Punkte", "Verein"});
    g.AddItem(QStringLiteral("1.\tMeier-Lüdenscheid, Hans-Peter\t1.234\tDC Bullseye"));
    g.AddItem(QStringLiteral("2.\tBerg, Jo\t987\tDC Triple Twenty"));
    // In twips, 8100 together, which is 540 pixels at 15 twips to the pixel. With the left edge of
    // 10, a gap of 20 and the button of 90 the window needs at least 660, so 1200 has room while
    // 520 and 380 do not.
    const QVector<int> filled = {600, 3600, 1500, 2400};
    const Qt::Alignment align[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft};
    for (int c = 0; c < 4; ++c) {
        g.setColWidth(c, filled[c]);
        g.setColAlignment(c, align[c] | Qt::AlignVCenter);
    }
    QPushButton print("Drucken", &window);
    print.setGeometry(0, 10, 90, 25);
    window.resize(1200, 400);
    fitListBesideButtons(&window, &g, {&print}, 300);  // before the fill: beside the list as it is
    EXPECT_EQ(print.x(), g.x() + g.width() + twipsToPx(300));

    // Records the present widths as the ones to return to. It has to come after the columns are
    // filled and before the window gets narrow, or the cut widths would become the measure.
    keepFilledWidths(&g);
    EXPECT_EQ(givingColumns(&g), (QVector<int>{1, 3}));  // names and clubs give, places and points stay whole
    auto widths = [&] {
        QVector<int> w;
        for (int c = 0; c < g.Cols(); ++c)
            w << g.ColWidth(c);
        return w;
    };
    // Narrows twice and then returns to the first size. The last turn is the decisive one: it
    // gives the filled widths only if the layout starts from the recorded widths and not from
    // those of the turn before.
    for (int width : {1200, 520, 380, 1200}) {
        window.resize(width, 400);
        fitListBesideButtons(&window, &g, {&print}, 300);
        EXPECT_LE(print.x() + print.width(), window.width()) << width;
        EXPECT_EQ(print.x(), g.x() + g.width() + twipsToPx(300)) << width;
        if (width == 1200)
            EXPECT_EQ(widths(), filled);
        else {
            EXPECT_LT(g.ColWidth(1), filled[1]) << width;
            EXPECT_LT(g.ColWidth(3), filled[3]) << width;
            EXPECT_EQ(g.ColWidth(0), filled[0]) << width;
            EXPECT_EQ(g.ColWidth(2), filled[2]) << width;
        }
    }
}

// ---------------------------------------------------------------- printing

namespace {
// The last two columns carry words and the marks XX and YY that occur nowhere else, so the text of
// a printed page tells whether a column was printed. Every row including the header gets 300
// twips, the figure on which the page count below rests.
void printable(FlexGrid& g, int rows)
{
    g.setCols(5);
    g.setHeader({"Nr", "Name", "Verein", "Geheim1", "Geheim2"});
    for (int i = 1; i <= rows; ++i)
        g.AddItem(QStringLiteral("%1\tSpieler %1\tVerein %1\tXX%1\tYY%1").arg(i));
    for (int c = 0; c < 5; ++c)
        g.setColWidth(c, 1500);
    for (int r = 0; r <= rows; ++r)
        g.setRowHeight(r, 300);
}
QString pageText(QPdfDocument& d, int page) { return d.getAllText(page).text(); }
}  // namespace

TEST_F(FrameTest, PrintGridPrintsALongGridPageByPageUnderItsTitle)
{
    FlexGrid g;
    printable(g, 120);
    const QString pdf = QDir(dir_->path()).filePath("liste.pdf");
    // Sends the print to a file and so avoids the print dialog; the prompt count of 0 further down
    // confirms that nothing was asked.
    PrinterSeam::setPdfOutput(pdf);
    // The final 3 is the index of the first column left out, so columns 3 and 4 are not printed.
    // They are hidden for the print only, and their widths have to be back when the call returns.
    ASSERT_TRUE(mod_printgrid::PrintGrid(&g, 20, 25, 20, 20, "Spielerliste Testpokal", {}, 3));
    EXPECT_EQ(g.ColWidth(3), 1500);  // the hidden columns are back
    EXPECT_EQ(g.ColWidth(4), 1500);
    EXPECT_EQ(prompts_->count(), 0);

    QPdfDocument d;
    ASSERT_EQ(d.load(pdf), QPdfDocument::Error::None);
    // rows of 300 twips at 1200 dots per inch; the header heads every page
    const int pageH = int(std::lround(d.pagePointSize(0).height() / 72.0 * 1200));
    // A page 842 points high has 14033 dots. Less 945 for 20 mm and 1181 for 25 mm, 11907 remain.
    // One row of 250 goes to the header, which leaves room for 46 rows.
    const int usable = pageH - int(std::lround(20 / 25.4 * 1200)) - int(std::lround(25 / 25.4 * 1200));
    const int perPage = (usable - 250) / 250;
    // Division rounded up: 120 rows at 46 a page give (120 + 45) / 46 = 3 pages, the last of them
    // partly filled.
    const int expected = (120 + perPage - 1) / perPage;
    ASSERT_GT(expected, 1);
    EXPECT_EQ(d.pageCount(), expected);
    for (int p = 0; p < d.pageCount(); ++p) {
        const QString t = pageText(d, p);
        EXPECT_TRUE(t.contains("Spielerliste Testpokal")) << p;
        EXPECT_TRUE(t.contains("Verein")) << p;
        EXPECT_FALSE(t.contains("Geheim1")) << p;
        EXPECT_FALSE(t.contains("XX")) << p;
    }
    // a picture of the first and last page beside the screenshots
    QDir shots(QDir::current().filePath("screenshots"));
    shots.mkpath(".");
    const QSizeF pts = d.pagePointSize(0);
    d.render(0, (pts * 1.2).toSize()).save(shots.filePath("frame_print_page1.png"));
    d.render(d.pageCount() - 1, (pts * 1.2).toSize()).save(shots.filePath("frame_print_last.png"));
    EXPECT_TRUE(pageText(d, 0).contains("Spieler 1"));
    EXPECT_TRUE(pageText(d, d.pageCount() - 1).contains("Spieler 120"));
    // The line break closes the name, because "Spieler 1" alone is also the beginning of "Spieler
    // 10" or "Spieler 100".
    EXPECT_FALSE(pageText(d, 1).contains(QStringLiteral("Spieler %1\n").arg(1)));
}

TEST_F(FrameTest, PrintGridPrintsAllColumnsUnlessTheLimitIsInside)
{
    // 0 means no limit, 5 is one past the last column index of 4, and 9 lies well beyond. In each
    // case the last column has to be on the page.
    for (int hide : {0, 5, 9}) {
        FlexGrid g;
        printable(g, 3);
        const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("k%1.pdf").arg(hide));
        PrinterSeam::setPdfOutput(pdf);
        ASSERT_TRUE(mod_printgrid::PrintGrid(&g, 20, 25, 20, 20, {}, {}, hide));
        QPdfDocument d;
        ASSERT_EQ(d.load(pdf), QPdfDocument::Error::None);
        EXPECT_EQ(d.pageCount(), 1);
        EXPECT_TRUE(pageText(d, 0).contains("Geheim2")) << hide;
        EXPECT_TRUE(pageText(d, 0).contains("YY3")) << hide;
    }
}

// A grid wider than the paper between its margins prints smaller, whole: its
// last column stands inside the right margin, not cut off beyond it.
TEST_F(FrameTest, PrintGridPrintsAWideGridWholeWithinTheMargins)
{
    FlexGrid g;
    printable(g, 3);
    for (int c = 0; c < 5; ++c)
        g.setColWidth(c, 3000);  // 265 mm on a page of 170 mm between the margins
    const QString pdf = QDir(dir_->path()).filePath("breit.pdf");
    PrinterSeam::setPdfOutput(pdf);
    ASSERT_TRUE(mod_printgrid::PrintGrid(&g, 20, 25, 20, 20, "Liste"));
    QPdfDocument d;
    ASSERT_EQ(d.load(pdf), QPdfDocument::Error::None);
    const double mmPt = 72 / 25.4;
    // The right margin in points from the left edge: 20 mm are 56.7 points, so on a page 595
    // points wide the limit is at 538.3.
    const double right = d.pagePointSize(0).width() - 20 * mmPt;
    const QString text = pageText(d, 0);
    for (const QString& last : {QStringLiteral("Geheim2"), QStringLiteral("YY3")}) {
        // The position within the page's text is also the index by which the PDF selection is
        // made, which gives the place of the word on paper. Half a point is allowed on the right
        // for rounding.
        const qsizetype at = text.indexOf(last);
        ASSERT_GE(at, 0) << last.toStdString();
        const QRectF box = d.getSelectionAtIndex(0, int(at), int(last.size())).boundingRectangle();
        EXPECT_LE(box.right(), right + 0.5) << last.toStdString();
        EXPECT_GE(box.left(), 20 * mmPt) << last.toStdString();
    }
}

TEST_F(FrameTest, PrinterFailureIsReportedNeverSuccess)
{
    FlexGrid g;
    printable(g, 3);
    // The folder does not exist, so the file cannot be created and the print fails at its start.
    PrinterSeam::setPdfOutput(QDir(dir_->path()).filePath("no/such/folder/liste.pdf"));
    EXPECT_FALSE(mod_printgrid::PrintGrid(&g, 20, 25, 20, 20, "Liste", {}, 3));
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_EQ(prompts_->lastText(), QStringLiteral("Der Druck ist fehlgeschlagen."));
    EXPECT_EQ(prompts_->log().last().icon, PromptIcon::Critical);
    // The columns hidden for the print have to come back on the failing path too.
    EXPECT_EQ(g.ColWidth(3), 1500);

    // a cancelled print dialog is no failure and no success
    PrinterSeam::setPdfOutput({});
    prompts_->answer(false);
    EXPECT_FALSE(mod_printgrid::PrintGrid(&g, 20, 25, 20, 20, "Liste"));
    EXPECT_EQ(prompts_->count(), 2);
    EXPECT_EQ(prompts_->log().last().kind, PromptRequest::Kind::Print);
}

// ---------------------------------------------------------------- message box and tooltip

struct CaptionCase {
    // The three captions are passed on as given, and an empty one stands for a button not wanted,
    // unless a later one is filled.
    const char* b1;
    const char* b2;
    const char* b3;
    int answer;
    int expected;
    // The number of choices that must be offered, counted up to the last caption that is not
    // empty.
    int buttons;
};

void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.b1 << "|" << c.b2 << "|" << c.b3 << " pressed " << c.answer;
}

class Captions : public FrameTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Captions, ShowWithCaptionsReturnsTheButtonChosen)
{
    const CaptionCase c = GetParam();
    // Set before the call, since the box asks its question and returns within it.
    prompts_->answer(c.answer);
    const int r = MessageBox::ShowWithCaptions(nullptr, "Wie weiter?", "Raster", c.b1, c.b2, c.b3,
                                               PromptIcon::Question);
    EXPECT_EQ(r, c.expected);
    ASSERT_EQ(prompts_->count(), 1);
    const PromptRequest& req = prompts_->log().last();
    EXPECT_EQ(req.kind, PromptRequest::Kind::Captions);
    EXPECT_EQ(req.title, QStringLiteral("Raster"));
    EXPECT_EQ(req.text, QStringLiteral("Wie weiter?"));
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(req.choices.size(), c.buttons);
    EXPECT_EQ(req.choices[0], QString::fromUtf8(c.b1));
    if (c.buttons == 3) {
        EXPECT_EQ(req.choices[1], QString::fromUtf8(c.b2));
        EXPECT_EQ(req.choices[2], QString::fromUtf8(c.b3));
    }
}

// Empty captions are dropped from the end only: "Ok" alone gives one button, while "A", empty, "C"
// gives three, so the numbers of the buttons stay tied to their places.
INSTANTIATE_TEST_SUITE_P(Frame, Captions,
                         ::testing::Values(CaptionCase{"Gewinner", "Verlierer", "", 1, 1, 2},
                                           CaptionCase{"Gewinner", "Verlierer", "", 2, 2, 2},
                                           CaptionCase{"Ja", "Nein", "Später", 3, 3, 3},
                                           CaptionCase{"Ja", "Nein", "Später", 2, 2, 3},
                                           CaptionCase{"Ok", "", "", 1, 1, 1},
                                           CaptionCase{"A", "", "C", 2, 2, 3}));

TEST(FrameToolTip, MembersClampAndStyle)
{
    clsToolTipDeluxe t;
    EXPECT_EQ(t.MaxWidth(), 300);
    QWidget owner;
    t.AddControl(&owner, "vorher");  // before Create nothing is registered
    EXPECT_EQ(t.toolCount(), 0);
    t.Create(&owner, true, true);
    // The two flags together account for 0x41 in the style: with both set it is 0x80000043, with
    // neither, as for plain below, 0x80000002.
    EXPECT_EQ(t.windowStyle(), 0x80000043u);
    t.setMaxWidth(400);
    EXPECT_EQ(t.MaxWidth(), 400);
    // Too large a time is cut to 32767, the largest signed 16-bit number, and a negative one
    // becomes 0.
    t.setVisibleTime(40000);
    EXPECT_EQ(t.VisibleTime(), 32767);
    t.setDelayTime(-5);
    EXPECT_EQ(t.DelayTime(), 0);
    const QFont before = t.Font();
    // No font given means that the present one stays.
    t.setFont(std::nullopt);
    EXPECT_EQ(t.Font(), before);
    // The number holds blue in its highest byte and red in its lowest, so 0xE1FFFF is red FF,
    // green FF and blue E1, a pale yellow.
    t.setToolTipBackColor(0xE1FFFF);
    EXPECT_EQ(t.ToolTipBackColor(), QColor(0xFF, 0xFF, 0xE1));
    t.SetToolTipTitle("Information", 1);
    EXPECT_EQ(t.title(), QStringLiteral("Information"));
    EXPECT_EQ(t.toolCount(), 0);  // no tip shows until a control is added
    t.Destroy();
    EXPECT_FALSE(t.isCreated());
    t.Destroy();  // twice is harmless
    clsToolTipDeluxe plain;
    plain.Create(&owner, false, false);
    EXPECT_EQ(plain.windowStyle(), 0x80000002u);
}

// Needs the named fonts on the machine. The first checks cover the mapping of names, the loop asks
// QFontInfo which font is really used; that name may carry an addition, hence the comparison of
// its beginning. A name that is already an installed font maps to itself.
TEST(FrameFonts, DesignedFontsMapToInstalledOnes)
{
    EXPECT_EQ(fonts::family("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(fonts::family("Verdana"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fonts::family("Palatino Linotype"), QStringLiteral("P052"));
    EXPECT_EQ(fonts::family("Liberation Sans"), QStringLiteral("Liberation Sans"));
    for (const char* f : {"MS Sans Serif", "Verdana", "Palatino Linotype"})
        EXPECT_TRUE(QFontInfo(fonts::font(f, 12)).family().startsWith(fonts::family(f))) << f;
}

// ---------------------------------------------------------------- screenshots

TEST_F(FrameTest, ScreenshotsOfTheMainWindowWithTheStartPage)
{
    // With the manual in place the PDF item is enabled in the pictures.
    writePdf(QDir(helpDir_->path()).filePath("pokalan.pdf"), "Handbuch");
    DemoMDI* m = load();
    m->showNormal();
    m->resize(1100, 720);
    settle();
    const QString de = test::grabToPng(m, "frame_main_de");
    EXPECT_TRUE(QFile::exists(de));
    qobject_cast<frmLanguage*>(WindowRegistry::find("frmLanguage"))->Image2_Click();
    settle();
    // The flag click has replaced the main window, so the size has to be set again on the new one
    // to get a picture equal in size to the German one.
    DemoMDI* en = frame::mainWindow();
    en->showNormal();
    en->resize(1100, 720);
    settle();
    EXPECT_TRUE(QFile::exists(test::grabToPng(en, "frame_main_en")));
    en->item("system")->trigger();
    settle();
    EXPECT_TRUE(QFile::exists(test::grabToPng(en, "frame_settings_en")));
}
