// What the sheet kinds decide in the windows, on rounds drawn as the program
// draws them: the game slip, the file it proposes and the button "Rundenbeg"
// of every bracket window; the sheet under which each double knock-out
// window writes its placings, and every reader finding them; the bye sweep
// beside a slot whose player is still to come, on the 32- and 64-place
// sheets.
#include "dko_window_fixture.h"

#include "doubleko/dko_window.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "rankings/rankings_data.h"
#include "registration/entrants.h"
#include "results/placings.h"
#include "results/result_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPdfDocument>
#include <QPushButton>
#include <QSet>

namespace kordavin::kotest {
namespace {

using namespace knockout;
using kdb::Db;
using test::click;

class DkoRules : public DkoWindowFixture {
protected:
    BracketWindow* open(const KoRound& r, qint32 gruppe, const QString& window)
    {
        return openOn<BracketWindow>(r, gruppe, window, 11520);
    }
    // The text of the slip printed to `pdf` (empty when nothing was printed).
    static QString printed(const QString& pdf)
    {
        QPdfDocument doc;
        if (!QFile::exists(pdf) || doc.load(pdf) != QPdfDocument::Error::None || doc.pageCount() != 1)
            return {};
        return doc.getAllText(0).text();
    }
    // Plays a game through the functions behind the dialog; slot 1 wins.
    void win1(const KoRound& r, qint32 gruppe, qint32 game)
    {
        const SaveResult res = saveThroughDialog(r, gruppe, game, QStringLiteral("3"), QStringLiteral("1"));
        ASSERT_TRUE(res.ok) << game << ": " << res.message.toStdString();
    }
    // The player a game's loser link carries after the game (slot 2 lost).
    qint32 slotAt(const KoRound& r, const LinkTarget& t)
    {
        const GameRow g = row(r, t.gruppe, t.spielid);
        return (t.slot == 1 ? g.player1 : g.player2).spielerid;
    }
};

// ---------------------------------------------------------------- the slip and "Rundenbeg"

// Every bracket window, on a sheet of a round of its mode and size.
struct SheetWindow {
    const char* window;
    const char* modus;
    int entrants;
    qint32 gruppe;
    bool knockOut() const { return modus == std::string("KO"); }
};
constexpr SheetWindow kWindows[] = {
    {"frmKORaster16", "KO", 16, 1},        {"frmDKORaster16_fs", "DKO", 16, 1},
    {"frmDKORaster321_fs", "DKO", 32, 21}, {"frmDKORaster322_fs", "DKO", 32, 20},
    {"frmDKORaster641_fs", "DKO", 64, 61}, {"frmDKORaster642_fs", "DKO", 64, 60},
};

TEST_F(DkoRules, EveryWindowPrintsItsSlipAndOnlyTheKnockOutWindowStartsAtTheRoundsStart)
{
    for (const SheetWindow& c : kWindows) {
        SCOPED_TRACE(c.window);
        // The single knock-out slip and "Rundenbeg" with its action.
        const bool knockOut = c.knockOut();
        RoundSpec spec{.modus = QString::fromLatin1(c.modus), .entrants = c.entrants, .referee = true,
                       .timebeginn = QStringLiteral("19:00:00"), .gewinnspiele = 3, .gewinnsaetze = 5};
        const KoRound r = knockOut ? makeRound(spec) : drawnRound(spec);
        // A game of the sheet with two players, not begun.
        qint32 game = 0;
        for (const GameRow& g : readSheetGames(r.sheet(c.gruppe)))
            if (g.bothPlayers() && !g.begun()) {
                game = g.spielid;
                break;
            }
        if (!game) {  // the later sheets: two entrants put into their first game
            game = readSheetGames(r.sheet(c.gruppe)).first().spielid;
            putPlayer(r, c.gruppe, game, 1, r.players[0]);
            putPlayer(r, c.gruppe, game, 2, r.players[1]);
        }
        auto* w = open(r, c.gruppe, QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        w->OpenGame(game);
        ASSERT_TRUE(w->dialogGame());
        GameDialog* d = w->dialog();
        d->referees()->setCurrentIndex(1);  // the first candidate
        const QString referee = d->referees()->currentText();
        click(d->slip());
        ASSERT_TRUE(d->slip()->isChecked());

        // "Rundenbeg": the round's start and a slip in the single knock-out
        // window; nothing at all in a double knock-out window.
        const QString atRoundStart = dir_->filePath(QStringLiteral("round_%1.pdf").arg(c.window));
        PrinterSeam::setPdfOutput(atRoundStart);
        click(d->roundStartButton());
        EXPECT_EQ(d->beginn()->text(), knockOut ? "19:00:00" : "00:00:00");
        EXPECT_EQ(QFile::exists(atRoundStart), knockOut);
        EXPECT_EQ(row(r, c.gruppe, game).beginn, "00:00:00");
        ASSERT_TRUE(w->dialogGame());

        // "Beginn" prints the slip of the sheet's kind.
        const QString atNow = dir_->filePath(QStringLiteral("now_%1.pdf").arg(c.window));
        PrinterSeam::setPdfOutput(atNow);
        click(d->startNowButton());
        EXPECT_EQ(d->beginn()->text(), "14:30:00");
        const QString text = printed(atNow);
        ASSERT_FALSE(text.isEmpty());
        const QString header = knockOut ? QStringLiteral("Hauptrunde / Raster %1 / Spiel %2").arg(c.gruppe).arg(game)
                                          : QStringLiteral("Hauptrunde / Spiel %1").arg(game);
        EXPECT_TRUE(text.contains(header)) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Raster")), knockOut) << text.toStdString();
        EXPECT_TRUE(text.contains((knockOut ? QStringLiteral("Schreiber: ") : QStringLiteral("Referee: ")) + referee))
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("( Best of 3 Games of 5 of Legs )")), knockOut) << text.toStdString();
        EXPECT_FALSE(!knockOut && text.contains(QStringLiteral("Schreiber"))) << text.toStdString();
        w->CancelGame();
        WindowRegistry::closeAll();
        flush();
        PrinterSeam::setPdfOutput({});
    }
}

// The slips of the two sheets of a 32- or 64-place round propose files that
// name the sheet (game 126 is the winners' final and the losers' game for
// place 7); a window of one sheet names its slip as before.
TEST_F(DkoRules, TheSlipOfASheetOfTwoProposesAFileNamingItsSheet)
{
    const struct {
        SheetWindow sheet;
        qint32 game;
        const char* de;  // the end of the proposed file's name
        const char* en;
    } cases[] = {
        {kWindows[0], 1, "Hauptrunde - Raster 1 - Spiel 1", "Hauptrunde - Raster 1 - Spiel 1"},
        {kWindows[1], 1, "Hauptrunde - Spiel 1", "Hauptrunde - Spiel 1"},
        {kWindows[2], 1, "Hauptrunde - Raster Spiele 1 - 16 - Spiel 1", "Hauptrunde - Bracket games 1 - 16 - Spiel 1"},
        {kWindows[3], 17, "Hauptrunde - Raster Spiele 17 - 65 - Spiel 17",
         "Hauptrunde - Bracket games 17 - 65 - Spiel 17"},
        {kWindows[4], 126, "Hauptrunde - Raster Gewinnerseite - Spiel 126",
         "Hauptrunde - Bracket winners' sheet - Spiel 126"},
        {kWindows[5], 126, "Hauptrunde - Raster Verliererseite - Spiel 126",
         "Hauptrunde - Bracket losers' sheet - Spiel 126"},
    };
    QMap<int, KoRound> rounds;  // by entrants and mode
    for (int lang : {1, 2}) {
        useLanguage(lang);
        QSet<QString> files;
        for (const auto& c : cases) {
            const SheetWindow& s = c.sheet;
            SCOPED_TRACE(std::string(s.window) + (lang == 1 ? " de" : " en"));
            const int key = s.entrants * 2 + (s.knockOut() ? 1 : 0);
            if (!rounds.contains(key)) {
                RoundSpec spec{.modus = QString::fromLatin1(s.modus), .entrants = s.entrants};
                rounds.insert(key, s.knockOut() ? makeRound(spec) : drawnRound(spec));
            }
            const KoRound& r = rounds[key];
            putPlayer(r, s.gruppe, c.game, 1, r.players[0]);
            putPlayer(r, s.gruppe, c.game, 2, r.players[1]);
            auto* w = open(r, s.gruppe, QString::fromLatin1(s.window));
            ASSERT_TRUE(w);
            w->OpenGame(c.game);
            ASSERT_TRUE(w->dialogGame());
            click(w->dialog()->slip());
            ASSERT_TRUE(w->dialog()->slip()->isChecked());
            prompts_->clear();
            click(w->dialog()->startNowButton());
            ASSERT_EQ(prompts_->log().size(), 1);
            const QString file = QFileInfo(prompts_->log().first().fileName).completeBaseName();
            const QString end = QString::fromUtf8(lang == 1 ? c.de : c.en);
            EXPECT_TRUE(file.startsWith(QLatin1String("Spielzettel - "))) << file.toStdString();
            EXPECT_TRUE(file.endsWith(QLatin1String(" - ") + end)) << file.toStdString();
            EXPECT_FALSE(files.contains(file)) << file.toStdString();
            files.insert(file);
            w->CancelGame();
            WindowRegistry::closeAll();
            flush();
        }
    }
}

// ---------------------------------------------------------------- the placings' sheet

// A double knock-out window of a round that charges coin money makes the
// round keep its placings. Placings it finds keep the Gruppe they were
// written under (in a round without groups only the window that first wrote
// them), so that the round's sheets and its final table, refreshed in turn,
// do not write them back and forth; placings written while the round had
// none carry the Gruppe 0 of a round without groups. Every reader of a round
// without groups finds them either way.
TEST_F(DkoRules, EachDoubleKnockOutWindowKeepsThePlacingsItFindsAndEveryReaderFindsThem)
{
    const struct {
        int entrants;
        QVector<qint32> sheets;  // the windows opened one after the other
        qint32 writer;           // the sheet that writes placings of its own
    } cases[] = {
        {16, {1}, 1},
        {32, {20, 21}, 20},  // the first sheet writes no placings
        {64, {61, 60, 61}, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entrants);
        const KoRound r = drawnRound({.entrants = c.entrants, .ewspiele = 1, .ewbetrag = 0.5});
        const qint32 first = c.entrants == 16 ? 1 : c.entrants == 32 ? 21 : 61;
        // Games 1 and 2 played, then the game where their losers meet: its
        // loser is out with a placing.
        win1(r, first, 1);
        win1(r, first, 2);
        const LinkTarget meet = *parseLink(row(r, first, 1).loserLink);
        ASSERT_GT(slotAt(r, meet), 0);
        ASSERT_GT(row(r, meet.gruppe, meet.spielid).player1.spielerid, 0);
        ASSERT_GT(row(r, meet.gruppe, meet.spielid).player2.spielerid, 0);
        win1(r, meet.gruppe, meet.spielid);
        // The final table wrote the placings first (the desk's group 0 of a
        // round without groups).
        ASSERT_TRUE(results::placingsToList(r.pokalanId, r.rundenId));
        const qint64 placed = count("T_Tabelle", "Pokalanid = ? and Rundenid = ?", {r.pokalanId, r.rundenId});
        ASSERT_GT(placed, 0);
        ASSERT_EQ(count("T_Tabelle", "Pokalanid = ? and Gruppe = 0", {r.pokalanId}), placed);

        const auto openAndRead = [&](qint32 sheet, qint32 gruppe) {
            const QString window = sheetKindFor(QStringLiteral("DKO"), sheet).window;
            auto* w = open(r, sheet, window);
            ASSERT_TRUE(w) << sheet;
            EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Rundenid = ?", {r.pokalanId, r.rundenId}), placed);
            EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Gruppe = ?", {r.pokalanId, gruppe}), placed) << sheet;
            // The readers of a round without groups: the final table and the
            // result lists, the take-over into a later round, the ranking
            // sums (the rebuild awards the points) and the coin list.
            EXPECT_EQ(results::readPlacings({r.pokalanId, r.rundenId}, std::nullopt).size(), placed);
            EXPECT_EQ(registration::standings(r.pokalanId, r.rundenId, QStringLiteral("Platz")).size(), placed);
            const auto ranked = rankings::loadTournamentResults(r.pokalanId);
            ASSERT_TRUE(ranked.has_value());
            EXPECT_EQ(ranked->size(), placed);
            EXPECT_EQ(coinList(r.pokalanId, r.rundenId, settings(r)).size(), placed);
            if (auto* dko = qobject_cast<doubleko::DoubleKoWindow*>(w);
                dko && sheetKindFor(QStringLiteral("DKO"), sheet).showsCoinList) {
                EXPECT_EQ(dko->coinList()->dataRows(), placed) << sheet;
            }
            WindowRegistry::closeAll();
            flush();
        };
        for (qint32 sheet : c.sheets)
            openAndRead(sheet, 0);
        // A round whose placings were never written: the sheet writes them.
        sql(QStringLiteral("update Pokalanrunden set placingskept = 0 WHERE Pokalanid = ?"), {r.pokalanId});
        sql(QStringLiteral("delete from T_Tabelle WHERE Pokalanid = ?"), {r.pokalanId});
        openAndRead(c.writer, 0);
    }
}

// ---------------------------------------------------------------- byes beside a waiting slot

TEST_F(DkoRules, ThirtyTwoPlacesWithTwentySevenEntrantsKeepByeGamesOpenUntilTheLoserComes)
{
    const KoRound r = drawnRound({.entrants = 27});
    auto* first = open(r, 21, QStringLiteral("frmDKORaster321_fs"));
    ASSERT_TRUE(first);
    click(first->mainButton(QStringLiteral("but_freilose")));
    WindowRegistry::closeAll();
    flush();
    QMap<qint32, GameRow> before;
    for (const GameRow& g : readSheetGames(r.sheet(20)))
        before.insert(g.spielid, g);
    auto* second = open(r, 20, QStringLiteral("frmDKORaster322_fs"));
    ASSERT_TRUE(second);
    click(second->mainButton(QStringLiteral("but_freilose")));

    // Each of these holds a bye beside the slot of a first-round loser who
    // has not played yet: it stays open and sends nobody on.
    const QVector<qint32> waiting{25, 26, 27, 29, 31};
    QVector<qint32> unsettled;
    for (qint32 g = 17; g <= 44; ++g) {
        const GameRow game = row(r, 20, g);
        if ((game.player1.isBye() || game.player2.isBye()) && !game.ended())
            unsettled << g;
    }
    EXPECT_EQ(unsettled, waiting);
    for (qint32 g : waiting) {
        const GameRow game = row(r, 20, g);
        EXPECT_FALSE(game.begun()) << g;
        EXPECT_EQ(second->boxForGame(g)->data().state, GameBoxState::Waiting) << g;
        const LinkTarget to = *parseLink(game.winnerLink);
        const GameRow target = row(r, to.gruppe, to.spielid), was = before.value(to.spielid);
        EXPECT_TRUE(target.player1 == was.player1 && target.player2 == was.player2 && target.freilos == was.freilos)
            << "game " << g << " sent something to " << to.spielid;
    }
    WindowRegistry::closeAll();
    flush();

    // The first-round game whose loser goes to game 25 is played: the loser
    // stands beside the bye and the game is still open until the next sweep
    // of its sheet settles it and sends him on.
    qint32 feeder = 0;
    for (qint32 g = 1; g <= 16; ++g)
        if (const auto to = parseLink(row(r, 21, g).loserLink); to && to->spielid == 25 && row(r, 21, g).bothPlayers())
            feeder = g;
    ASSERT_GT(feeder, 0);
    win1(r, 21, feeder);
    const qint32 loser = row(r, 21, feeder).player2.spielerid;
    const GameRow arrived = row(r, 20, 25);
    EXPECT_TRUE(arrived.player1.spielerid == loser || arrived.player2.spielerid == loser);
    EXPECT_FALSE(arrived.begun());
    second = open(r, 20, QStringLiteral("frmDKORaster322_fs"));
    ASSERT_TRUE(second);
    click(second->mainButton(QStringLiteral("but_freilose")));
    EXPECT_TRUE(row(r, 20, 25).ended());
    EXPECT_EQ(slotAt(r, *parseLink(row(r, 20, 25).winnerLink)), loser);
    EXPECT_FALSE(row(r, 20, 26).ended());  // still waiting for its loser
}

TEST_F(DkoRules, SixtyFourPlacesKeepTheWinnersSheetsByeGamesOpenBesideAWaitingLoser)
{
    const KoRound r = drawnRound({.entrants = 40});
    auto* w = open(r, 61, QStringLiteral("frmDKORaster641_fs"));
    ASSERT_TRUE(w);
    click(w->mainButton(QStringLiteral("but_freilose")));
    QVector<qint32> waiting;
    for (qint32 g = 33; g <= 48; ++g) {
        const GameRow game = row(r, 61, g);
        if (game.player1.isBye() || game.player2.isBye()) {
            if (game.player1.spielerid == 0 || game.player2.spielerid == 0)
                waiting << g;
            else
                EXPECT_TRUE(game.ended()) << g;
        }
    }
    EXPECT_EQ(waiting, (QVector<qint32>{33, 36, 37, 40, 41, 44, 45, 48}));
    for (qint32 g : waiting) {
        EXPECT_FALSE(row(r, 61, g).begun()) << g;
        const LinkTarget to = *parseLink(row(r, 61, g).winnerLink);
        EXPECT_EQ(slotAt(r, to), 0) << g;
        EXPECT_FALSE(row(r, to.gruppe, to.spielid).freilos) << g;
    }
    // The first-round game that feeds game 33 is played, the loser comes,
    // the next sweep sends him on.
    qint32 feeder = 0;
    for (qint32 g = 1; g <= 32; ++g)
        if (const auto to = parseLink(row(r, 61, g).loserLink); to && to->spielid == 33 && row(r, 61, g).bothPlayers())
            feeder = g;
    ASSERT_GT(feeder, 0);
    WindowRegistry::closeAll();
    flush();
    win1(r, 61, feeder);
    EXPECT_FALSE(row(r, 61, 33).begun());
    w = open(r, 61, QStringLiteral("frmDKORaster641_fs"));
    ASSERT_TRUE(w);
    click(w->mainButton(QStringLiteral("but_freilose")));
    EXPECT_TRUE(row(r, 61, 33).ended());
    EXPECT_EQ(slotAt(r, *parseLink(row(r, 61, 33).winnerLink)), row(r, 61, feeder).player2.spielerid);
}

}  // namespace
}  // namespace kordavin::kotest
