// Names in the boxes of every bracket sheet and its print version, and in
// the loser-entry panel of every label of a double knock-out sheet, with the
// longest names of the test data and of the demo event: the draw position
// before a first-round name stays, the surname stays whole wherever it fits
// with an "…" after it, no name is cut but with "…", and two players whose names differ
// never read the same. Every sheet fits the area a desktop really gives it,
// and from a screen 1366 pixels wide long surnames of a field stand whole in
// its first boxes.
#include "database_copy.h"
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "foundation/db.h"
#include "foundation/fitcolumns.h"
#include "foundation/window_registry.h"
#include "knockout/gamebox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QImage>
#include <QMap>
#include <QPdfDocument>
#include <QPushButton>
#include <QSet>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using kdb::Db;

// Surname and first name: the demo event's longest and its surnames that
// come back with another first name (of the same initial, too), the names
// of the report ("Lorenz Vn12", two B. V.), and those of the window tests.
constexpr const char* kNames[][2] = {
    {"Schwarzenberger-Lindqvist", "Anna"}, {"Meier-Lüdenscheidt", "Christina"}, {"Lorenz", "Vn12"},
    {"Becker", "Vn3"},        {"Berger", "Vn5"},           {"Schmidt", "Lukas"},     {"Schmidt", "Julia"},
    {"Roth", "Julia"},        {"Roth", "Jan"},             {"Friedrich", "Christian"}, {"Friedrich", "Stefanie"},
    {"Schumacher", "Vanessa"}, {"Schumacher", "Marco"},    {"Neubauer", "Marco"},    {"Neubauer", "Kerstin"},
    {"Zimmermann", "Frank"},  {"Hoffmann", "Sabine"},      {"Hofmann", "Stefan"},    {"Krause", "Sebastian"},
    {"Hartmann", "Jürgen"},   {"Öztürk", "Kemal"},         {"Albrecht", "Tom"},      {"Dietrich", "Noah"},
    {"Winkler", "Alexander"}, {"Baumann", "Matthias"},     {"Schuster", "Christian"}, {"Schuster", "Carina"},
    {"Kaiser", "Torsten"},    {"Ludwig", "Yvonne"},        {"Franke", "Miriam"},     {"Meyer", "Anna Lena"},
    {"Meyer", "Anna Sophie"},
};


// A shown name reads as its parts: the prefix, the surname whole and each
// first name whole or shortened with a point; or cut with "…".
bool readsAsItsParts(const QString& shown, const ShownName& n)
{
    if (shown.endsWith(QChar(0x2026)) || !n.suffix.isEmpty())
        return shown.startsWith(n.prefix);
    if (!shown.startsWith(n.prefix))
        return false;
    const QStringList words = shown.mid(n.prefix.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList surname = n.surname.simplified().split(QLatin1Char(' '));
    const QStringList given = n.given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.mid(0, surname.size()) != surname || words.size() > surname.size() + given.size())
        return false;
    for (qsizetype i = surname.size(); i < words.size(); ++i) {
        const QString& w = words[i];
        const QString& g = given[i - surname.size()];
        if (w != g && !(w.endsWith(QLatin1Char('.')) && g.startsWith(w.chopped(1))))
            return false;
    }
    return true;
}

class BoxNames : public DkoWindowFixture {
protected:
    // The names above for the first entrants, the test data's own for the
    // others (Spieler064 Vorname64).
    void giveNames(const KoRound& r)
    {
        for (int i = 0; i < r.players.size() && i < int(std::size(kNames)); ++i)
            renamePlayer(r, r.players[i], QString::fromUtf8(kNames[i][0]), QString::fromUtf8(kNames[i][1]));
    }
    // What the name fields of a window show, checked: the prefix and the
    // surname whole where it fits with an "…" after it (in the place of the
    // first names, where their initials have no room); no shown text shared
    // by players of different names but where the surname itself is cut.
    void checkNames(QWidget* w, const QString& what)
    {
        SCOPED_TRACE(what.toStdString());
        QMap<QString, QSet<QString>> byShown;
        int names = 0;
        for (GameBoxWidget* b : w->findChildren<GameBoxWidget*>()) {
            if (!b->isVisibleTo(w))
                continue;
            for (int slot : {1, 2}) {
                BoxField* f = b->name(slot);
                if (b->playerId(slot) <= 0 || f->text().isEmpty())
                    continue;
                ++names;
                const ShownName& n = f->playerName();
                ASSERT_EQ(n.text(), f->text()) << "game " << b->game() << ": the field knows the parts of its name";
                const QString shown = f->shownText();
                const QString head = n.prefix + n.surname.simplified();
                EXPECT_TRUE(shown.startsWith(n.prefix)) << shown.toStdString();
                if (f->fontMetrics().horizontalAdvance(head + QChar(0x2026)) <= f->textWidth()) {
                    EXPECT_TRUE(shown == head + QChar(0x2026) || shown.startsWith(head + QLatin1Char(' ')))
                        << "game " << b->game() << ": " << shown.toStdString() << " for " << f->text().toStdString();
                }
                EXPECT_TRUE(readsAsItsParts(shown, n)) << shown.toStdString();
                if (!shown.endsWith(QChar(0x2026)))
                    byShown[shown].insert(f->text());
            }
        }
        EXPECT_GT(names, 0);
        expectApart(byShown);
    }
    static void expectApart(const QMap<QString, QSet<QString>>& byShown)
    {
        for (auto it = byShown.cbegin(); it != byShown.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " stands for "
                                            << QStringList(it.value().values()).join(" / ").toStdString();
    }
    // The loser-entry panel of each label the sheet shows, opened in turn:
    // its names (a pair's two each in its share of the field) fit their
    // field and read as in the boxes, and its players read apart.
    void checkPanelNames(doubleko::DoubleKoWindow* w)
    {
        int panels = 0, names = 0;
        bool pairSeen = false;
        for (const doubleko::LoserEntryLabel& l : w->dkoSheet().loserLabels) {
            QLabel* label = w->loserLabel(l.game);
            if (!label || !label->isVisibleTo(w))
                continue;
            SCOPED_TRACE(label->objectName().toStdString());
            ++panels;
            w->ShowLoserSource(l.game);
            QMap<QString, QSet<QString>> byShown;
            for (int slot : {1, 2}) {
                doubleko::LoserPanelName* f = w->loserPanelName(slot);
                const QString shown = f->shownText();
                EXPECT_LE(f->fontMetrics().horizontalAdvance(shown), f->textWidth()) << shown.toStdString();
                const QStringList pieces = shown.split(doubleko::kPairSeparator);
                ASSERT_EQ(pieces.size(), f->names().size()) << shown.toStdString();
                const QVector<int> shares =
                    nameShares(f->names(), doubleko::kPairSeparator, f->fontMetrics(), f->textWidth());
                for (int i = 0; i < pieces.size(); ++i) {
                    const ShownName& n = f->names()[i];
                    if (n.isEmpty())
                        continue;
                    ++names;
                    EXPECT_TRUE(readsAsItsParts(pieces[i], n)) << pieces[i].toStdString() << " for "
                                                               << n.text().toStdString();
                    if (f->fontMetrics().horizontalAdvance(narrowestForm(n)) <= shares[i]) {
                        EXPECT_FALSE(pieces[i].endsWith(QChar(0x2026))) << pieces[i].toStdString();
                    }
                    if (!pieces[i].endsWith(QChar(0x2026)))
                        byShown[pieces[i]].insert(n.text());
                }
            }
            expectApart(byShown);
            // The first panel of the sheet and its first with a pair, for looking at.
            const bool pair = w->loserPanelName(1)->names().size() + w->loserPanelName(2)->names().size() > 2;
            if (panels == 1 || (pair && !pairSeen)) {
                test::grabToPng(w->loserPanel(), QStringLiteral("names_%1_panel_%2").arg(w->objectName()).arg(l.game));
                pairSeen = pairSeen || pair;
            }
            w->HideLoserSource();
        }
        EXPECT_EQ(panels > 0, names > 0);
    }
};

TEST_F(BoxNames, SurnamesStayWholeAndPlayersApartOnEverySheetAndItsPrint)
{
    for (const SheetCase& s : kSheets) {
        SCOPED_TRACE(s.window);
        const KoRound r = makeRound({.modus = QString::fromLatin1(s.modus), .entrants = s.entrants});
        giveNames(r);
        playGames(r, s.games, QString::fromLatin1(s.modus));
        auto* w = openOn<BracketWindow>(r, s.gruppe, QString::fromLatin1(s.window), s.entrants == 64 ? 11520 : 10995);
        ASSERT_TRUE(w);
        checkNames(w, QStringLiteral("window"));
        test::grabToPng(w, QStringLiteral("names_%1").arg(QString::fromLatin1(s.window)));
        if (auto* dko = qobject_cast<doubleko::DoubleKoWindow*>(w))
            checkPanelNames(dko);
        w->OpenPrintVersion();
        flush();
        QWidget* print = WindowRegistry::find(QString::fromLatin1(s.printWindow));
        ASSERT_TRUE(print);
        print->resize(w->size());
        flush();
        checkNames(print, QStringLiteral("print"));
        test::grabToPng(print, QStringLiteral("names_%1_print").arg(QString::fromLatin1(s.window)));
        WindowRegistry::closeAll();
        flush();
    }
}

// The inner area a window manager really gives a window that fills the
// screen, on the desktops organisers have: a taskbar or panel, a title bar
// kept, or the whole screen. The screen (what the screen seam says) is
// larger than the area wherever the desktop takes its part.
struct Desktop {
    const char* name;
    QSize screen;
    QSize inner;
};
constexpr Desktop kDesktops[] = {
    {"1024x768 taskbar", {1024, 768}, {1024, 723}},
    {"1366x768 panel and title bar", {1366, 768}, {1366, 717}},
    {"1366x768 title bar", {1366, 768}, {1366, 731}},
    {"1600x900 panel", {1600, 900}, {1600, 855}},
    {"1600x1000 taskbar and title bar", {1600, 1000}, {1600, 955}},
    {"1920x1080 taskbar", {1920, 1080}, {1920, 1029}},
    {"1920x1080 full screen", {1920, 1080}, {1920, 1080}},
};
// The single knock-out sheet stands beside the Control Desk, below the main
// window's menu and above its window bar.
QSize besideTheDesk(const QSize& inner) { return inner - QSize(twipsToPx(3500 + 100), twipsToPx(1610)); }

// Long names of an organiser's field, for the first players of each sheet.
constexpr const char* kLongNames[][2] = {
    {"Müller-Lüdenscheidt", "Hans"}, {"Hartmannsberger", "Klaus"}, {"Schimmelpfennig", "Peter"},
    {"Kowalczykowski", "Piotr"},     {"Oberhollenzer", "Markus"},
};
// A long tournament and round, as the header shows them.
const QString kLongTournament = QStringLiteral("Offene Nordwestdeutsche Dartmeisterschaft 2025 Ost");
const QString kLongRound = QStringLiteral("Zwischenrunde Damen Einzel 1-8");

class SheetFit : public BoxNames, public ::testing::WithParamInterface<SheetCase> {
protected:
    // A round of the sheet's size under way, with machines, times, referees
    // and coin money, under a long tournament and round name: played once in
    // this process for the sheets of a round alike, each test opening a copy
    // of the file it stands in.
    KoRound played(const SheetCase& s)
    {
        KoRound r;
        const QString key = QStringLiteral("sheet fit %1 %2 %3").arg(QLatin1String(s.modus)).arg(s.entrants).arg(s.games);
        EXPECT_NO_FATAL_FAILURE(test::openBuilt<KoRound>(key, &r, [&](KoRound* made) { *made = play(s); }));
        return r;
    }
    KoRound play(const SheetCase& s)
    {
        const QString modus = QString::fromLatin1(s.modus);
        const KoRound r = makeRound({.modus = modus, .entrants = s.entrants, .referee = true, .ewspiele = 3,
                                     .ewbetrag = 1.5, .zeitmgm = true, .machines = 8});
        playGames(r, s.games, modus);
        sql(QStringLiteral("update T_KOSchema set gameseq = Gruppe * 1000 - Spielid, schedule = '15:' || (10 + "
                           "Spielid % 50) || ':00' where Pokalanid = ? and Ende = '00:00:00'"),
            {r.pokalanId});
        sql(QStringLiteral("update T_Automaten set frei = -1 where Pokalanid = ?"), {r.pokalanId});
        sql(QStringLiteral("update Pokalane set Pokalanbezeichnung = ? where Pokalanid = ?"),
            {kLongTournament, r.pokalanId});
        sql(QStringLiteral("update Pokalanrunden set Rundenbezeichnung = ? where Pokalanid = ?"),
            {kLongRound, r.pokalanId});
        return r;
    }
    // The long names for the first players of the sheet's lowest games.
    QVector<QString> giveLongNames(BracketWindow* w, const KoRound& r)
    {
        QVector<GameBoxWidget*> boxes;
        for (int i = 0; i < w->boxCount(); ++i)
            if (w->box(i)->isVisibleTo(w) && w->box(i)->playerId(1) > 0)
                boxes << w->box(i);
        std::sort(boxes.begin(), boxes.end(), [](auto* x, auto* y) { return x->game() < y->game(); });
        QVector<QString> surnames;
        for (int k = 0; k < int(std::size(kLongNames)) && k < boxes.size(); ++k) {
            const QString n = QString::fromUtf8(kLongNames[k][0]), v = QString::fromUtf8(kLongNames[k][1]);
            for (const char* slot : {"1", "2"})
                sql(QStringLiteral("update T_KOSchema set Nachname%1 = ?, Vorname%1 = ? where Pokalanid = ? and "
                                   "Spielerid%1 = ?")
                        .arg(QLatin1String(slot)),
                    {n, v, r.pokalanId, boxes[k]->playerId(1)});
            surnames << n;
        }
        return surnames;
    }
};

// Every sheet in the area a desktop really gives it: every part inside the
// window, the buttons whole and apart, the heading whole and clear of the
// parts beside it, the width given to the names (long surnames whole from a
// screen 1366 pixels wide, no blank strip while a name is cut), the design
// spread by its own factor in each direction, the same picture however the
// area was reached; its print version inside the same area, printing one
// page on the smallest and the largest (the page shows the sheet as its print
// view on that screen does: the printed sheets' own test reads it name by
// name).
TEST_P(SheetFit, EverySheetFitsTheAreaItReallyHas)
{
    const SheetCase& s = GetParam();
    const KoRound r = played(s);
    QVector<QString> surnames;
    for (const Desktop& desk : kDesktops) {
        SCOPED_TRACE(desk.name);
        ScreenSeam::setAvailable(QRect(QPoint(), desk.screen));
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(r.pokalanId);
        d.CurrentRundenId = QString::number(r.rundenId);
        d.CurrentGruppe = QString::number(s.gruppe);
        d.DeskCaption = QStringLiteral("Raster - ") + kLongTournament + QStringLiteral(" / ") + kLongRound;
        auto* w = qobject_cast<BracketWindow*>(WindowRegistry::show(QString::fromLatin1(s.window)));
        ASSERT_TRUE(w);
        auto* dko = qobject_cast<doubleko::DoubleKoWindow*>(w);
        // What the window manager gives it, before its first paint: the
        // refresh below paints it.
        w->resize(dko ? desk.inner : besideTheDesk(desk.inner));
        if (surnames.isEmpty()) {
            surnames = giveLongNames(w, r);
            ASSERT_EQ(surnames.size(), int(std::size(kLongNames)));
        }
        w->Refresh();
        flush();
        const QRect window = w->rect();
        QStringList faults;
        QVector<QRect> parts;  // what the heading must leave clear
        int right = 0;
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!c->isVisibleTo(w))
                continue;
            const QString name = c->objectName();
            if (!window.contains(c->geometry()))
                faults << name + QStringLiteral(" leaves the window");
            right = std::max(right, c->geometry().right() + 1);
            if (c == w->header())
                continue;
            if (auto* b = qobject_cast<GameBoxWidget*>(c)) {
                for (QWidget* f : b->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (f->isVisibleTo(w))
                        parts << QRect(f->mapTo(w, QPoint()), f->size());
            } else {
                parts << c->geometry();
            }
        }
        // The buttons: each inside, none over another.
        QVector<QPushButton*> buttons;
        for (const char* name : {"but_switch", "but_freilose", "but_print", "but_referee", "but_refresh", "but_ende"})
            if (QPushButton* b = w->mainButton(QString::fromLatin1(name)); b && b->isVisibleTo(w))
                buttons << b;
        EXPECT_GE(buttons.size(), 4);
        for (int i = 0; i < buttons.size(); ++i)
            for (int k = i + 1; k < buttons.size(); ++k)
                if (buttons[i]->geometry().intersects(buttons[k]->geometry()))
                    faults << buttons[i]->objectName() + QStringLiteral(" meets ") + buttons[k]->objectName();
        // The heading shows its text whole, in a smaller type where it
        // has to (and where even its smallest is too large, whole as its
        // tooltip), and runs beneath nothing.
        QLabel* h = w->header();
        const int text = QFontMetrics(h->font()).horizontalAdvance(h->text());
        if (text > h->contentsRect().width() && (h->font().pointSizeF() > 8 || h->toolTip() != h->text()))
            faults << QStringLiteral("the heading is cut: ") + h->text();
        const QRect written(h->x(), h->y(), std::min(text, h->width()), h->height());
        for (const QRect& p : parts)
            if (p.intersects(written))
                faults << QStringLiteral("the heading runs beneath a part");
        // The design spread by its own factor across and down.
        const SheetLayout& layout = dko ? dko->dkoSheet().layout : koSheetLayout();
        const double fx = double(w->width()) / twipsToPx(layout.window.size.width());
        const double fy = double(w->height()) / twipsToPx(layout.window.size.height());
        for (int i = 0; i < layout.boxes.size(); ++i) {
            const BoxPlace& p = layout.boxes[i];
            const QPoint at = w->box(i)->name(1)->mapTo(w, QPoint());
            if (std::abs(at.x() - p.left * fx / kTwipsPerPixel) > 2 || std::abs(at.y() - p.top * fy / kTwipsPerPixel) > 2)
                faults << QStringLiteral("game %1 stands apart from its place").arg(w->box(i)->game());
        }
        // The names: long surnames whole from 1366 pixels; where a name is
        // cut, no blank strip wider than 5 % of the screen beside the sheet.
        bool cut = false;
        for (GameBoxWidget* b : w->findChildren<GameBoxWidget*>()) {
            if (!b->isVisibleTo(w))
                continue;
            for (int slot : {1, 2}) {
                BoxField* f = b->name(slot);
                const ShownName& n = f->playerName();
                cut = cut || f->shownText() != f->text();
                if (desk.screen.width() >= 1366 && surnames.contains(n.surname)
                    && !f->shownText().startsWith(n.prefix + n.surname))
                    faults << QStringLiteral("game %1 shows %2").arg(b->game()).arg(f->shownText());
            }
        }
        if (cut && w->width() - right > desk.screen.width() / 20)
            faults << QStringLiteral("a name is cut beside a blank strip of %1 pixels").arg(w->width() - right);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        checkNames(w, QStringLiteral("window"));
        // The picture follows the area alone: laid out on another area,
        // refreshed there and given this area back, every part stands as
        // before, and a refresh then moves nothing.
        using Picture = QMap<QWidget*, QPair<QRect, double>>;  // place and type of each part shown
        const auto picture = [w] {
            Picture parts;
            for (QWidget* c : w->findChildren<QWidget*>())
                if (c->isVisibleTo(w))
                    parts.insert(c, {QRect(c->mapTo(w, QPoint()), c->size()), c->font().pointSizeF()});
            return parts;
        };
        const auto moved = [](const Picture& was, const Picture& now) {
            QStringList names;
            for (auto it = was.cbegin(); it != was.cend(); ++it)
                if (now.value(it.key()) != it.value())
                    names << it.key()->objectName();
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                if (!was.contains(it.key()))
                    names << it.key()->objectName();
            return names.join(QLatin1Char(' ')).toStdString();
        };
        const Picture before = picture();
        w->resize(kDesktops[0].inner);
        w->Refresh();
        w->resize(dko ? desk.inner : besideTheDesk(desk.inner));
        flush();
        EXPECT_EQ(moved(before, picture()), "") << "after a layout on another area";
        w->Refresh();
        flush();
        EXPECT_EQ(moved(before, picture()), "") << "after a refresh";
        const QString shot = QStringLiteral("fit_%1_%2x%3").arg(QLatin1String(s.window)).arg(desk.inner.width())
                                 .arg(desk.inner.height());
        test::grabToPng(w, shot);

        // Its print version, shown full screen before it is printed, fits
        // the same area and prints on one page.
        w->OpenPrintVersion();
        QWidget* print = WindowRegistry::find(QString::fromLatin1(s.printWindow));
        ASSERT_TRUE(print);
        // Painted once, in the area.
        print->resize(desk.inner);
        flush();
        for (QWidget* c : print->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(print)) {
                EXPECT_TRUE(print->rect().contains(c->geometry()))
                    << "print version: " << c->objectName().toStdString() << " leaves the window";
            }
        test::grabToPng(print, shot + QStringLiteral("_print"));
        if (&desk == &kDesktops[0] || &desk == &std::end(kDesktops)[-1]) {
            QPdfDocument doc;
            ASSERT_NO_FATAL_FAILURE(printByButton(print, shot, doc));
        }
        WindowRegistry::closeAll();
        flush();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SheetFit, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<SheetCase>& i) { return std::string(i.param.window); });

}  // namespace
}  // namespace kordavin::kotest
