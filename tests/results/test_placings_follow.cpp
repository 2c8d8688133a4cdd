// The stored placings of a round follow their inputs: a result corrected in
// the bracket, a redraw and the replay, a late entry, a points scheme's rows
// and the round's settings reach the placings, their ranking points and the
// ranking lists in the same transaction, with no final table opened in
// between; a save whose placings cannot be written stores nothing and says
// so once; a final table whose rebuild fails lists no old places.
#include "ko_fixture.h"
#include "play_round.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/module1.h"
#include "foundation/numbers.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "knockout/draw.h"
#include "knockout/engine.h"
#include "registration/entrants.h"
#include "results/frm_kotabelle.h"
#include "results/placings.h"
#include "results/tarvolin_window.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/rankings_data.h"
#include "setup/setup_data.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

namespace kordavin::test {
namespace {

using namespace knockout;

struct FinishedRound {
    const char* what;
    const char* modus;
    int entrants;
    bool coinMoney;  // double knock-out: the sheets keep the placings on every refresh
    bool tarvolin;   // the Tarvolin final table owns the placings
};

const FinishedRound kRounds[] = {
    {"knock-out of 20", "KO", 20, false, false},
    {"double knock-out of 12 on the 16-place sheet", "DKO", 12, false, false},
    {"double knock-out of 20 on the 32-place sheets, coin money", "DKO", 20, true, false},
    {"double knock-out of 40 on the 64-place sheets, Tarvolin", "DKO", 40, false, true},
};

class PlacingsFollowTheGames : public kotest::KoFixture {
protected:
    void SetUp() override
    {
        KoFixture::SetUp();
        registerAllWindows();
        state().FieldCapacity = 64;
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        settle();
        KoFixture::TearDown();
    }

    // The round played to its end by the engine, its final table written
    // (placings stored, each place p earning 100 / p), and then given the
    // case's coin money or Tarvolin flag.
    playround::PlayRoundResult play(const FinishedRound& c)
    {
        playround::PlayRoundOptions o;
        o.mode = QLatin1String(c.modus);
        o.entrants = c.entrants;
        o.seed = 5;
        const playround::PlayRoundResult r = playround::playRound(o);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        if (c.coinMoney)
            sql("update Pokalanrunden set ewspiele = 3, ewbetrag = 1.5 where Pokalanid = ?", {r.pokalanId});
        if (c.tarvolin)
            sql("update Pokalane set tarvolin = -1 where Pokalanid = ?", {r.pokalanId});
        return r;
    }

    // The last decided game that gives place 1: the final, or the second
    // final where it was played.
    GameRef lastFinal(qint32 pokalanId, qint32 rundenId)
    {
        auto rows = kdb::Db::query("select Gruppe, Spielid from T_KOSchema where Pokalanid = ? and Rundenid = ? and "
                                   "Tabelle_Gewinner = 1 and Games1 <> Games2 order by Spielid desc, Gruppe limit 1",
                                   {pokalanId, rundenId});
        EXPECT_TRUE(rows && rows->next());
        return {{pokalanId, rundenId, rows->value(0).toInt()}, rows->value(1).toInt()};
    }

    // The game's result turned round in its game dialog's save.
    SaveResult correct(const GameRef& game)
    {
        const RoundSettings s = loadRoundSettings(game.sheet.pokalanId, game.sheet.rundenId);
        const DialogOpen d = openGameDialog(game, s, 1, false);
        EXPECT_TRUE(d.ok) << d.message.toStdString();
        GameEntry e = entryOf(d.model);
        std::swap(e.result1, e.result2);
        return saveGame(d.model, e, s, sheetKindFor(s.modus, game.sheet.gruppe));
    }

    qint32 placeOf(qint32 pokalanId, qint32 spielerid)
    {
        return scalar("select Platz from T_Tabelle where Pokalanid = ? and Spielerid = ?", {pokalanId, spielerid})
            .toInt();
    }

    // The first column of every row of the statement, a line each.
    static std::string lines(const QString& select, const QVariantList& values)
    {
        QStringList out;
        auto rows = kdb::Db::query(select, values);
        while (rows && rows->next())
            out << rows->value(0).toString();
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // The round's placings as stored, row by row with their ids.
    std::string storedPlacings(qint32 pokalanId)
    {
        return lines("select id || '|' || Gruppe || '|' || Platz || '|' || Spielerid || '|' || rlpoints from "
                     "T_Tabelle where Pokalanid = ? order by id",
                     {pokalanId});
    }

    // The single ranking list's first row, "<points>|<player>", as its window
    // shows it when it is opened.
    std::string rankingTop(qint64 rlid)
    {
        state().desk.CurrentPokalanId = QString::number(rlid);
        QWidget* window = WindowRegistry::show(rankings::kSingleRankingWindow);
        settle();
        FlexGrid* g = window ? window->findChild<FlexGrid*>() : nullptr;
        const QString top = g && g->dataRows() > 0 ? g->TextMatrix(1, 1) + QLatin1Char('|') + g->TextMatrix(1, 3)
                                                   : QString();
        WindowRegistry::close(rankings::kSingleRankingWindow);
        settle();
        return top.toStdString();
    }

    // The open file turned into one of the layout of an older version (1 or
    // 2) as the previous releases left it: version 2 without what rounds
    // that keep their placings need and without the names' sort keys,
    // version 1 also without the counts of changes the ranking lists are
    // kept by.
    void toOlderLayout(int version)
    {
        QStringList triggers;
        auto names = kdb::Db::query(QStringLiteral("select name from sqlite_master where type = 'trigger' and (name "
                                                   "like '%placings%' or (? and name like '%stand%')) order by name"),
                                    {version < 2});
        while (names && names->next())
            triggers << names->value(0).toString();
        ASSERT_EQ(triggers.size(), version < 2 ? 23 : 11);
        for (const QString& t : std::as_const(triggers))
            rawSql(QStringLiteral("DROP TRIGGER ") + t);
        rawSql("DROP TRIGGER Pokalane_sortkey_stale");
        rawSql("DROP INDEX Pokalane_sortkey");
        rawSql("ALTER TABLE Pokalane DROP COLUMN Pokalansortkey");
        rawSql("DROP INDEX Pokalanrunden_kept_scheme");
        rawSql("DROP TABLE a_placingsdue");
        rawSql("DROP TABLE a_schemedue");
        rawSql("DROP TABLE a_schemerowsdue");
        rawSql("ALTER TABLE Pokalanrunden DROP COLUMN placingskept");
        if (version < 2) {
            rawSql("DROP TABLE a_rankingstand");
            rawSql("ALTER TABLE R_Ranglistenhdr DROP COLUMN rlstandeinzel");
            rawSql("ALTER TABLE R_Ranglistenhdr DROP COLUMN rlstandteam");
        }
        rawSql(QStringLiteral("PRAGMA user_version = %1").arg(version));
    }

    // The final table of the round as its window lists it, a line per row.
    std::string finalTable(qint32 pokalanId, qint32 rundenId)
    {
        auto& desk = state().desk;
        desk.CurrentPokalanId = QString::number(pokalanId);
        desk.CurrentRundenId = QString::number(rundenId);
        desk.CurrentGruppe = QStringLiteral("0");
        results::frmKOTabelle w;
        QStringList rows;
        for (int r = 1; r <= w.grid()->dataRows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w.grid()->Cols(); ++c)
                cells << w.grid()->TextMatrix(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    // "100|<name>": first in the ranking with the points of place 1.
    std::string firstWith100(qint32 spielerid)
    {
        return "100|" +
               scalar("select Nachname || ' ' || Vorname from T_Spieler where Spielerid = ?", {spielerid})
                   .toString()
                   .toStdString();
    }
};

// The single ranking list, opened directly: a line "<name>|<points>" per row.
std::string rankingRows(qint64 rlid)
{
    state().desk.CurrentPokalanId = QString::number(rlid);
    QWidget* window = WindowRegistry::show(rankings::kSingleRankingWindow);
    settle();
    QStringList rows;
    if (FlexGrid* g = window ? window->findChild<FlexGrid*>() : nullptr)
        for (int r = 1; r <= g->dataRows(); ++r)
            rows << g->TextMatrix(r, 3) + QLatin1Char('|') + g->TextMatrix(r, 1);
    WindowRegistry::close(rankings::kSingleRankingWindow);
    settle();
    rows.sort();
    return rows.join(QLatin1Char('\n')).toStdString();
}

// The same list worked out here from the games and the points rules as they
// stand: the games visited by sheet and game number, a game placing its
// winner when one side won more legs (or, outside a Tarvolin tournament, a
// player who faces a bye) and its loser after a game between two players,
// the game visited last deciding; each place earning the points of the
// round's scheme row made for the round's number of entrants, else of its
// row made for the largest field (the later row of two alike).
std::string recountedRanking(qint32 pokalanId, qint32 rundenId)
{
    using kdb::Db;
    const qint32 scheme = Db::scalar("select rlschemaid from Pokalanrunden where Pokalanid = ? and Rundenid = ? "
                                     "order by id desc limit 1",
                                     {pokalanId, rundenId})
                              .toInt();
    const bool tarvolin =
        Db::scalar("select tarvolin <> 0 from Pokalane where Pokalanid = ?", {pokalanId}).toBool();
    const int entrants =
        Db::scalar("select count(*) from T_Spieler where Pokalanid = ? and Rundenid = ?", {pokalanId, rundenId})
            .toInt();
    QMap<qint32, int> place;
    QMap<qint32, QString> name;
    auto games = Db::query("select Spielerid1, Spielerid2, Games1, Games2, Tabelle_Gewinner, Tabelle_Verlierer, "
                           "Nachname1 || ' ' || Vorname1, Nachname2 || ' ' || Vorname2 from T_KOSchema where "
                           "Pokalanid = ? and Rundenid = ? order by Gruppe, Spielid, id",
                           {pokalanId, rundenId});
    while (games && games->next()) {
        const qint32 p[2] = {games->value(0).toInt(), games->value(1).toInt()};
        const int legs[2] = {games->value(2).toInt(), games->value(3).toInt()};
        const QString names[2] = {games->value(6).toString(), games->value(7).toString()};
        int winner = legs[0] > legs[1] ? 0 : legs[1] > legs[0] ? 1 : -1;
        if (winner < 0 && !tarvolin)
            winner = p[0] > 0 && p[1] == -1 ? 0 : p[1] > 0 && p[0] == -1 ? 1 : -1;
        if (winner < 0)
            continue;
        const bool bothPlay = p[0] > 0 && p[1] > 0;
        const auto placeAt = [&](int side, int at) {
            if (at <= 0 || p[side] <= 0)
                return;
            place[p[side]] = at;
            if (!name.contains(p[side]))
                name[p[side]] = names[side];
        };
        if (bothPlay || !tarvolin)
            placeAt(winner, games->value(4).toInt());
        if (bothPlay)
            placeAt(1 - winner, games->value(5).toInt());
    }
    QStringList rows;
    for (auto it = place.cbegin(); it != place.cend(); ++it) {
        int points = 0;
        for (const char* rule : {"anzsp = ? order by spid desc", "anzsp <> ? order by anzsp desc, spid desc"}) {
            const QVariant v = Db::scalar(QStringLiteral("select punkte from RLSchemapos where spshid = ? and platz = ? "
                                                         "and ") + QLatin1String(rule) + QStringLiteral(" limit 1"),
                                          {scheme, it.value(), entrants});
            if (v.isValid() && !v.isNull()) {
                points = v.toInt();
                break;
            }
        }
        if (points > 0)
            rows << name.value(it.key()) + QLatin1Char('|') + QString::number(points);
    }
    rows.sort();
    return rows.join(QLatin1Char('\n')).toStdString();
}

// Plays the games of the round in their game dialogs, slot 1 winning 3:1:
// with `toTheEnd` every game, the byes swept before each; else only the
// games between two players that stand ready now, without a sweep.
void playOn(qint32 pokalanId, qint32 rundenId, bool toTheEnd)
{
    const RoundSettings s = loadRoundSettings(pokalanId, rundenId);
    QVector<SheetRef> sheets;
    auto rows = kdb::Db::query("select distinct Gruppe from T_KOSchema where Pokalanid = ? and Rundenid = ? order by "
                               "Gruppe desc",
                               {pokalanId, rundenId});
    while (rows && rows->next())
        sheets << SheetRef{pokalanId, rundenId, rows->value(0).toInt()};
    const auto ready = [&] {
        QVector<GameRef> games;
        for (const SheetRef& sheet : std::as_const(sheets)) {
            const SheetKind& kind = sheetKindFor(s.modus, sheet.gruppe);
            if (toTheEnd) {
                EXPECT_TRUE(sweepByes(sheet, s, kind).ok);
            }
            for (const GameBox& b : readSheetView(sheet, s, kind).boxes)
                if (!b.hidden && b.game.bothPlayers() && !b.game.ended())
                    games << b.game.ref();
        }
        return games;
    };
    const auto save = [&](const GameRef& game) {
        const DialogOpen d = openGameDialog(game, s, 1, false);
        GameEntry e = entryOf(d.model);
        e.result1 = QStringLiteral("3");
        e.result2 = QStringLiteral("1");
        e.beginn = QStringLiteral("14:00:00");
        e.ende = QStringLiteral("14:20:00");
        const SaveResult saved = saveGame(d.model, e, s, sheetKindFor(s.modus, game.sheet.gruppe));
        EXPECT_TRUE(d.ok && saved.ok) << d.message.toStdString() << saved.message.toStdString();
    };
    if (!toTheEnd) {
        for (const GameRef& game : ready())
            save(game);
        return;
    }
    for (int guard = 0; guard < 400; ++guard) {
        const QVector<GameRef> games = ready();
        if (games.isEmpty())
            return;
        save(games.first());
    }
    ADD_FAILURE() << "the round did not come to an end";
}

// The round's settings changed through the round sheet, as the tournament
// administration saves them.
void changeRound(qint32 pokalanId, qint32 rundenId, const std::function<void(setup::RoundSheet&)>& change)
{
    const qint32 id = kdb::Db::scalar("select id from Pokalanrunden where Pokalanid = ? and Rundenid = ?",
                                      {pokalanId, rundenId})
                          .toInt();
    const std::optional<setup::RoundRow> row = setup::loadRound(id);
    ASSERT_TRUE(row);
    setup::RoundSheet sheet;
    sheet.mode = QStringLiteral("U");
    sheet.id = id;
    sheet.Pokalanid = pokalanId;
    sheet.fields[setup::RoundSheet::Name] = row->Rundenbezeichnung;
    sheet.fields[setup::RoundSheet::Number] = QString::number(row->Rundenid);
    sheet.fields[setup::RoundSheet::CoinAmount] = formatDecimal(row->ewbetrag);
    sheet.fields[setup::RoundSheet::CoinGames] = QString::number(row->ewspiele);
    sheet.fields[setup::RoundSheet::EntryFee] = formatDecimal(row->startgeld);
    sheet.modeCode = row->Modus;
    sheet.schemeId = QString::number(row->rlschemaid);
    sheet.schemeName = row->rlschemabez;
    sheet.referee = row->referee;
    change(sheet);
    const setup::SheetCheck saved = setup::saveRound(sheet);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
}

// Fault: the placings followed the saves of games only while the round had
// placing rows, and nothing else they come from: after a redraw the replayed
// round was left out of the ranking lists, and a scheme's new points or the
// round's other scheme never reached them (also after a restart).
TEST_F(PlacingsFollowTheGames, EveryInputOfTheRankingReachesIt)
{
    struct Step {
        const char* what;
        std::function<void(qint32 pokalanId, qint32 rundenId)> change;
    };
    const auto firstPlaceRow = [](qint32 pokalanId) {
        return kdb::Db::scalar("select p.spid from RLSchemapos p join Pokalanrunden r on r.rlschemaid = p.spshid where "
                               "r.Pokalanid = ? and p.platz = 1 order by p.spid limit 1",
                               {pokalanId})
            .toLongLong();
    };
    const Step steps[] = {
        {"a correction of the last final", [this](qint32 p, qint32 r) { ASSERT_TRUE(correct(lastFinal(p, r)).ok); }},
        {"the points of the scheme's row for place 1 raised",
         [&](qint32 p, qint32) {
             const qint64 spid = firstPlaceRow(p);
             ASSERT_EQ(rankings::updateSchemeRow(spid, 1, 0, 500), rankings::WriteResult::Ok);
         }},
        {"the scheme's points changed by a statement of its own, outside a transaction",
         [](qint32 p, qint32) {
             ASSERT_FALSE(kdb::Db::inTransaction());
             ASSERT_TRUE(kdb::Db::exec("update RLSchemapos set punkte = punkte + 7 where spshid = (select rlschemaid "
                                       "from Pokalanrunden where Pokalanid = ?)",
                                       {p}));
         }},
        {"rows made for the round's number of entrants and for one more",
         [](qint32 p, qint32 r) {
             const qint32 scheme =
                 kdb::Db::scalar("select rlschemaid from Pokalanrunden where Pokalanid = ?", {p}).toInt();
             const qint32 entrants =
                 kdb::Db::scalar("select count(*) from T_Spieler where Pokalanid = ? and Rundenid = ?", {p, r}).toInt();
             QVector<rankings::SchemeRow> rows;
             for (qint32 place = 1; place <= entrants + 1; ++place) {
                 rows.append({0, scheme, place, entrants, 200 / place});
                 rows.append({0, scheme, place, entrants + 1, 300 / place});
             }
             ASSERT_EQ(rankings::insertSchemeRows(scheme, rows), rankings::WriteResult::Ok);
         }},
        {"coin money switched",
         [](qint32 p, qint32 r) {
             changeRound(p, r, [](setup::RoundSheet& s) {
                 const bool charged = parseDecimal(s.fields[setup::RoundSheet::CoinAmount]).value_or(0) > 0;
                 s.fields[setup::RoundSheet::CoinAmount] = charged ? QStringLiteral("0") : QStringLiteral("2");
                 s.fields[setup::RoundSheet::CoinGames] = charged ? QStringLiteral("0") : QStringLiteral("3");
             });
         }},
        {"a redraw, and the first games played",
         [](qint32 p, qint32 r) {
             const DrawResult drawn = drawRound(p, r, {}, playedGameCount(p, r));
             ASSERT_TRUE(drawn.ok) << drawn.message.toStdString();
             playOn(p, r, false);
         }},
        {"a late entry into a bye's slot",
         [](qint32 p, qint32 r) {
             kdb::Db::exec("insert into Spieler(m_nname, m_vname) values('Spät', 'Sam')");
             const qint64 late = kdb::Db::lastInsertId().toLongLong();
             auto bye = kdb::Db::query("select Gruppe, Spielid, case when Spielerid1 = -1 then 1 else 2 end from "
                                       "T_KOSchema where Pokalanid = ? and Rundenid = ? and (Spielerid1 = -1 or "
                                       "Spielerid2 = -1) and Ende = '00:00:00' order by Gruppe desc, Spielid limit 1",
                                       {p, r});
             ASSERT_TRUE(bye && bye->next());
             registration::SlotTarget target;
             target.round = {p, r};
             target.gruppe = bye->value(0).toInt();
             target.spielid = bye->value(1).toInt();
             target.slot = bye->value(2).toInt();
             EXPECT_EQ(registration::lateEntryIntoSlot(target, {late, QStringLiteral("Spät Sam")}, "Freilos").outcome,
                       registration::Outcome::Entered);
         }},
        {"the round replayed to its end", [](qint32 p, qint32 r) { playOn(p, r, true); }},
        {"another scheme for the round",
         [](qint32 p, qint32 r) {
             const std::optional<qint64> other = rankings::addScheme(QStringLiteral("Zweites Schema"));
             ASSERT_TRUE(other);
             ASSERT_EQ(rankings::addSchemeRow(*other, 1, 0, 40), rankings::WriteResult::Ok);
             ASSERT_EQ(rankings::addSchemeRow(*other, 2, 0, 30), rankings::WriteResult::Ok);
             changeRound(p, r, [&](setup::RoundSheet& s) {
                 s.schemeId = QString::number(*other);
                 s.schemeName = QStringLiteral("Zweites Schema");
             });
         }},
    };
    for (const FinishedRound& c : {kRounds[0], kRounds[2]}) {
        SCOPED_TRACE(c.what);
        const playround::PlayRoundResult round = play(c);
        ASSERT_TRUE(round.ok);
        const qint64 rlid = *rankings::addRankingList(QString::fromLatin1(c.what), rankings::kSingle);
        ASSERT_EQ(rankings::addCountedTournament(rlid, round.pokalanId), rankings::WriteResult::Ok);
        ASSERT_FALSE(recountedRanking(round.pokalanId, round.rundenId).empty());
        EXPECT_EQ(rankingRows(rlid), recountedRanking(round.pokalanId, round.rundenId));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            prompts_->clear();
            step.change(round.pokalanId, round.rundenId);
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            // Nothing is left for a later transaction to bring in step.
            EXPECT_EQ(count("a_placingsdue"), 0);
            EXPECT_EQ(count("a_schemerowsdue"), 0);
            const std::string recounted = recountedRanking(round.pokalanId, round.rundenId);
            EXPECT_EQ(rankingRows(rlid), recounted);
            // And so after a restart, which finds the list current.
            ASSERT_TRUE(Module1::OpenDatabase());
            EXPECT_EQ(rankingRows(rlid), recounted);
        }
    }
}

// A scheme's row decides the points of its place in the rounds of its number
// of entrants, and, as the place's row made for the largest number, in the
// rounds of a number that has no row of its own: a change of it reaches
// those placings, and a recount of every round agrees after each change.
TEST_F(PlacingsFollowTheGames, AChangedSchemeRowReachesThePlacingsItDecides)
{
    const std::optional<qint64> scheme = rankings::addScheme(QStringLiteral("Nach Feldgröße"));
    ASSERT_TRUE(scheme);
    QMap<int, qint64> row;  // the rows of place 1 by their number of entrants
    for (const auto& [anzsp, punkte] : {std::pair{8, 80}, std::pair{16, 160}}) {
        ASSERT_EQ(rankings::addSchemeRow(*scheme, 1, anzsp, punkte), rankings::WriteResult::Ok);
        row[anzsp] = scalar("select spid from RLSchemapos where spshid = ? and platz = 1 and anzsp = ?",
                            {*scheme, anzsp})
                         .toLongLong();
    }
    ASSERT_EQ(rankings::addSchemeRow(*scheme, 2, 0, 20), rankings::WriteResult::Ok);
    // Rounds of 8, 12 and 16 entrants, all with the scheme.
    QMap<int, playround::PlayRoundResult> round;
    for (const int entrants : {8, 12, 16}) {
        const playround::PlayRoundResult r = play({"", "KO", entrants, false, false});
        ASSERT_TRUE(r.ok);
        sql("update Pokalanrunden set rlschemaid = ? where Pokalanid = ?", {*scheme, r.pokalanId});
        round[entrants] = r;
    }
    // The tournament's placings with points, "<name>|<points>", as the
    // recount gives them.
    const auto stored = [](qint32 pokalanId) {
        return lines("select Nachname || ' ' || Vorname || '|' || rlpoints as line from T_Tabelle where Pokalanid = ? "
                     "and rlpoints > 0 order by line",
                     {pokalanId});
    };
    struct Change {
        const char* what;
        std::function<rankings::WriteResult()> change;
        QList<int> reached;  // the rounds (by entrants) whose points change
    };
    const Change changes[] = {
        {"the row for 8 entrants", [&] { return rankings::updateSchemeRow(row[8], 1, 8, 81); }, {8}},
        {"the row for 16, the largest number, which the round of 12 falls back on",
         [&] { return rankings::updateSchemeRow(row[16], 1, 16, 161); }, {12, 16}},
        {"a row for 12 added", [&] { return rankings::addSchemeRow(*scheme, 1, 12, 120); }, {12}},
        {"the row for 16 made one for 20", [&] { return rankings::updateSchemeRow(row[16], 1, 20, 200); }, {16}},
        {"the row for 20 deleted: the round of 16 falls back on the row for 12",
         [&] { return rankings::deleteSchemeRow(row[16]); }, {16}},
        {"a row of place 2 for 12, now the place's largest number: every round",
         [&] { return rankings::addSchemeRow(*scheme, 2, 12, 30); }, {8, 12, 16}},
        {"a row of place 2 for 8", [&] { return rankings::addSchemeRow(*scheme, 2, 8, 40); }, {8}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        QMap<int, std::string> before;
        for (auto it = round.cbegin(); it != round.cend(); ++it)
            before[it.key()] = stored(it->pokalanId);
        prompts_->clear();
        ASSERT_EQ(c.change(), rankings::WriteResult::Ok);
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        for (auto it = round.cbegin(); it != round.cend(); ++it) {
            SCOPED_TRACE(it.key());
            EXPECT_EQ(stored(it->pokalanId), recountedRanking(it->pokalanId, it->rundenId));
            EXPECT_EQ(stored(it->pokalanId) != before[it.key()], c.reached.contains(it.key()));
        }
    }
}

// Fault: a changed scheme row reached the points of rounds without groups
// only. A knock-out round with groups places each group on a sheet of its
// own, among the group's entrants; a row changed by the points-scheme editing
// or by another program's statement on the file left its points as they were.
TEST_F(PlacingsFollowTheGames, AChangedSchemeRowReachesRoundsWithGroups)
{
    // 12 entrants drawn into two groups of 6, each group played to its end.
    const kotest::KoRound r = makeRound({.entrants = 12, .buildGames = false});
    ASSERT_NE(r.pokalanId, 0);
    sql("update Pokalanrunden set Gruppen = 2 where Pokalanid = ?", {r.pokalanId});
    Random::setFixedSeed(3);
    const DrawResult drawn = drawRound(r.pokalanId, r.rundenId);
    ASSERT_TRUE(drawn.ok) << drawn.message.toStdString();
    ASSERT_EQ(drawn.groups, 2);
    playOn(r.pokalanId, r.rundenId, true);
    ASSERT_TRUE(results::placingsToList(r.pokalanId, r.rundenId));
    const qint64 scheme =
        scalar("select rlschemaid from Pokalanrunden where Pokalanid = ?", {r.pokalanId}).toLongLong();
    const auto spidOf = [&](int platz) {
        return scalar("select spid from RLSchemapos where spshid = ? and platz = ? order by spid limit 1",
                      {scheme, platz})
            .toLongLong();
    };
    struct Change {
        const char* what;
        int platz;   // the place whose points change
        int punkte;  // what it earns in both groups afterwards
        std::function<void()> change;
    };
    const Change changes[] = {
        {"the points of place 1 edited", 1, 500,
         [&] { ASSERT_EQ(rankings::updateSchemeRow(spidOf(1), 1, 0, 500), rankings::WriteResult::Ok); }},
        {"a row of place 2 added for a group's 6 entrants", 2, 77,
         [&] { ASSERT_EQ(rankings::addSchemeRow(scheme, 2, 6, 77), rankings::WriteResult::Ok); }},
        {"the points of place 3 changed by another program, found as the file opens", 3, 900,
         [&] {
             rawSql("update RLSchemapos set punkte = 900 where spshid = ? and platz = 3", {scheme});
             kdb::Db::close();
             ASSERT_TRUE(Module1::OpenDatabase());
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Every group holds the place.
        ASSERT_EQ(scalar("select count(distinct Gruppe) from T_Tabelle where Pokalanid = ? and Platz = ?",
                         {r.pokalanId, c.platz})
                      .toInt(),
                  2);
        ASSERT_GT(count("T_Tabelle", "Pokalanid = ? and Platz = ? and rlpoints <> ?",
                        {r.pokalanId, c.platz, c.punkte}),
                  0);
        prompts_->clear();
        c.change();
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        EXPECT_EQ(count("a_schemerowsdue"), 0);
        EXPECT_EQ(count("T_Tabelle", "Pokalanid = ? and Platz = ? and rlpoints <> ?",
                        {r.pokalanId, c.platz, c.punkte}),
                  0);
        // The rows are those a rebuild of the round from its games writes.
        const std::string stored = storedPlacings(r.pokalanId);
        ASSERT_TRUE(results::placingsToList(r.pokalanId, r.rundenId));
        EXPECT_EQ(storedPlacings(r.pokalanId), stored);
    }
}

// A file of the layout before rounds kept their placings: a round whose
// placings it holds keeps them from the upgrade on, and their points, stale
// after a scheme was edited, are brought in step as the file opens.
TEST_F(PlacingsFollowTheGames, AnOlderFileKeepsThePlacingsItHoldsInStep)
{
    const playround::PlayRoundResult round = play(kRounds[0]);
    ASSERT_TRUE(round.ok);
    const playround::PlayRoundResult unlisted = play(kRounds[1]);
    ASSERT_TRUE(unlisted.ok);
    const std::string recounted = recountedRanking(round.pokalanId, round.rundenId);
    // The layout of version 2, with points an edited scheme left stale and a
    // round whose final table was never opened.
    toOlderLayout(2);
    rawSql("UPDATE T_Tabelle SET rlpoints = 1 WHERE Pokalanid = ?", {round.pokalanId});
    rawSql("DELETE FROM T_Tabelle WHERE Pokalanid = ?", {unlisted.pokalanId});

    prompts_->clear();
    ASSERT_TRUE(Module1::OpenDatabase());
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), kdb::kSchemaVersion);
    EXPECT_TRUE(results::placingsKept(round.pokalanId, round.rundenId));
    EXPECT_FALSE(results::placingsKept(unlisted.pokalanId, unlisted.rundenId));
    EXPECT_EQ(count("a_placingsdue"), 0);
    const qint64 rlid = *rankings::addRankingList(QStringLiteral("Liga"), rankings::kSingle);
    ASSERT_EQ(rankings::addCountedTournament(rlid, round.pokalanId), rankings::WriteResult::Ok);
    ASSERT_EQ(rankings::addCountedTournament(rlid, unlisted.pokalanId), rankings::WriteResult::Ok);
    EXPECT_EQ(rankingRows(rlid), recounted);
    // From now on a correction reaches them in its save.
    ASSERT_TRUE(correct(lastFinal(round.pokalanId, round.rundenId)).ok);
    EXPECT_EQ(rankingRows(rlid), recountedRanking(round.pokalanId, round.rundenId));
}

// An older file's placings that differ from what the games give are written
// as the games give them as the file opens: of two rows of a player the one
// written first (whatever its place) stays and the later one goes, and the
// rows that agree stay as they are.
TEST_F(PlacingsFollowTheGames, AnOlderFilesPlacingsThatDifferAreWrittenAsTheGamesGive)
{
    struct Change {
        const char* what;
        const char* sql;  // ?: the tournament
    };
    const Change changes[] = {
        {"a player's name", "update T_Tabelle set Vorname = Vorname || 'x' where id = (select min(id) from T_Tabelle "
                            "where Pokalanid = ?)"},
        {"the round's name", "update T_Tabelle set Rundenbezeichnung = 'Vorrunde' where Pokalanid = ?"},
        {"a later second row of the winner, first by its place",
         "insert into T_Tabelle (Pokalanid, Rundenid, Gruppe, Spielerid, Rundenbezeichnung, Platz, Vorname, "
         "Nachname, rlpoints) select Pokalanid, Rundenid, Gruppe, Spielerid, Rundenbezeichnung, 0, Vorname, "
         "Nachname, 5 from T_Tabelle where Pokalanid = ? and Platz = 1"},
    };
    const auto rows = [](qint32 pokalanId) {
        return lines("select id || '|' || quote(Gruppe) || '|' || quote(Spielerid) || '|' || quote(Rundenbezeichnung) "
                     "|| '|' || quote(Platz) || '|' || quote(Vorname) || '|' || quote(Nachname) || '|' || "
                     "quote(Vereinsid) || '|' || quote(Verein) || '|' || quote(Vereink) || '|' || quote(Teamid) || "
                     "'|' || quote(Team) || '|' || quote(Teamk) || '|' || quote(rlpoints) from T_Tabelle where "
                     "Pokalanid = ? order by id",
                     {pokalanId});
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(Module1::OpenDatabase());
        const playround::PlayRoundResult round = play(kRounds[0]);
        ASSERT_TRUE(round.ok);
        const std::string before = rows(round.pokalanId);
        toOlderLayout(2);
        rawSql(QString::fromLatin1(change.sql), {round.pokalanId});
        ASSERT_NE(rows(round.pokalanId), before) << "the change changes nothing";
        kdb::Db::close();
        prompts_->clear();
        ASSERT_TRUE(Module1::OpenDatabase());
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        EXPECT_EQ(rows(round.pokalanId), before);
    }
}

// Fault: what another program changed (the triggers recorded the rounds
// that were due) was done only at the program's next write: every open
// showed the old points, a ranking list that was out of date was rebuilt
// from the stale placings and stored, and a read-only file showed the stale
// list. Now the due rounds are brought in step as the file opens (in
// temporary tables for a read-only file), and the first list shown is what
// the games give.
TEST_F(PlacingsFollowTheGames, WorkLeftByAnotherProgramIsDoneAtOpen)
{
    struct Edit {
        const char* what;
        const FinishedRound& round;
        bool changesTheList;  // the flag changes which games place a player, which here leaves the places
        std::function<void(qint32 pokalanId, qint32 rundenId)> change;
    };
    const Edit edits[] = {
        {"the points of a scheme's row", kRounds[1], true,
         [this](qint32 p, qint32) {
             rawSql("update RLSchemapos set punkte = 900 where platz = 3 and spshid = (select rlschemaid from "
                    "Pokalanrunden where Pokalanid = ?)",
                    {p});
         }},
        {"a game's result", kRounds[1], true,
         [this](qint32 p, qint32 r) {
             const GameRef game = lastFinal(p, r);
             rawSql("update T_KOSchema set Games1 = Games2, Games2 = Games1 where Pokalanid = ? and Gruppe = ? and "
                    "Spielid = ?",
                    {p, game.sheet.gruppe, game.spielid});
         }},
        {"the Tarvolin flag", kRounds[3], false,
         [this](qint32 p, qint32) { rawSql("update Pokalane set tarvolin = 0 where Pokalanid = ?", {p}); }},
    };
    enum class Open { ListCurrent, ListOutOfDate, ReadOnly };
    for (const Edit& edit : edits) {
        for (const Open open : {Open::ListCurrent, Open::ListOutOfDate, Open::ReadOnly}) {
            SCOPED_TRACE(std::string(edit.what) + (open == Open::ListCurrent     ? ", the list current"
                                                   : open == Open::ListOutOfDate ? ", the list out of date"
                                                                                 : ", the file read-only"));
            ASSERT_TRUE(Module1::OpenDatabase());
            const playround::PlayRoundResult round = play(edit.round);
            ASSERT_TRUE(round.ok);
            const qint64 rlid = *rankings::addRankingList(QString::fromLatin1(edit.what), rankings::kSingle);
            ASSERT_EQ(rankings::addCountedTournament(rlid, round.pokalanId), rankings::WriteResult::Ok);
            const std::string before = recountedRanking(round.pokalanId, round.rundenId);
            if (open != Open::ListOutOfDate) {
                EXPECT_EQ(rankingRows(rlid), before);
            }
            edit.change(round.pokalanId, round.rundenId);
            const std::string recounted = recountedRanking(round.pokalanId, round.rundenId);
            ASSERT_GT(count("a_placingsdue") + count("a_schemedue") + count("a_schemerowsdue"), 0);
            if (edit.changesTheList) {
                ASSERT_NE(recounted, before) << "the edit changes nothing the list shows";
            }
            kdb::Db::close();
            QByteArray file;
            if (open == Open::ReadOnly) {
                QFile f(dbPath());
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                file = f.readAll();
                QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            }
            prompts_->clear();
            ASSERT_TRUE(Module1::OpenDatabase());
            EXPECT_EQ(kdb::Db::isReadOnly(), open == Open::ReadOnly);
            EXPECT_EQ(count("a_placingsdue"), 0);
            EXPECT_EQ(count("a_schemedue"), 0);
            EXPECT_EQ(count("a_schemerowsdue"), 0);
            EXPECT_EQ(rankingRows(rlid), recounted);
            if (open == Open::ReadOnly) {
                kdb::Db::close();
                QFile f(dbPath());
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_TRUE(f.readAll() == file) << "the read-only file was written";
                QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
            } else {
                EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            }
        }
    }
}

// Fault: what another program changed while the program was open (its
// triggers recorded the rounds that were due) was brought in step only by
// the program's next write or a final table: the take-over list showed the
// earlier round's players by the placings stored before (a swapped final
// showed its loser on place 1, and seeding follows that order), and so did
// the rankings. Before a window reads placings or points, the work another
// program left is done; in a file open for reading only in fresh temporary
// copies, the file left as it is.
TEST_F(PlacingsFollowTheGames, AnotherProgramsChangeWhileOpenReachesEveryWindow)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "the file read-only" : "the file writable");
        ASSERT_TRUE(Module1::OpenDatabase());
        const playround::PlayRoundResult round = play(kRounds[0]);
        ASSERT_TRUE(round.ok);
        const qint64 rlid = *rankings::addRankingList(QStringLiteral("Liga"), rankings::kSingle);
        ASSERT_EQ(rankings::addCountedTournament(rlid, round.pokalanId), rankings::WriteResult::Ok);
        const GameRef game = lastFinal(round.pokalanId, round.rundenId);
        const GameRow final = readGame(game).value_or(GameRow{});
        const qint32 winner = final.games1 > final.games2 ? final.player1.spielerid : final.player2.spielerid;
        const qint32 second = winner == final.player1.spielerid ? final.player2.spielerid : final.player1.spielerid;
        EXPECT_EQ(rankingTop(rlid), firstWith100(winner));
        if (readOnly) {
            kdb::Db::close();
            QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            ASSERT_TRUE(Module1::OpenDatabase());
            ASSERT_TRUE(kdb::Db::isReadOnly());
        }
        // The program has read the file (the list above, the open); now
        // another program turns the final round.
        const auto firstOfTakeOver = [&] {
            const QVector<registration::StandingRow> rows = registration::standings(
                round.pokalanId, round.rundenId,
                QStringLiteral("Platz, pointsd desc, pointsp desc, gamesd desc, gamesp desc"));
            return rows.isEmpty() ? 0 : rows.first().Spielerid;
        };
        EXPECT_EQ(firstOfTakeOver(), winner);
        {
            // The other program writes the file this one opened for
            // reading only: anyone but a superuser needs it writable for that.
            if (readOnly)
                QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
            OtherProgram other(dbPath());
            ASSERT_TRUE(other.run(QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 where "
                                                 "Pokalanid = ? and Rundenid = ? and Gruppe = ? and Spielid = ?"),
                                  {round.pokalanId, round.rundenId, game.sheet.gruppe, game.spielid}));
        }
        if (readOnly)
            QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray file = fileHash(dbPath());
        prompts_->clear();
        // The first to read after the change is a reading (a window's).
        EXPECT_EQ(kdb::readWhole(firstOfTakeOver), second);
        EXPECT_EQ(firstOfTakeOver(), second);
        const std::string table = finalTable(round.pokalanId, round.rundenId);
        EXPECT_EQ(table.substr(0, table.find('\n')),
                  "1|" + scalar("select Nachname || ' ' || Vorname from T_Spieler where Spielerid = ?", {second})
                             .toString()
                             .toStdString() +
                      "|||100");
        EXPECT_EQ(rankingTop(rlid), firstWith100(second));
        EXPECT_EQ(rankingRows(rlid), recountedRanking(round.pokalanId, round.rundenId));
        if (readOnly) {
            // Nothing but the read-only notes of the lists computed.
            for (const PromptRequest& p : prompts_->log())
                EXPECT_TRUE(p.text.contains(QString::fromUtf8("schreibgeschützt"))) << p.text.toStdString();
            kdb::Db::close();
            EXPECT_EQ(fileHash(dbPath()), file) << "the read-only file was written";
            QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        } else {
            EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
            kdb::Db::close();
        }
        QFile::remove(dbPath());
    }
}

// Fault: the look for other programs' commits reads the file's change
// counter without a lock. Another program whose COMMIT had met the
// program's read lock kept the file, its commit under way; the look found
// the file as it was, and the commit landed while the next read waited for
// the file: the take-over list showed the final's earlier winner first, the
// round still due, and no later statement of a reading looked again. A
// read, or the begin of a transaction, that waited for the file looks again
// before anything goes on.
TEST_F(PlacingsFollowTheGames, ACommitUnderWayWhileTheProgramLooksIsSeen)
{
    const playround::PlayRoundResult round = play(kRounds[0]);
    ASSERT_TRUE(round.ok);
    const GameRef game = lastFinal(round.pokalanId, round.rundenId);
    const auto firstOfTakeOver = [&] {
        const QVector<registration::StandingRow> rows =
            registration::standings(round.pokalanId, round.rundenId, QStringLiteral("Platz"));
        return rows.isEmpty() ? 0 : rows.first().Spielerid;
    };
    // Another program (that waits for no lock) swaps the final; its COMMIT
    // meets the read lock of a statement of the program in the middle of
    // its rows, and it keeps the file. The commit lands at the first step
    // in which the program waits for the file.
    OtherProgram other(dbPath(), 0);
    bool underWay = false;
    wait::setPauseHandler([&](int ms) {
        pauses_.append(ms);
        if (std::exchange(underWay, false)) {
            EXPECT_TRUE(other.run(QStringLiteral("COMMIT")));
        }
    });
    const auto swapTheFinal = [&] {
        auto reading = kdb::Db::query(QStringLiteral("select Spielerid from T_Spieler ORDER BY Spielerid"));
        ASSERT_TRUE(reading && reading->next());
        ASSERT_TRUE(other.run(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(other.run(QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 where "
                                             "Pokalanid = ? and Rundenid = ? and Gruppe = ? and Spielid = ?"),
                              {round.pokalanId, round.rundenId, game.sheet.gruppe, game.spielid}));
        ASSERT_FALSE(other.run(QStringLiteral("COMMIT")));
        underWay = true;
    };
    struct Case {
        const char* what;
        std::function<qint32()> firstAfterTheSwap;
    };
    const Case cases[] = {
        {"a statement",
         [&] {
             swapTheFinal();
             return firstOfTakeOver();
         }},
        {"a reading",
         [&] {
             swapTheFinal();
             qint32 first = 0;
             EXPECT_TRUE(kdb::Db::reading([&] {
                 first = firstOfTakeOver();
                 kdb::Db::scalar(QStringLiteral("select count(*) from T_Spieler"));
             }));
             return first;
         }},
        {"a statement that hands on its rows",
         [&] {
             swapTheFinal();
             qint32 first = 0;
             EXPECT_TRUE(kdb::Db::readRows(QStringLiteral("select Spielerid from T_Tabelle where Pokalanid = ? and "
                                                          "Rundenid = ? ORDER BY Platz, id LIMIT 1"),
                                           {round.pokalanId, round.rundenId},
                                           [&](const kdb::RowReader& r) { first = qint32(r.integer(0)); }));
             return first;
         }},
        {"a transaction",
         [&] {
             swapTheFinal();
             qint32 first = 0;
             EXPECT_TRUE(kdb::Db::transaction([&] {
                 first = firstOfTakeOver();
                 return true;
             }));
             return first;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRow final = readGame(game).value_or(GameRow{});
        const qint32 loser = final.games1 > final.games2 ? final.player2.spielerid : final.player1.spielerid;
        ASSERT_GT(loser, 0);
        ASSERT_EQ(firstOfTakeOver(), final.games1 > final.games2 ? final.player1.spielerid : final.player2.spielerid);
        kdb::Db::endAction();
        pauses_.clear();
        prompts_->clear();
        EXPECT_EQ(c.firstAfterTheSwap(), loser);
        EXPECT_FALSE(underWay);
        EXPECT_FALSE(pauses_.isEmpty());
        EXPECT_EQ(count("a_placingsdue"), 0);
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
    }
}

// A statement in the middle of its rows reads the file as one picture: the
// work another program left is not done under it (it would write what the
// statement reads), but by the first statement once none is. Here, in a
// WAL file (where another program's commit lands while the program reads),
// the other program turns the final round while a statement of the program
// hands on the round's placings, and every row it hands on is followed by
// a statement of its own.
TEST_F(PlacingsFollowTheGames, NothingIsBroughtInStepUnderAStatementInTheMiddleOfItsRows)
{
    const playround::PlayRoundResult round = play(kRounds[0]);
    ASSERT_TRUE(round.ok);
    const GameRef game = lastFinal(round.pokalanId, round.rundenId);
    const GameRow final = readGame(game).value_or(GameRow{});
    const qint32 loser = final.games1 > final.games2 ? final.player2.spielerid : final.player1.spielerid;
    kdb::Db::close();
    // The other program has the file open in WAL mode when the program
    // opens it: the file stays so.
    OtherProgram other(dbPath());
    ASSERT_TRUE(other.run(QStringLiteral("PRAGMA journal_mode = WAL")));
    ASSERT_TRUE(other.run(QStringLiteral("select count(*) from a_system")));
    ASSERT_TRUE(Module1::OpenDatabase());
    prompts_->clear();
    const QString placings = QStringLiteral("select Spielerid || '|' || Platz from T_Tabelle where Pokalanid = ? and "
                                            "Rundenid = ? ORDER BY Platz, id");
    const std::string before = lines(placings, {round.pokalanId, round.rundenId});
    std::optional<kdb::Rows> rows = kdb::Db::query(placings, {round.pokalanId, round.rundenId});
    ASSERT_TRUE(rows);
    ASSERT_TRUE(other.run(QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 where "
                                         "Pokalanid = ? and Rundenid = ? and Gruppe = ? and Spielid = ?"),
                          {round.pokalanId, round.rundenId, game.sheet.gruppe, game.spielid}));
    QStringList listed;
    while (rows->next()) {
        listed << rows->value(0).toString();
        EXPECT_TRUE(kdb::Db::scalar(QStringLiteral("select count(*) from T_Spieler")).isValid());
    }
    rows.reset();
    EXPECT_EQ(listed.join(QLatin1Char('\n')).toStdString(), before);
    // Once no statement is in the middle of its rows, the next brings the
    // round in step.
    EXPECT_EQ(registration::standings(round.pokalanId, round.rundenId, QStringLiteral("Platz")).value(0).Spielerid,
              loser);
    EXPECT_EQ(count("a_placingsdue"), 0);
    EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
}

class DatabaseFile : public PlacingsFollowTheGames {};

// Fault: a file of an older version on a read-only medium or folder showed
// one box naming the tables and columns it lacked, and the program ended.
// It opens for reading as a current read-only file does: the warning, the
// windows showing what the file brought up to date shows, nothing written.
TEST_F(DatabaseFile, AnOlderReadOnlyFileOpensForReading)
{
    const playround::PlayRoundResult round = play(kRounds[0]);
    ASSERT_TRUE(round.ok);
    const qint64 rlid = *rankings::addRankingList(QStringLiteral("Liga"), rankings::kSingle);
    ASSERT_EQ(rankings::addCountedTournament(rlid, round.pokalanId), rankings::WriteResult::Ok);
    EXPECT_EQ(rankingRows(rlid), recountedRanking(round.pokalanId, round.rundenId));
    // Points an edited scheme left stale, as an older file may hold them.
    rawSql("UPDATE T_Tabelle SET rlpoints = 1 WHERE Pokalanid = ?", {round.pokalanId});
    kdb::Db::close();
    const QString current = dir_->filePath(QStringLiteral("current.db"));
    const QString upgraded = dir_->filePath(QStringLiteral("upgraded/pokalan_ml.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), current));
    ASSERT_TRUE(QDir(dir_->path()).mkpath(QStringLiteral("upgraded")));
    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(current, dbPath()));
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(Module1::OpenDatabase());
        toOlderLayout(version);
        kdb::Db::close();
        QFile::remove(upgraded);
        ASSERT_TRUE(QFile::copy(dbPath(), upgraded));

        // What the windows show of the copy brought up to date.
        kdb::Db::setDatabaseFile(upgraded);
        ASSERT_TRUE(Module1::OpenDatabase());
        const std::string list = rankingRows(rlid), table = finalTable(round.pokalanId, round.rundenId);
        EXPECT_EQ(list, recountedRanking(round.pokalanId, round.rundenId));
        kdb::Db::close();

        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray file = f.readAll();
        f.close();
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        kdb::Db::setDatabaseFile(dbPath());
        prompts_->clear();
        ASSERT_TRUE(Module1::OpenDatabase()) << kdb::Db::lastError().toStdString();
        EXPECT_TRUE(kdb::Db::isReadOnly());
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("schreibgeschützt")))
            << prompts_->lastText().toStdString();
        EXPECT_EQ(rankingRows(rlid), list);
        EXPECT_EQ(finalTable(round.pokalanId, round.rundenId), table);
        // Nothing but the read-only warnings (the open's, the computed list's).
        for (const PromptRequest& p : prompts_->log())
            EXPECT_TRUE(p.text.contains(QString::fromUtf8("schreibgeschützt"))) << p.text.toStdString();
        kdb::Db::close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == file) << "the read-only file was written";
        f.close();
        EXPECT_FALSE(QFile::exists(dbPath() + QStringLiteral("-journal")));
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Fault: a correction changed the games only; the placings, their points
// and every ranking list kept the old winner until someone opened the
// round's final table.
TEST_F(PlacingsFollowTheGames, ACorrectionReachesTheRankingList)
{
    for (const FinishedRound& c : kRounds) {
        SCOPED_TRACE(c.what);
        const playround::PlayRoundResult round = play(c);
        ASSERT_TRUE(round.ok);
        const qint64 rlid = *rankings::addRankingList(QString::fromLatin1(c.what), rankings::kSingle);
        ASSERT_EQ(rankings::addCountedTournament(rlid, round.pokalanId), rankings::WriteResult::Ok);

        const GameRef game = lastFinal(round.pokalanId, round.rundenId);
        const GameRow before = readGame(game).value_or(GameRow{});
        const qint32 winner = before.games1 > before.games2 ? before.player1.spielerid : before.player2.spielerid;
        const qint32 second = winner == before.player1.spielerid ? before.player2.spielerid : before.player1.spielerid;
        ASSERT_EQ(placeOf(round.pokalanId, winner), 1);
        EXPECT_EQ(rankingTop(rlid), firstWith100(winner));

        const int stand = scalar("select coalesce(sum(stand), 0) from a_rankingstand").toInt();
        prompts_->clear();
        const SaveResult saved = correct(game);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        EXPECT_EQ(prompts_->count(), 0);

        // Stored in the save: the places, the points, and the count of
        // changes the ranking lists are kept by.
        EXPECT_EQ(placeOf(round.pokalanId, second), 1);
        EXPECT_EQ(placeOf(round.pokalanId, winner), 2);
        EXPECT_EQ(scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?",
                         {round.pokalanId, second}).toInt(), 100);
        EXPECT_GT(scalar("select coalesce(sum(stand), 0) from a_rankingstand").toInt(), stand);
        EXPECT_EQ(rankingTop(rlid), firstWith100(second));

        // The rows are those the round's final table writes: its rebuild
        // finds nothing to change.
        const std::string stored = storedPlacings(round.pokalanId);
        ASSERT_TRUE(results::placingsToList(round.pokalanId, round.rundenId));
        EXPECT_EQ(storedPlacings(round.pokalanId), stored);
    }
}

// The same correction while the placings cannot be written (a full disk, as
// far as the database tells it): the whole save is rolled back and the user
// hears why once.
TEST_F(PlacingsFollowTheGames, ACorrectionWhosePlacingsCannotBeWrittenStoresNothing)
{
    for (const FinishedRound& c : {kRounds[0], kRounds[2]}) {
        SCOPED_TRACE(c.what);
        const playround::PlayRoundResult round = play(c);
        ASSERT_TRUE(round.ok);
        const GameRef game = lastFinal(round.pokalanId, round.rundenId);
        sql("CREATE TRIGGER full_disk BEFORE UPDATE ON T_Tabelle BEGIN SELECT RAISE(ABORT, 'database or disk is "
            "full'); END");
        const QMap<QString, QStringList> before = databaseContent();
        prompts_->clear();
        EXPECT_FALSE(correct(game).ok);
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("Datenbankbefehl ist fehlgeschlagen")))
            << prompts_->lastText().toStdString();
        EXPECT_EQ(contentChanges(before, databaseContent()).join(QLatin1Char('\n')).toStdString(), "");
        sql("DROP TRIGGER full_disk");
    }
}

// A late entry into a drawn round changes its number of entrants and so the
// points of its stored placings; a redraw drops the games that placed
// anybody, and their placings go with them.
TEST_F(PlacingsFollowTheGames, ALateEntryAndARedrawTakeTheStoredPlacingsAlong)
{
    const kotest::KoRound r = makeRound({.entrants = 13, .seed = 3});
    ASSERT_NE(r.pokalanId, 0);
    const qint32 scheme = scalar("select rlschemaid from Pokalanrunden where Pokalanid = ?", {r.pokalanId}).toInt();
    // A first-round loser (place 9) earns 7 points among 13 entrants, 8 among 14.
    sql("insert into RLSchemapos(spshid, platz, anzsp, punkte) values(?, 9, 13, 7), (?, 9, 14, 8)", {scheme, scheme});

    // The first round's games between two players played; the final table opened.
    const RoundSettings s = settings(r);
    auto games = kdb::Db::query("select Spielid from T_KOSchema where Pokalanid = ? and Spielerid1 > 0 and "
                                "Spielerid2 > 0 and Tabelle_Verlierer = 9 order by Spielid",
                                {r.pokalanId});
    QVector<qint32> losers;
    while (games && games->next()) {
        const DialogOpen d = openGameDialog(r.game(1, games->value(0).toInt()), s, 1, false);
        GameEntry e = entryOf(d.model);
        e.result1 = QStringLiteral("3");
        ASSERT_TRUE(saveGame(d.model, e, s, sheetKindFor(s.modus, 1)).ok);
        losers << d.model.player2.spielerid;
    }
    ASSERT_EQ(losers.size(), 5);
    ASSERT_TRUE(results::placingsToList(r.pokalanId, r.rundenId));
    const auto pointsOfLosers = [&] {
        QVector<int> points;
        for (const qint32 loser : std::as_const(losers))
            points << scalar("select rlpoints from T_Tabelle where Pokalanid = ? and Spielerid = ?",
                             {r.pokalanId, loser})
                          .toInt();
        return points;
    };
    EXPECT_EQ(pointsOfLosers(), QVector<int>(5, 7));

    // A new entrant takes a bye's place: 14 entrants.
    sql("insert into Spieler(m_nname, m_vname) values('Spät', 'Sam')");
    const qint64 late = kdb::Db::lastInsertId().toLongLong();
    auto bye = kdb::Db::query("select Spielid, case when Spielerid1 = -1 then 1 else 2 end from T_KOSchema where "
                              "Pokalanid = ? and (Spielerid1 = -1 or Spielerid2 = -1) order by Spielid limit 1",
                              {r.pokalanId});
    ASSERT_TRUE(bye && bye->next());
    registration::SlotTarget target;
    target.round = {r.pokalanId, r.rundenId};
    target.gruppe = 1;
    target.spielid = bye->value(0).toInt();
    target.slot = bye->value(1).toInt();
    const auto entered = registration::lateEntryIntoSlot(target, {late, QStringLiteral("Spät Sam")}, "Freilos");
    ASSERT_EQ(entered.outcome, registration::Outcome::Entered);
    EXPECT_EQ(pointsOfLosers(), QVector<int>(5, 8));

    // The round drawn anew: no game has a result, nobody a place.
    const DrawResult drawn = drawRound(r.pokalanId, r.rundenId, {}, playedGameCount(r.pokalanId, r.rundenId));
    ASSERT_TRUE(drawn.ok) << drawn.message.toStdString();
    EXPECT_EQ(count("T_Tabelle", "Pokalanid = ?", {r.pokalanId}), 0);
}

// Fault: a final table whose rebuild failed listed the places stored before
// as if they were the games' result. It says why once and lists none; a
// file open for reading only lists its placings as stored, without a word.
TEST_F(PlacingsFollowTheGames, AFinalTableThatCannotWriteListsNoOldPlaces)
{
    const playround::PlayRoundResult round = play(kRounds[0]);
    ASSERT_TRUE(round.ok);
    // Placings that no longer agree with the games, as a file written before
    // the placings followed every save may hold them.
    const GameRef game = lastFinal(round.pokalanId, round.rundenId);
    rawSql("update T_KOSchema set Games1 = Games2, Games2 = Games1 where Pokalanid = ? and Gruppe = ? and Spielid = ?",
           {round.pokalanId, game.sheet.gruppe, game.spielid});
    rawSql("CREATE TRIGGER full_disk BEFORE UPDATE ON T_Tabelle BEGIN SELECT RAISE(ABORT, 'database or disk is full'); "
           "END");
    auto& desk = state().desk;
    desk.CurrentPokalanId = QString::number(round.pokalanId);
    desk.CurrentRundenId = QString::number(round.rundenId);
    desk.CurrentGruppe = QStringLiteral("0");
    const auto check = [&](auto* w, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(prompts_->count(), 1);
        EXPECT_TRUE(prompts_->lastText().contains(QStringLiteral("Datenbankbefehl ist fehlgeschlagen")))
            << prompts_->lastText().toStdString();
        EXPECT_FALSE(w->grid()->isVisibleTo(w));
        EXPECT_EQ(w->grid()->dataRows(), 0);
        prompts_->clear();
    };
    prompts_->clear();
    {
        results::frmKOTabelle w;
        check(&w, "final table");
    }
    {
        results::frmTVTabelle1 w;
        check(&w, "Tarvolin final table");
    }

    // Read only: the placings as stored, and only the warning of the open.
    sql("DROP TRIGGER full_disk");
    kdb::Db::close();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(Module1::OpenDatabase());
    ASSERT_TRUE(kdb::Db::isReadOnly());
    prompts_->clear();
    {
        results::frmKOTabelle w;
        EXPECT_EQ(prompts_->count(), 0) << prompts_->lastText().toStdString();
        EXPECT_EQ(w.grid()->dataRows(), kRounds[0].entrants);
    }
    kdb::Db::close();
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace
}  // namespace kordavin::test
