// The main window: the frame of the whole user interface. Its menus open the
// work windows, the window bar at its bottom edge lists every window opened
// from a menu or a desk, and the start page fills it while nothing else does.
#pragma once

#include "foundation/window_registry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QHBoxLayout;

namespace kordavin {

// The window bar: one entry per window, labelled with the window's caption
// when it was added. A click on an entry brings its window to the front.
class WindowBar : public QWidget {
    Q_OBJECT
public:
    explicit WindowBar(QWidget* parent = nullptr);

    void add(QWidget* w);
    void remove(QWidget* w);
    void setActive(QWidget* w);
    int count() const { return int(entries_.size()); }
    bool contains(QWidget* w) const;
    QStringList captions() const;
    QToolButton* entryFor(QWidget* w) const;

signals:
    void entryClicked(QWidget* w);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitEntries();
    struct Entry {
        QPointer<QWidget> window;
        QToolButton* button;
        QString caption;  // whole, as the window had it when added
    };
    QVector<Entry> entries_;
    QHBoxLayout* layout_;
};

class DemoMDI : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    explicit DemoMDI(QWidget* parent = nullptr);
    ~DemoMDI() override;

    // The load sequence: database, global texts, title, menus, help items,
    // window bar, start page.
    void load();
    // Closes every child window (each by its own closing rules); the reload
    // of a language or settings change runs it before the new main window.
    void unload();

    // The menu items and menus by their names.
    QAction* item(const QString& name) const { return items_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    QList<QMenu*> menuBarMenus() const;
    WindowBar* windowBar() const { return bar_; }
    QMdiArea* mdiArea() const { return mdi_; }

    static bool FileExists(const QString& path);

    // The title that what is open calls for.
    QString expectedTitle() const;

    // WindowHost
    void hostWindow(QWidget* w) override;
    void activateWindow(QWidget* w) override;
    void windowBarAdd(QWidget* w) override;
    void windowBarRemove(QWidget* w) override;
    QWidget* frameWidget() override;

    // The child-window pattern of the menu items: the window takes the
    // item's caption, gets one bar entry and comes to the front. Null when
    // there is no such window.
    QWidget* openFromMenu(QAction* item, const QString& windowName, const QString& caption = {});

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void playerSwap(int slot);
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* addItem(QMenu* parent, const QString& name, const QString& caption);
    void addSeparator(QMenu* parent, const QString& name);
    void checkHelpFile(const QString& file, const QString& itemName);
    void setMenusVisible(bool on);
    void keepInside(QMdiSubWindow* sub);
    // The title: the program's, with the caption of the maximised window
    // whose system buttons the menu bar shows in brackets. It is set when
    // what is open changes (a window activated, maximised, restored,
    // retitled or closed), once, never in answer to a change of the title
    // itself.
    void scheduleTitle();
    void refreshTitle();
    QMdiSubWindow* titleWindow() const;
    bool titlePending_ = false;
    // The menu bar's corners: the system menu and the minimise, restore and
    // close buttons of the maximised window the title names.
    void buildMaximisedButtons();
    void showMaximisedButtons(QMdiSubWindow* sub);
    QToolButton* systemMenuButton_ = nullptr;
    QWidget* windowButtons_ = nullptr;
    QPointer<QMdiSubWindow> buttonsFor_;

    QMdiArea* mdi_;
    WindowBar* bar_;
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
    QList<QMenu*> barMenus_;
    bool unloading_ = false;
};

}  // namespace kordavin
