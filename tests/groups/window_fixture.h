// The round-robin windows opened as the Control Desk opens them, and what a
// person sees of them.
#pragma once

#include "groups_fixture.h"

#include "foundation/flexgrid.h"
#include "foundation/window_registry.h"
#include "groups/register.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>
#include <functional>

namespace kordavin::test {

inline void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A left click in the middle of a widget, as the mouse gives it.
inline void leftClick(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, w->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Tab from the first to the last of `boxes` (the first has the keys),
// typing 3 into the first of each pair and 1 into the second: each stands
// whole in view in `window` as it gets the keys.
inline void typeThroughResultFields(QWidget* window, const QVector<QWidget*>& boxes)
{
    ASSERT_FALSE(boxes.isEmpty());
    ASSERT_EQ(focused(), boxes.first());
    for (int i = 0; i < boxes.size(); ++i) {
        ASSERT_EQ(focused(), boxes[i]);
        EXPECT_TRUE(wholeInView(window, boxes[i])) << boxes[i]->objectName().toStdString() << " out of view";
        typeKeys(i % 2 == 0 ? "3" : "1");
        if (i + 1 < boxes.size())
            hitKey(Qt::Key_Tab);
    }
}

// The window's own scroll bar where it shows one (not one of a grid in it).
inline QScrollBar* windowBar(QWidget* window)
{
    for (QScrollBar* bar : window->findChildren<QScrollBar*>())
        if (bar->isVisibleTo(window) && !qobject_cast<FlexGrid*>(bar->parentWidget()->parentWidget()))
            return bar;
    return nullptr;
}

template <typename W>
W* openWindow(const QString& name)
{
    return qobject_cast<W*>(WindowRegistry::show(name));
}

class GroupWindows : public GroupsFixture {
protected:
    void SetUp() override
    {
        GroupsFixture::SetUp();
        register_groups_windows();
        desk();
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        flush();
        GroupsFixture::TearDown();
    }
    void desk(int gruppe = 0, const QString& caption = QStringLiteral("Gruppenauslosung - Herbstcup / Vorrunde 2"))
    {
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(kTour);
        d.CurrentRundenId = QString::number(kRound);
        d.CurrentGruppe = QString::number(gruppe);
        d.DeskCaption = caption;
    }
    // A drawn and scheduled round: `sizes` members per group, surnames from
    // a list of real-looking names.
    void drawnRound(const QVector<int>& sizes, bool teams = false)
    {
        static const char* names[] = {"Adler",   "Becker",  "Fischer", "Hoffmann", "Jäger",  "Krüger",  "Lange",
                                      "Müller",  "Öztürk",  "Schulz",  "Weber",    "Zimmer", "Brandt",  "Engel",
                                      "Franke",  "Günther", "Hahn",    "Keller",   "Lorenz", "Möller",  "Peters",
                                      "Richter", "Seidel",  "Vogel",   "Wagner",   "Wolf",   "Berger",  "Fuchs",
                                      "Graf",    "Horn",    "Kaiser",  "Lehmann"};
        sql("update Pokalanrunden set Gruppen = ?", {int(sizes.size())});
        int k = 0;
        for (int g = 1; g <= sizes.size(); ++g)
            for (int p = 1; p <= sizes[g - 1]; ++p, ++k) {
                const qint32 id = 100 + k;
                sql("insert into T_Spieler(Pokalanid, Rundenid, Spielerid, Nachname, Vorname, Gruppe) values(?, ?, ?, ?, "
                    "?, ?)",
                    {kTour, kRound, id, QString::fromUtf8(names[k % 32]), QStringLiteral("Max"), g});
                sql("insert into T_Gruppen(Pokalanid, Rundenid, Gruppe, Pos, Spielerid, Nachname, Vorname, Vereink, "
                    "Teamk, Setzung) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {kTour, kRound, g, p, id, QString::fromUtf8(names[k % 32]), QStringLiteral("Max"),
                     QStringLiteral("DCN"), teams ? QStringLiteral("T%1").arg(k % 3) : QString(), p == 1 ? g : 99});
            }
        ASSERT_TRUE(groups::buildSchedule(round()).ok);
    }
    // The window in German and in English, each grabbed to
    // groups_<name><suffix>_de.png and ..._en.png after `prepare` (the window
    // resized to a screen wider than the offscreen one).
    template <typename W>
    void screenshots(const QString& name, const QSize& size, const std::function<void(W*)>& prepare = {},
                     const QString& suffix = {})
    {
        for (int lang : {1, 2}) {
            state().LanguageIndex = lang;
            auto* w = openWindow<W>(name);
            ASSERT_TRUE(w) << name.toStdString();
            w->resize(size);
            if (prepare)
                prepare(w);
            // Hovering makes a button's text bold: it must still fit.
            for (QPushButton* b : w->template findChildren<QPushButton*>()) {
                if (b->text().isEmpty())
                    continue;
                QFont bold = b->font();
                bold.setBold(true);
                EXPECT_LT(QFontMetrics(bold).horizontalAdvance(b->text()) + 8, b->width())
                    << name.toStdString() << " " << b->objectName().toStdString() << " " << b->text().toStdString();
            }
            EXPECT_FALSE(grabToPng(w, QStringLiteral("groups_%1%2_%3").arg(name, suffix, lang == 1 ? "de" : "en")).isEmpty());
            WindowRegistry::close(name);
            flush();
        }
        state().LanguageIndex = 1;
    }
    // Every match of group g: player 1 wins 3:(Spielid % 3), every fourth drawn 2:2.
    void playGroup(int g)
    {
        QVector<groups::TypedResult> t;
        for (const groups::Match& m : groups::readMatches(round(), g))
            t.append(m.spielid % 4 == 0 ? groups::TypedResult{m.spielid, 2, 2}
                                        : groups::TypedResult{m.spielid, 3, m.spielid % 3});
        ASSERT_TRUE(groups::saveGroupResults(round(), g, t, rules(true, true), "Vorrunde 2"));
    }
};

}  // namespace kordavin::test
