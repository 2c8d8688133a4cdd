// Every window in a small main window (640 x 480 and 800 x 600), in German
// and in English, worked by keys as a person works it: each window of the
// menus, of both desks and every other window the program opens (a print
// version, the late entry), the game window over each bracket sheet, opened
// on an event under way. Typed with real key events.
#include <iostream>
#include "window_tour_fixture.h"

#include "foundation/frame/demomdi.h"
#include "foundation/frame/frame.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/window_registry.h"
#include "knockout/bracket_window.h"
#include "knockout/game_dialog.h"
#include "setup/control_desk.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

namespace kordavin::test::by_keys {

namespace {

// Menu items that leave the program or start something outside it, and
// those that swap a player of the game a sheet has chosen (the late entry,
// opened by its name below).
const QSet<QString> kNoWindow = {QStringLiteral("ende"),      QStringLiteral("homepage"),
                                 QStringLiteral("htmlhilfe"), QStringLiteral("pdfhilfe"),
                                 QStringLiteral("initdb"),    QStringLiteral("spieler1verw"),
                                 QStringLiteral("spieler2verw")};

// What a person sees of `part` of `c` (in c's coordinates): the part as far
// as every widget around it shows it, up to its window (the main window for
// a window of the work area), in the window's coordinates.
QRect seenPart(QWidget* c, const QRect& part, QRect* room = nullptr)
{
    QWidget* top = c->window();
    QRect clip = top->rect();
    for (QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget())
        clip &= QRect(p->mapTo(top, QPoint()), p->size());
    if (room)
        *room = clip;
    return QRect(c->mapTo(top, part.topLeft()), part.size()) & clip;
}

// Whether `part` of `c` is in view: whole, or, where it is larger than the
// room the widgets around it give it, over half that room or more.
bool partInView(QWidget* c, const QRect& part)
{
    if (!c->isVisible())
        return false;
    QRect room;
    const QRect seen = seenPart(c, part, &room);
    const auto enough = [](int seenLength, int length, int roomLength) {
        return length <= roomLength ? seenLength >= length : 2 * seenLength >= roomLength;
    };
    return !seen.isEmpty() && enough(seen.width(), part.width(), room.width()) &&
           enough(seen.height(), part.height(), room.height());
}

bool inView(QWidget* c) { return partInView(c, c->rect()); }

// Where a frame shows its title, in its coordinates.
QRect titleOf(QGroupBox* g)
{
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.textAlignment = g->alignment();
    o.lineWidth = 1;
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
        o.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat())
        o.features |= QStyleOptionFrame::Flat;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
}

// What a label shows: its text, as far as the label reaches.
QRect textOf(QLabel* l)
{
    if (l->wordWrap()) {
        const int h = qMin(l->height(), qMax(1, l->heightForWidth(l->width())));
        return QStyle::alignedRect(l->layoutDirection(), l->alignment(), QSize(l->width(), h), l->rect());
    }
    const QSize text(qMin(l->width(), l->sizeHint().width()), qMin(l->height(), l->sizeHint().height()));
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, l->rect());
}

// The headings of a window: labels with text in a font larger than the
// labels', by their names.
QStringList headingsOf(QWidget* w)
{
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && !l->text().trimmed().isEmpty() && l->pixmap().isNull() &&
            l->font().pointSizeF() > QApplication::font().pointSizeF() + 2)
            out << l->objectName();
    out.removeDuplicates();
    return out;
}

// Whether `c` is a part of a list (its cells' editors, its header).
bool inList(QWidget* c, QWidget* w)
{
    for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

// The buttons a window shows now.
QList<QPushButton*> buttonsOf(QWidget* w)
{
    QList<QPushButton*> out;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisibleTo(w) && !b->isWindow() && !inList(b, w) && !b->size().isEmpty())
            out << b;
    return out;
}

// A button that has a key of its own ("Speichern <Enter>", "Abbrechen <Esc>").
bool ownKey(const QPushButton* b) { return b->text().contains(QLatin1Char('<')) || !b->shortcut().isEmpty(); }

QString nameOf(const QWidget* c)
{
    return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
}

// The window of the work area that lies on top (the one opened last).
QWidget* topWindow()
{
    const QList<QMdiSubWindow*> stack = frame::mainWindow()->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    return stack.isEmpty() ? nullptr : stack.last()->widget();
}

// Whether the window of `w` has become the active one with the keys. A
// window of its own gets them from the window manager, which a desktop's
// does once it has mapped the window: the program hears of it after some
// turns of its event loop, and until then the window it was opened from
// keeps them. So this waits for that word (at once without a desktop).
bool takesTheKeys(QWidget* w)
{
    QWidget* window = w->window();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 30000);
}

// The control that gets the keys next in the window of `w`, once that
// window has them again: on a busy desktop the program can lose them for a
// moment, and it hears that they are back some turns of its event loop
// later.
QWidget* keysIn(QWidget* w)
{
    takesTheKeys(w);
    return w->window()->focusWidget();
}

// The program's active window and the control with the keys, by name.
QString keysNow()
{
    QWidget* active = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    return QStringLiteral("active %1, focus %2")
        .arg(active ? nameOf(active) : QStringLiteral("none"), focus ? nameOf(focus) : QStringLiteral("none"));
}

// A window's way of being opened, as a person opens it.
struct Opening {
    QString name;  // the window's name
    std::function<QWidget*()> open;
    qint32 game = 0;  // the game window over the sheet, for this game
    bool byName = false;  // opened by its name: a window no menu or desk opened before
};

}  // namespace

}  // namespace kordavin::test::by_keys

using namespace kordavin;
using namespace kordavin::test;
using namespace kordavin::test::by_keys;

// Fault: at 640 x 480 "Auslosung starten" of the group draw was reached
// only by the wheel (Tab went between "Anzahl Gruppen" and "Berechnen", at
// 800 x 600 too), as were the buttons of the result pages, the score sheets
// and the bracket sheets; the buttons of the master data lists, the ranking
// lists and the score sheets lay out of view, beside lists wider than the
// window; the registration's heading lay past its page's view; the support
// request opened scrolled, its frame's title cut at the top.
// In a main window of 640 x 480 and of 800 x 600, in German and in English,
// every window opens with its headings (those it shows at full size), the
// control that has the keys and its buttons in view, and the title of the
// frame that holds them, a bracket sheet at its top left corner; Tab brings
// every control it reaches into view; every button is reached by Tab or has
// a key of its own; and Esc, given to the control of the window that has the
// keys, closes the window where it closes it in a main window of full size
// (a game window over its sheet there at least), and only there.
TEST_F(WindowTour, EveryWindowAt640x480ShowsItsHeadingFocusAndButtons)
{
    eventUnderWay();
    DemoMDI* m = frame::loadMainWindow();
    settle();
    m->showNormal();

    // Every way a window is opened: the menus, the desks' nodes (a window
    // once, each bracket sheet with its game window), then the windows
    // these open themselves.
    QVector<Opening> openings;
    QSet<QString> named;
    for (QMenu* menu : m->menuBarMenus())
        for (QAction* a : menu->actions()) {
            const QString item = a->objectName();
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || kNoWindow.contains(item))
                continue;
            openings.append({item, [item]() -> QWidget* {
                                 frame::mainWindow()->item(item)->trigger();
                                 settle();
                                 return topWindow();
                             }});
        }
    for (const QString& deskItem : {QStringLiteral("controldesk"), QStringLiteral("rlanzeige")}) {
        m->item(deskItem)->trigger();
        settle();
        auto* desk = qobject_cast<ControlDesk*>(topWindow());
        ASSERT_TRUE(desk) << deskItem.toStdString();
        named.insert(desk->objectName());
        for (const desk::DeskNode& n : desk->tree().nodes) {
            if (n.window.isEmpty() || named.contains(n.window))
                continue;
            named.insert(n.window);
            const QString key = n.key, window = n.window;
            const auto open = [deskItem, key, window]() -> QWidget* {
                frame::mainWindow()->item(deskItem)->trigger();
                settle();
                auto* d = qobject_cast<ControlDesk*>(topWindow());
                if (!d)
                    return nullptr;
                d->clickNode(key);
                settle();
                return findStepWindow(window);
            };
            openings.append({window, open});
            if (!window.contains(QStringLiteral("Raster")))
                continue;
            const qint32 game = scalar(QStringLiteral("select Spielid from T_KOSchema where Pokalanid = ? and "
                                                      "Rundenid = ? and Gruppe = ? and Spielerid1 > 0 and "
                                                      "Spielerid2 > 0 ORDER BY Spielid LIMIT 1"),
                                       {n.Pokalanid, n.Rundenid, n.Gruppe})
                                    .toInt();
            if (game > 0)
                openings.append({window + QStringLiteral("+game"), open, game});
        }
        WindowRegistry::closeAll();
        settle();
    }
    for (const QString& name : WindowRegistry::names()) {
        if (name.contains(QLatin1Char('#')) || name == QStringLiteral("frmSplash") || named.contains(name) ||
            WindowRegistry::find(name))
            continue;
        named.insert(name);
        openings.append({name,
                         [this, name]() -> QWidget* {
                             select(selectionOf(name));
                             QWidget* w = WindowRegistry::show(name);
                             settle();
                             return w;
                         },
                         0, true});
    }

    // The window opened, with its game window open where it has one; null
    // (and a fault) when it did not open.
    QStringList faults;
    // What a small main window (640 x 480) still opens out of view in these
    // windows, known and not yet mended: printed, not failed, so that every
    // other window stays held to the rule. Any other fault fails the test.
    const QSet<QString> kStillOutOfView = {};
    QStringList stillToMend;
    const auto open = [&](const Opening& o) -> QWidget* {
        activate(m);
        QWidget* w = o.open();
        if (!w) {
            faults << QStringLiteral("%1: did not open").arg(o.name);
            return nullptr;
        }
        if (o.game) {
            auto* sheet = qobject_cast<knockout::BracketWindow*>(w);
            if (!sheet)
                return nullptr;
            sheet->OpenGame(o.game);
            settle();
            if (!sheet->dialogGame()) {
                faults << QStringLiteral("%1: the game window did not open").arg(o.name);
                return nullptr;
            }
            w = sheet->dialog();
        }
        if (!takesTheKeys(w))
            faults << QStringLiteral("%1: does not get the keys on opening (%2)").arg(o.name, keysNow());
        return w;
    };
    // Esc given to the control that has the keys: whether it closed the
    // window (a game window: whether the game is closed).
    const auto escapeCloses = [](QWidget* w, const Opening& o) {
        QPointer<QWidget> window(o.game ? w->parentWidget() : w);
        while (window && !qobject_cast<KWindow*>(window.data()) && window->parentWidget())
            window = window->parentWidget();
        QWidget* f = keysIn(w);
        QTest::keyClick(f && (f == w || w->isAncestorOf(f)) ? f : w, Qt::Key_Escape);
        settle();
        if (o.game)
            return !window || !qobject_cast<knockout::BracketWindow*>(window.data())->dialogGame();
        return !window || !window->isVisible();
    };
    const auto closeAll = [&m] {
        WindowRegistry::closeAll();
        settle();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != m && t->isVisible() && !qobject_cast<QMenu*>(t))
                t->close();
        settle();
    };

    // What a person working by keys meets in window `w`, given the headings
    // it shows at full size.
    const auto keyFaults = [&](QWidget* w, const QStringList& headings) {
        QStringList out;
        // On opening: its headings, the control with the keys and its
        // buttons in view; a sheet at its top left corner.
        for (const QString& h : headings) {
            QLabel* l = w->findChild<QLabel*>(h);
            if (!l || !l->isVisibleTo(w) || l->text().trimmed().isEmpty() || !partInView(l, textOf(l)))
                out << QStringLiteral("heading %1 not in view on opening").arg(h);
        }
        QWidget* focus = w->window()->focusWidget();
        if (focus && (w->isAncestorOf(focus) || focus == w) && !inView(focus))
            out << QStringLiteral("%1, which has the keys, not in view on opening").arg(nameOf(focus));
        for (QPushButton* b : buttonsOf(w))
            if (!inView(b))
                out << QStringLiteral("button %1 not in view on opening").arg(nameOf(b));
        // The title of a frame that holds the control with the keys or a
        // button: what says what they are for.
        for (QGroupBox* g : w->findChildren<QGroupBox*>()) {
            if (!g->isVisibleTo(w) || g->title().isEmpty() || inList(g, w))
                continue;
            bool holds = focus && g->isAncestorOf(focus);
            for (QPushButton* b : buttonsOf(w))
                holds = holds || g->isAncestorOf(b);
            if (holds && !partInView(g, titleOf(g)))
                out << QStringLiteral("title of frame %1 not in view on opening").arg(nameOf(g));
        }
        if (qobject_cast<knockout::BracketWindow*>(w))
            for (QAbstractScrollArea* a : w->findChildren<QAbstractScrollArea*>())
                if (!qobject_cast<QAbstractItemView*>(a) && a->isVisibleTo(w) &&
                    (a->horizontalScrollBar()->value() != a->horizontalScrollBar()->minimum() ||
                     a->verticalScrollBar()->value() != a->verticalScrollBar()->minimum()))
                    out << QStringLiteral("opens scrolled, not at its top left corner");
        // Tab, round the window: each control it gives the keys in view;
        // every button reached, or one with a key of its own.
        QSet<QWidget*> reached;
        const int steps = int(w->findChildren<QWidget*>().size()) + 4;
        for (int i = 0; i < steps; ++i) {
            QWidget* f = keysIn(w);
            QTest::keyClick(f ? f : w, Qt::Key_Tab);
            settle();
            f = w->window()->focusWidget();
            if (!f || !w->isAncestorOf(f))
                continue;
            if (reached.contains(f))
                break;
            reached.insert(f);
            if (!inView(f))
                out << QStringLiteral("%1 not in view when Tab gives it the keys").arg(nameOf(f));
        }
        for (QPushButton* b : buttonsOf(w))
            if (b->isEnabled() && !reached.contains(b) && !ownKey(b))
                out << QStringLiteral("button %1 not reached by Tab").arg(nameOf(b));
        return out;
    };

    // At full size: the headings each window shows, what it shows out of
    // view there (a window opened by its name for a selection it does not
    // show) and whether Esc closes it.
    const QRect full(0, 0, 1280, 890);
    ScreenSeam::setAvailable(full);
    m->resize(full.width(), full.height() - kTitleBar);
    useLanguage(1);
    QHash<QString, QStringList> headings;
    QHash<QString, QStringList> asAtFullSize;
    QHash<QString, bool> escCloses;
    QSet<QString> opened;
    for (const Opening& o : std::as_const(openings)) {
        if (o.byName && opened.contains(o.name))
            continue;
        if (QWidget* w = open(o)) {
            opened.insert(w->objectName());
            headings.insert(o.name, headingsOf(w));
            asAtFullSize.insert(o.name, keyFaults(w, headings.value(o.name)));
            escCloses.insert(o.name, escapeCloses(w, o));
            // Esc cancels a sheet's game window: the check below is not
            // empty of windows that close by Esc.
            if (o.game && !escCloses.value(o.name))
                faults << QStringLiteral("%1: Esc does not close it at full size").arg(o.name);
        }
        closeAll();
    }

    // In a small main window: nothing a person working by keys does not
    // meet at full size.
    for (const QSize& size : {QSize(640, 480), QSize(800, 600)}) {
        ScreenSeam::setAvailable(QRect(QPoint(0, 0), size + QSize(0, kTitleBar)));
        m->resize(size);
        for (int language : {1, 2}) {
            // The language switched as the program switches it: the main
            // window built anew, its menus in the language chosen.
            ASSERT_TRUE(frame::SwitchLanguage(language, nullptr));
            settle();
            m = frame::mainWindow();
            m->showNormal();
            m->resize(size);
            const QString lang = language == 1 ? QStringLiteral("de") : QStringLiteral("en");
            for (const Opening& o : std::as_const(openings)) {
                if (!headings.contains(o.name))
                    continue;
                QWidget* w = open(o);
                if (!w) {
                    closeAll();
                    continue;
                }
                grabToPng(w->window(), QStringLiteral("keys_%1_%2_%3").arg(size.width()).arg(o.name, lang));
                QStringList found = keyFaults(w, headings.value(o.name));
                const bool closes = escapeCloses(w, o);
                if (closes != escCloses.value(o.name))
                    found << (closes ? QStringLiteral("Esc closes it, not at full size")
                                     : QStringLiteral("Esc does not close it as at full size"));
                // A button Tab does not reach is a fault at any size; what
                // is out of view is one where the full-size window shows it.
                for (const QString& f : std::as_const(found)) {
                    if (asAtFullSize.value(o.name).contains(f) && !f.contains(QStringLiteral("not reached by Tab")))
                        continue;
                    const QString fault = QStringLiteral("%1 %2x%3 %4: %5").arg(o.name).arg(size.width())
                                              .arg(size.height()).arg(lang, f);
                    if (kStillOutOfView.contains(QStringLiteral("%1: %2").arg(o.name, f)))
                        stillToMend << fault;
                    else
                        faults << fault;
                }
                closeAll();
            }
        }
    }
    ScreenSeam::setAvailable(std::nullopt);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    if (!stillToMend.isEmpty())
        std::cout << "Still out of view in a small main window (to be mended):\n"
                  << stillToMend.join(QLatin1Char('\n')).toStdString() << std::endl;
}
