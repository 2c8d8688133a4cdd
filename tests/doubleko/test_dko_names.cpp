// Names in the boxes of every bracket sheet and its print version, and in
// the loser-entry panel of every label of a double knock-out sheet, with the
// longest names of the test data and of the demo event: the draw position
// before a first-round name stays, the surname stays whole wherever it fits
// alone, no name is cut but with "…", and two players whose names differ
// never read the same. A sheet that fills the screen fills it by one factor
// at every screen size, and on the larger screens long surnames of a field
// stand whole in its first boxes.
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "foundation/db.h"
#include "foundation/fitcolumns.h"
#include "foundation/window_registry.h"
#include "knockout/gamebox.h"

#include <QMap>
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

struct SheetCase {
    const char* modus;
    const char* window;
    const char* printWindow;
    qint32 gruppe;
    int entrants;
    int games;  // played first, so that names stand in the later rounds too
};
constexpr SheetCase kSheets[] = {
    {"KO", "frmKORaster16", "frmKORaster16_print", 1, 16, 8},
    {"DKO", "frmDKORaster16_fs", "frmDKORaster16_print", 1, 16, 20},
    {"DKO", "frmDKORaster321_fs", "frmDKORaster321_print", 21, 32, 40},
    {"DKO", "frmDKORaster322_fs", "frmDKORaster322_print", 20, 32, 40},
    {"DKO", "frmDKORaster641_fs", "frmDKORaster641_print", 61, 64, 80},
    {"DKO", "frmDKORaster642_fs", "frmDKORaster642_print", 60, 64, 80},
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
        for (int i = 0; i < r.players.size() && i < int(std::size(kNames)); ++i) {
            const QString n = QString::fromUtf8(kNames[i][0]), v = QString::fromUtf8(kNames[i][1]);
            for (const char* s : {"1", "2"})
                sql(QStringLiteral("update T_KOSchema set Nachname%1 = ?, Vorname%1 = ? where Pokalanid = ? and "
                                   "Spielerid%1 = ?")
                        .arg(QLatin1String(s)),
                    {n, v, r.pokalanId, r.players[i]});
            sql(QStringLiteral("update T_Spieler set Nachname = ?, Vorname = ? where Pokalanid = ? and Spielerid = ?"),
                {n, v, r.pokalanId, r.players[i]});
        }
    }
    // What the name fields of a window show, checked: the prefix and the
    // surname whole where it fits alone; no shown text shared by players of
    // different names but where the surname itself is cut.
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
                if (f->fontMetrics().horizontalAdvance(head) <= f->textWidth()) {
                    EXPECT_TRUE(shown == head || shown.startsWith(head + QLatin1Char(' ')))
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
                    if (f->fontMetrics().horizontalAdvance(n.surname.simplified()) <= shares[i]) {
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

class FullScreenSheets : public BoxNames, public ::testing::WithParamInterface<ScreenSize> {};

// Long surnames of an organiser's field and the screen width from which each
// stands whole (with its draw position) in the first boxes of every sheet.
struct LongName {
    const char* surname;
    const char* given;
    int wholeFrom;
};
constexpr LongName kLongNames[] = {
    {"Zimmermann", "Frank", 1600}, {"Oberhollenzer", "Markus", 1600}, {"Kowalczykowski", "Piotr", 1920}};

TEST_P(FullScreenSheets, FillTheScreenByOneFactorAndGiveTheNamesTheExtraWidth)
{
    const ScreenSize screen = GetParam();
    ScreenSeam::setAvailable(QRect(QPoint(), screen.size()));
    for (const SheetCase& s : kSheets) {
        SCOPED_TRACE(s.window);
        const KoRound r = makeRound({.modus = QString::fromLatin1(s.modus), .entrants = s.entrants});
        playGames(r, s.games, QString::fromLatin1(s.modus));
        auto* w = openOn<BracketWindow>(r, s.gruppe, QString::fromLatin1(s.window), s.entrants == 64 ? 11520 : 10995);
        ASSERT_TRUE(w);
        auto* dko = qobject_cast<doubleko::DoubleKoWindow*>(w);
        const SheetLayout& layout = dko ? dko->dkoSheet().layout : koSheetLayout();

        // One factor for both directions: the smaller ratio of screen to
        // design, never below 1; the single knock-out sheet beside the desk
        // keeps its design.
        const QSize designed = layout.window.size;
        const double ratio = std::min(double(screen.width) / twipsToPx(designed.width()),
                                      double(screen.height) / twipsToPx(designed.height()));
        const double factor = layout.window.fullScreen ? std::max(1.0, ratio) : 1.0;
        EXPECT_DOUBLE_EQ(w->scale().factor, factor);
        QRect design, shown;
        for (int i = 0; i < layout.boxes.size(); ++i) {
            const BoxPlace& p = layout.boxes[i];
            design |= gameBoxArea(layout.shape, p).translated(p.left, p.top);
            shown |= w->box(i)->geometry();
        }
        const auto near = [&](int designedTwips, int px) {
            EXPECT_NEAR(px, designedTwips * factor / kTwipsPerPixel, 2.0) << designedTwips << " twips";
        };
        near(design.left(), shown.left());
        near(design.top(), shown.top());
        near(design.left() + design.width(), shown.left() + shown.width());
        near(design.top() + design.height(), shown.top() + shown.height());
        EXPECT_TRUE(QRect(QPoint(), screen.size()).contains(shown));

        // The long surnames for the first players of the sheet's first round
        // (its lowest games).
        QVector<GameBoxWidget*> boxes;
        for (int i = 0; i < w->boxCount(); ++i)
            if (w->box(i)->isVisibleTo(w) && w->box(i)->playerId(1) > 0)
                boxes << w->box(i);
        std::sort(boxes.begin(), boxes.end(), [](auto* x, auto* y) { return x->game() < y->game(); });
        QVector<BoxField*> fields;
        for (int i = 0; i < int(std::size(kLongNames)) && i < boxes.size(); ++i)
            fields << boxes[i]->name(1);
        ASSERT_EQ(fields.size(), int(std::size(kLongNames)));
        for (int k = 0; k < fields.size(); ++k) {
            const qint32 player = qobject_cast<GameBoxWidget*>(fields[k]->parentWidget())->playerId(1);
            const QString n = QString::fromUtf8(kLongNames[k].surname), v = QString::fromUtf8(kLongNames[k].given);
            for (const char* slot : {"1", "2"})
                sql(QStringLiteral("update T_KOSchema set Nachname%1 = ?, Vorname%1 = ? where Pokalanid = ? and "
                                   "Spielerid%1 = ?")
                        .arg(QLatin1String(slot)),
                    {n, v, r.pokalanId, player});
            sql(QStringLiteral("update T_Spieler set Nachname = ?, Vorname = ? where Pokalanid = ? and Spielerid = ?"),
                {n, v, r.pokalanId, player});
        }
        w->Refresh();
        flush();
        for (int k = 0; k < fields.size(); ++k) {
            const ShownName& n = fields[k]->playerName();
            const QString whole = n.prefix + QString::fromUtf8(kLongNames[k].surname);
            ASSERT_TRUE(n.text().startsWith(whole)) << n.text().toStdString();
            if (screen.width >= kLongNames[k].wholeFrom) {
                EXPECT_TRUE(fields[k]->shownText().startsWith(whole)) << fields[k]->shownText().toStdString();
            }
        }
        checkNames(w, QStringLiteral("window"));
        test::grabToPng(w, QStringLiteral("fill_%1_%2").arg(QLatin1String(screen.name), QLatin1String(s.window)));
        WindowRegistry::closeAll();
        flush();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreenSheets, ::testing::ValuesIn(kScreenSizes), screenName);

}  // namespace
}  // namespace kordavin::kotest
