// The whole program with tournaments of every mode, as the tours of every
// window open it (test_window_tour.cpp, test_small_windows_by_keys.cpp):
// what each window is opened for, and the tour that opens every window of
// the menus and the desks.
#pragma once

#include "program_fixture.h"

#include "demo_event.h"
#include "demo_event_copy.h"
#include "foundation/shared_state.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace kordavin::knockout {
class BracketWindow;
}

namespace kordavin::test {

// What a window is opened for: a tournament (or ranking list), round and
// group, with the desk's slot and caption.
struct Selection {
    qint32 pokalanId = 0, rundenId = 0, gruppe = 0;
    int slot = 0;
    QString caption;
};

inline void select(const Selection& s)
{
    DeskSelection& sel = state().desk;
    sel.CurrentPokalanId = QString::number(s.pokalanId);
    sel.CurrentRundenId = QString::number(s.rundenId);
    sel.CurrentGruppe = QString::number(s.gruppe);
    sel.DeskSlot = QString::number(s.slot);
    sel.DeskCaption = s.caption;
}

class WindowTour : public ProgramFixture {
protected:
    static constexpr int kTitleBar = 30;  // the main window's title bar

    // Tournaments of every mode, set up as the windows do it.
    void fillTournaments();
    // 1 German, 2 English, as the settings store it.
    void useLanguage(int language);
    // Opens the data sheet of the windows that have one on the record with
    // the longest texts of the list.
    static void showSheet(QWidget* w);
    // Opens every window of the menus and the desk, pictures them, and
    // returns what a user would see wrong.
    // `everySheet`: a step window once for each round and group or sheet
    // (their data differ), else once in all; no pictures without a prefix.
    // `screen`: the work area the window manager gives; the main window
    // fills it less its title bar.
    QStringList tour(const QString& picturePrefix, bool english, bool everySheet = false,
                     const QRect& screen = QRect(0, 0, 1280, 890));
    // The demo event, the main window, and what each window is opened for.
    void eventUnderWay();
    // A print version is opened for its sheet, a stand-in for its window.
    Selection selectionOf(QString name) const;
    // What a bracket sheet shows while its game window is open, for a game
    // ready to play, opened by a click on its first name.
    QStringList withGameWindowOpen(knockout::BracketWindow* w, const QString& picturePrefix);

    manual::DemoEvent event_;
    QHash<QString, Selection> opened_;
    // A check of every window the tour opens, beside its own.
    std::function<QStringList(QWidget*, const QString&)> alsoCheck_;
    // The tour opens each bracket sheet the desk offers, not only one of
    // each kind.
    bool everyBracketSheet_ = false;
};

}  // namespace kordavin::test
