// Every window of the program is a single instance, created by its name when
// it is first shown and deleted (after the handler that closed it has
// returned) when it closes. The main window hosts them as MDI children; with
// no main window (tests) they stand alone.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace kordavin {

class WindowPage;

// The frame that holds child windows and their window bar.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void hostWindow(QWidget* w) = 0;         // makes it an MDI child and shows it
    virtual void activateWindow(QWidget* w) = 0;     // brings it to the front
    virtual void windowBarAdd(QWidget* w) = 0;
    virtual void windowBarRemove(QWidget* w) = 0;
    virtual QWidget* frameWidget() = 0;
};

// Base of every child window: it carries its specified name as object name,
// removes its window-bar entry and leaves the registry when it closes. In
// the main window's work area, content that does not fit the window
// scrolls on a page inside it (window_page.h).
class KWindow : public QWidget {
    Q_OBJECT
public:
    explicit KWindow(const QString& name, QWidget* parent = nullptr);
    ~KWindow() override;

    // Whether the window may close now. A window that holds typed input not
    // yet saved asks the user; the others say yes. Every way a window goes
    // asks this first: its own close, the desk showing another step, the
    // reload of the main window, the end of the program.
    virtual bool mayClose() { return true; }

    // Closes the window because another takes its place (the round's other
    // sheet, the late entry): whatever would come to the front when it
    // closes leaves the front to that window. False when it stays open.
    bool handOver();
    bool handsOver() const { return handsOver_; }

    // What the window stores only as it goes (an order of rows the user
    // arranged): stored as soon as another window is to take its place,
    // before that one reads, so that it reads what this one showed. The
    // window may still stay (the other one could not be read). False where
    // it could not be stored (the user has been told): the window stays, so
    // that nothing it holds is lost.
    virtual bool storeBeforeReplaced() { return true; }

    // What the window reads once it is built, before it is shown: a load
    // that needs the whole window (its own overrides), long enough to show
    // its progress (ProgressNotice). The registry runs it as part of the
    // opening, in the same reading as the rest: when a read in it fails,
    // the window is not shown and the user is told once.
    virtual void loadBeforeShown() {}

signals:
    void windowClosed();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Tab goes round the window's own controls, from its last to its first
    // and back with Shift+Tab, in the order of the focus chain.
    bool focusNextPrevChild(bool next) override;
    // The window grows where it is smaller than `content`, as far as the
    // area it stands in allows (in the main window's work area, its frame no
    // larger than the area and inside it): beyond that, what it shows
    // scrolls on its page.
    void growTo(const QSize& content);

private:
    bool handsOver_ = false;
    WindowPage* page_ = nullptr;
};

// The registry name of the stand-in for a window that is not built yet. The
// stand-ins are registered by the desk's subsystem; a menu item or desk node
// opens the real window as soon as a factory exists under its own name.
inline QString standInWindowName(const QString& name) { return name + QStringLiteral("#standin"); }

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;

    static void registerFactory(const QString& name, Factory f);
    static bool hasFactory(const QString& name);
    // The names of every window that can be opened, sorted.
    static QStringList names();

    static void setHost(WindowHost* host);
    static WindowHost* host();

    // The open window of that name, or null.
    static QWidget* find(const QString& name);
    static bool isOpen(const QString& name);

    // Shows the window: creates it (its load runs, then its
    // loadBeforeShown) when it is not open, else brings the open one to the
    // front with the keys. A window comes on the screen only once everything
    // it shows has been read: nothing of it is shown while its load runs or
    // waits for the file. Null when no such window exists, and when a read
    // failed while it loaded (Db::reading): what it would show is not whole,
    // so it is not shown, and the user is told why once. A
    // caption given is the window's before it is shown. A window of its own
    // (not a child of the main window) opened from `opener` belongs to the
    // window `opener` lies in: the window manager learns whose it is (Qt
    // names the owner of a window of the dialog type to it), keeps it above
    // its owner, gives it the keys when it opens, even where the owner fills
    // the screen and stays on top, and gives them back to the owner when it
    // closes. It closes with its owner. While it is open, the owner passes
    // the keys on to it whenever it is activated.
    static QWidget* show(const QString& name, const QString& caption = {}, QWidget* opener = nullptr);
    // Closes it; deletion follows when control is back in the event loop.
    // False when the window stays open because its user wants to keep what
    // he typed.
    static bool close(const QString& name);
    // The same for that window (with its frame in the main window).
    static bool close(QWidget* w);
    static bool closeAll();

    // Asks a window (or every open window) whether it may close. A yes holds
    // for the close that follows in the same action, so that nobody is asked
    // twice; when one window says no, no window has agreed.
    static bool mayClose(QWidget* w);
    static bool mayCloseAll();
    // Shows the window `name` in the place of the open window `leaving`
    // (the desk's step window by the next one, a sheet by the round's other
    // sheet, a desk by the desk read anew; the same name too): `leaving` is
    // asked whether it may close and stores what it keeps for its going
    // (storeBeforeReplaced); then the new window is built and read whole
    // while `leaving` still stands, and only once that succeeded does
    // `leaving` close (handing over, KWindow::handOver) and the new one come
    // on the screen in its place. Where the new one cannot be read (the user
    // has been told why, once), or `leaving` keeps what was typed into it or
    // cannot store what it keeps, `leaving` stays as it was, the new one is
    // not shown, and null is returned. A window of that name already open
    // (not `leaving`) comes to the front once `leaving` has gone. Without
    // `leaving`: show.
    static QWidget* replace(QWidget* leaving, const QString& name, const QString& caption = {},
                            QWidget* opener = nullptr);

    // Window bar: entries for windows opened from a menu and the desks.
    static void WindowBarAdd(QWidget* w);
    static void WindowBarRemove(QWidget* w);

    // Called by windows as they go.
    static void forget(QWidget* w);
};

}  // namespace kordavin
