// What the tests of the double knock-out windows share: the knock-out
// round fixture with the bracket, double knock-out and late-entry windows
// registered, machines shown in the boxes, one result digit, the clock at
// 14:30 and a screen of 1024 x 768; afterwards every window closed and the
// seams reset.
#pragma once

#include "ko_fixture.h"

#include "doubleko/register.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/numbers.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "knockout/bracket_window.h"
#include "knockout/draw.h"
#include "knockout/register.h"
#include "registration/register.h"

#include <QPdfDocument>
#include <QPushButton>
#include <QRect>
#include <QVector>
#include <QWidget>

namespace kordavin::kotest {

// A visible part of a window that a user reads or clicks, by what it
// belongs to, at its place in the window.
struct Part {
    QString owner;
    QRect rect;
};
inline void addPart(QVector<Part>& parts, QWidget* window, const QString& owner, QWidget* c)
{
    if (c && c->isVisibleTo(window))
        parts.append({owner, QRect(c->mapTo(window, QPoint()), c->size())});
}

// The screens a sheet is tried on: the designed size and two common larger
// desktops (the area a window that fills the screen takes).
struct ScreenSize {
    const char* name;
    int width, height;
    QSize size() const { return {width, height}; }
};
constexpr ScreenSize kScreenSizes[] = {{"1024x768", 1024, 768}, {"1600x1000", 1600, 1000}, {"1920x1080", 1920, 1080}};
inline void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.name; }
inline std::string screenName(const ::testing::TestParamInfo<ScreenSize>& info) { return info.param.name; }

// Every bracket sheet with its print version: the round it is a sheet of,
// and the games played first, so that names stand in its later rounds too.
struct SheetCase {
    const char* modus;
    const char* window;
    const char* printWindow;
    qint32 gruppe;
    int entrants;
    int games;
};
inline constexpr SheetCase kSheets[] = {
    {"KO", "frmKORaster16", "frmKORaster16_print", 1, 16, 8},
    {"DKO", "frmDKORaster16_fs", "frmDKORaster16_print", 1, 16, 20},
    {"DKO", "frmDKORaster321_fs", "frmDKORaster321_print", 21, 32, 40},
    {"DKO", "frmDKORaster322_fs", "frmDKORaster322_print", 20, 32, 40},
    {"DKO", "frmDKORaster641_fs", "frmDKORaster641_print", 61, 64, 80},
    {"DKO", "frmDKORaster642_fs", "frmDKORaster642_print", 60, 64, 80},
};
inline void PrintTo(const SheetCase& s, std::ostream* os) { *os << s.window; }

class DkoWindowFixture : public KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        register_registration_windows();
        register_knockout_windows();
        register_doubleko_windows();
        knockout::BracketWindow::setShowReferees(false);
        // The screen the double knock-out sheets were designed for.
        ScreenSeam::setAvailable(QRect(0, 0, 1024, 768));
        state().PrintGameSlip = false;
        state().ResultDigits = 1;
        Clock::setNow([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 30, 0)); });
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        flush();
        // The next test starts in German, whatever this one switched to.
        if (state().LanguageIndex != 1)
            useLanguage(1);
        Clock::setNow({});
        PrinterSeam::setPdfOutput({});
        setUserLocale(std::nullopt);
        KoFixture::TearDown();
    }
    // A double knock-out round drawn as the program draws it (the entrants
    // in draw group 1).
    KoRound drawnRound(RoundSpec spec)
    {
        spec.modus = QStringLiteral("DKO");
        spec.buildGames = false;
        KoRound r = makeRound(spec);
        const knockout::DrawResult d = knockout::drawRound(r.pokalanId, r.rundenId);
        EXPECT_TRUE(d.ok) << d.message.toStdString();
        return r;
    }
    // A result saved through the functions behind the game dialog, played
    // from 14:00 to 14:20.
    knockout::SaveResult saveThroughDialog(const KoRound& r, qint32 gruppe, qint32 game, const QString& a,
                                           const QString& b)
    {
        const knockout::RoundSettings s = settings(r);
        const knockout::DialogOpen o = knockout::openGameDialog(r.game(gruppe, game), s, 1, false);
        EXPECT_TRUE(o.ok) << o.message.toStdString();
        knockout::GameEntry e = knockout::entryOf(o.model);
        e.result1 = a;
        e.result2 = b;
        e.beginn = QStringLiteral("14:00:00");
        e.ende = QStringLiteral("14:20:00");
        return knockout::saveGame(o.model, e, s, knockout::sheetKindFor(s.modus, gruppe));
    }
    // Plays `games` games of a round of the mode, the byes swept where
    // nothing else is to be played; slot 1 wins but in every third game.
    void playGames(const KoRound& r, int games, const QString& modus = QStringLiteral("DKO"))
    {
        const auto next = [&]() -> std::optional<knockout::GameRow> {
            auto q = kdb::Db::query("select Gruppe, Spielid from T_KOSchema where Pokalanid = ? and Rundenid = ? and "
                                    "Spielerid1 > 0 and Spielerid2 > 0 and Ende = '00:00:00' order by Gruppe desc, "
                                    "Spielid",
                                    {r.pokalanId, r.rundenId});
            if (q && q->next())
                return row(r, q->value(0).toInt(), q->value(1).toInt());
            return std::nullopt;
        };
        for (int played = 0, guard = 0; played < games && guard < 400; ++guard) {
            std::optional<knockout::GameRow> g = next();
            if (!g) {
                const knockout::RoundSettings s = settings(r);
                for (qint32 sheet : r.sheets)
                    ASSERT_TRUE(knockout::sweepByes(r.sheet(sheet), s, knockout::sheetKindFor(modus, sheet)).ok);
                g = next();
                if (!g)
                    return;
            }
            const bool slot2 = g->spielid % 3 == 0;
            ASSERT_TRUE(saveThroughDialog(r, g->gruppe, g->spielid, slot2 ? "1" : "3", slot2 ? "3" : "1").ok);
            ++played;
        }
    }
    // Opens a window on a sheet of the round as the desk does, at the
    // designed size of the double knock-out sheets.
    template <class W>
    W* openOn(const KoRound& r, qint32 gruppe, const QString& window, int heightTwips = 10995)
    {
        auto* w = openUnpainted<W>(r, gruppe, window);
        if (w)
            w->resize(twipsToPx(15360), twipsToPx(heightTwips));
        flush();
        return w;
    }
    // Opens a window on a sheet of the round as the desk does, before its
    // first paint: a test that gives it another size first has it painted
    // once, at that size, by its next flush().
    template <class W>
    W* openUnpainted(const KoRound& r, qint32 gruppe, const QString& window)
    {
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(r.pokalanId);
        d.CurrentRundenId = QString::number(r.rundenId);
        d.CurrentGruppe = QString::number(gruppe);
        d.DeskCaption = QStringLiteral("Raster - Stadtpokal / Doppel-KO");
        return qobject_cast<W*>(WindowRegistry::show(window));
    }
    // Gives an entrant of the round another name, in his games and his
    // entry alike.
    void renamePlayer(const KoRound& r, qint32 player, const QString& surname, const QString& given)
    {
        for (const char* slot : {"1", "2"})
            sql(QStringLiteral("update T_KOSchema set Nachname%1 = ?, Vorname%1 = ? where Pokalanid = ? and "
                               "Spielerid%1 = ?")
                    .arg(QLatin1String(slot)),
                {surname, given, r.pokalanId, player});
        sql(QStringLiteral("update T_Spieler set Nachname = ?, Vorname = ? where Pokalanid = ? and Spielerid = ?"),
            {surname, given, r.pokalanId, player});
    }
    // Names that read like names, for the pictures: the entrants SpielerNNN
    // of the round fixture become Becker Jonas, Schäfer Lea, ...
    void realNames()
    {
        static const char* const last[] = {"Becker", "Schäfer", "Wagner", "Hoffmann", "Krüger", "Lehmann", "Brandt",
                                           "Vogel", "Roth", "Frank", "Busch", "Jung", "Graf", "Haas", "Sommer",
                                           "Kuhn", "Albrecht", "Seidel", "Dietrich", "Engel", "Horn", "Kraus",
                                           "Lange", "Winter", "Otto", "Pohl", "Ritter", "Stein", "Thiel", "Ulrich",
                                           "Voigt", "Weber"};
        static const char* const first[] = {"Jonas", "Lea", "Tim", "Mia", "Paul", "Emma", "Max", "Lina",
                                            "Ben", "Sara", "Lukas", "Nele", "Finn", "Ida", "Jan", "Ella",
                                            "Tom", "Anna", "Noah", "Lena", "Leon", "Marie", "Elias", "Hanna",
                                            "Felix", "Clara", "Moritz", "Greta", "Emil", "Frieda", "Karl", "Luise"};
        for (int i = 0; i < 32; ++i) {
            const QString from = QStringLiteral("Spieler%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            const QString n = QString::fromUtf8(last[i]), v = QString::fromUtf8(first[i]);
            for (const char* slot : {"1", "2"})
                sql(QStringLiteral("update T_KOSchema set Nachname%1 = ?, Vorname%1 = ? where Nachname%1 = ?")
                        .arg(QLatin1String(slot)),
                    {n, v, from});
            sql(QStringLiteral("update T_Spieler set Nachname = ?, Vorname = ? where Nachname = ?"), {n, v, from});
        }
    }
    // Puts a game into the play order with its planned start.
    void planGame(const KoRound& r, qint32 gruppe, qint32 game, int seq, const char* at)
    {
        sql(QStringLiteral("update T_KOSchema set gameseq = ?, schedule = ? where Pokalanid = ? and Gruppe = ? and "
                           "Spielid = ?"),
            {seq, QString::fromLatin1(at), r.pokalanId, gruppe, game});
    }
    // Prints a print version by its button "drucken" into a PDF file of the
    // test's folder and loads that into `doc`: one page.
    void printByButton(QWidget* print, const QString& name, QPdfDocument& doc)
    {
        const QString pdf = dir_->filePath(name + QStringLiteral(".pdf"));
        PrinterSeam::setPdfOutput(pdf);
        auto* button = print->findChild<QPushButton*>(QStringLiteral("cmd_print"));
        ASSERT_TRUE(button);
        button->click();
        flush();
        ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        ASSERT_EQ(doc.pageCount(), 1);
    }
    // The interface's language, with the user's number format to match.
    void useLanguage(int index)
    {
        sql(QStringLiteral("update a_system set sy_lgidx = ?"), {index});
        mod_language::LoadGlobalTexts();
        setUserLocale(QLocale(index == 1 ? QLocale::German : QLocale::English));
    }
};

}  // namespace kordavin::kotest
