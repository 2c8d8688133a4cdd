// Windows that only show what rounds gave leave the database as they found
// it: opened and closed again over finished rounds, nothing of the file's
// content moves, not a row, an id or a counter. A real change still reaches
// the placings, their points and the ranking built from them.
#include "windows_fixture.h"

#include "app/register_windows.h"
#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "play_round.h"
#include "rankings/rankings_data.h"

#include <QApplication>
#include <QPointer>

#include <map>
#include <ostream>

namespace kordavin::test {
namespace {

using kdb::Db;

class LookingWritesNothing : public WindowsFixture {
protected:
    // A round played to its end through the program's own functions, its
    // final placings written once, charging coin money.
    qint32 play(const QString& mode, int entrants, quint32 seed)
    {
        playround::PlayRoundOptions o;
        o.mode = mode;
        o.entrants = entrants;
        o.seed = seed;
        o.referees = true;
        const playround::PlayRoundResult r = playround::playRound(o);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        sql(QStringLiteral("update Pokalanrunden set ewspiele = 2, ewbetrag = 1 WHERE Pokalanid = ?"), {r.pokalanId});
        return r.pokalanId;
    }

    qint64 addList(const QString& name, int discipline, const QVector<qint32>& tournaments)
    {
        sql(QStringLiteral("insert into R_Ranglistenhdr(rlbez, rldisziplin) values(?, ?)"), {name, discipline});
        const qint64 rlid = Db::lastInsertId().toLongLong();
        for (qint32 p : tournaments)
            sql(QStringLiteral("insert into R_Ranglistendet(rlid, rlbez, rldisziplin, Pokalanid, Pokalanbezeichnung) "
                               "select ?, ?, ?, Pokalanid, Pokalanbezeichnung from Pokalane where Pokalanid = ?"),
                {rlid, name, discipline, p});
        return rlid;
    }

    struct Look {
        QString window;
        qint64 id;       // the desk's tournament (or ranking list)
        int gruppe = 0;  // the desk's group: a bracket window's sheet
    };

    // The window opened as the desk opens it, its load run, then closed.
    void look(const Look& l)
    {
        auto& d = state().desk;
        d.CurrentPokalanId = QString::number(l.id);
        d.CurrentRundenId = QStringLiteral("1");
        d.CurrentGruppe = QString::number(l.gruppe);
        d.DeskSlot = QStringLiteral("1");
        d.DeskCaption = l.window + QStringLiteral(" - Pokal / Hauptrunde");
        QPointer<QWidget> w = WindowRegistry::show(l.window);
        ASSERT_TRUE(w) << l.window.toStdString();
        settle();
        WindowRegistry::close(l.window);
        WindowRegistry::closeAll();
        settle();
    }

    struct Placing {
        qint64 id = 0;
        int platz = 0;
        int rlpoints = 0;
        bool operator==(const Placing&) const = default;
        friend void PrintTo(const Placing& p, std::ostream* os)
        {
            *os << "id " << p.id << " place " << p.platz << " points " << p.rlpoints;
        }
    };
    // A tournament's placings by player.
    std::map<qint32, Placing> placings(qint32 pokalanId)
    {
        std::map<qint32, Placing> m;
        auto rows = Db::query(QStringLiteral("select Spielerid, id, Platz, rlpoints from T_Tabelle WHERE Pokalanid = ? "
                                             "ORDER BY id"),
                              {pokalanId});
        while (rows && rows->next())
            m[rows->value(0).toInt()] = {rows->value(1).toLongLong(), rows->value(2).toInt(), rows->value(3).toInt()};
        return m;
    }
    qint64 stand() { return scalar(QStringLiteral("select coalesce(sum(stand), 0) from a_rankingstand")).toLongLong(); }
};

// A knock-out round, a double knock-out round of 32 places on its two
// sheets and a round robin, all charging coin money, and ranking lists over
// them. Looked at once as an organiser does during the day; then every look
// again writes nothing: no placing is rewritten or renumbered, no counter
// moves, no ranking is built anew, a round's bracket sheet and its final
// table do not write the placings back and forth.
TEST_F(LookingWritesNothing, OpeningWindowsThatOnlyShowLeavesTheFileAsItWas)
{
    const qint32 ko = play(QStringLiteral("KO"), 13, 3);
    const qint32 dko = play(QStringLiteral("DKO"), 20, 5);
    const qint32 rr = play(QStringLiteral("RR"), 12, 7);
    const qint64 single = addList(QStringLiteral("Einzel"), 1, {ko, dko});
    const qint64 team = addList(QStringLiteral("Team"), 3, {ko, dko});
    const QVector<Look> looks{
        {QStringLiteral("frmKOTabelle"), ko},         {QStringLiteral("frmEinwurf"), ko},
        {QStringLiteral("frmTVTabelle1"), ko},        {QStringLiteral("frmTVTabelle"), ko},
        {QStringLiteral("frmKORaster16"), ko, 1},     {QStringLiteral("frmDKORaster321_fs"), dko, 21},
        {QStringLiteral("frmDKORaster322_fs"), dko, 20}, {QStringLiteral("frmKOTabelle"), dko},
        {QStringLiteral("frmEinwurf"), dko},          {QStringLiteral("frmDKORaster322_fs"), dko, 20},
        {QStringLiteral("frmEinwurfRR"), rr},         {QStringLiteral("frmRLDesk"), 0},
        {QStringLiteral("frmRLEinzel"), single},      {QStringLiteral("frmRLTeam"), team},
        {QStringLiteral("frmEinzelrangliste"), ko},   {QStringLiteral("frmTeamrangliste"), ko},
    };
    for (const Look& l : looks)
        look(l);

    // The file as it was, byte for byte, after each look (a write, even of
    // rows put back as they were, moves its change counter at least); and
    // what changed, table by table, over all of them.
    const QMap<QString, QStringList> before = databaseContent();
    for (const Look& l : looks) {
        const QByteArray file = fileHash(dbPath());
        look(l);
        EXPECT_EQ(fileHash(dbPath()), file) << l.window.toStdString() << " " << l.id << " wrote";
    }
    const QStringList changes = contentChanges(before, databaseContent());
    EXPECT_TRUE(changes.isEmpty()) << changes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rankings::singleRankingIsCurrent(single));
    EXPECT_TRUE(rankings::teamRankingIsCurrent(team));
}

// The final of a finished round turned round, then its final table opened:
// winner and runner-up swap places and points in their own rows, every other
// row stays as it was, the counts move, and the ranking is built anew with
// the new points.
TEST_F(LookingWritesNothing, ARealChangeStillReachesPlacingsPointsAndTheRanking)
{
    const qint32 ko = play(QStringLiteral("KO"), 13, 3);
    const qint64 single = addList(QStringLiteral("Einzel"), 1, {ko});
    look({QStringLiteral("frmKOTabelle"), ko});
    look({QStringLiteral("frmRLEinzel"), single});
    const std::map<qint32, Placing> before = placings(ko);
    ASSERT_EQ(before.size(), 13u);
    const qint64 standBefore = stand();

    const qint32 winner = scalar(QStringLiteral("select Spielerid from T_Tabelle WHERE Pokalanid = ? AND Platz = 1"),
                                 {ko}).toInt();
    const qint32 second = scalar(QStringLiteral("select Spielerid from T_Tabelle WHERE Pokalanid = ? AND Platz = 2"),
                                 {ko}).toInt();
    sql(QStringLiteral("update T_KOSchema set Games1 = Games2, Games2 = Games1 WHERE Pokalanid = ? AND "
                       "Tabelle_Gewinner = 1"),
        {ko});
    ASSERT_EQ(Db::rowsAffected(), 1);
    look({QStringLiteral("frmKOTabelle"), ko});

    std::map<qint32, Placing> wanted = before;
    wanted[winner] = {before.at(winner).id, before.at(second).platz, before.at(second).rlpoints};
    wanted[second] = {before.at(second).id, before.at(winner).platz, before.at(winner).rlpoints};
    ASSERT_NE(before.at(winner).rlpoints, before.at(second).rlpoints);
    EXPECT_EQ(placings(ko), wanted);
    EXPECT_GT(stand(), standBefore);
    EXPECT_FALSE(rankings::singleRankingIsCurrent(single));

    look({QStringLiteral("frmRLEinzel"), single});
    EXPECT_TRUE(rankings::singleRankingIsCurrent(single));
    const auto ranking = rankings::loadSingleRanking(single);
    ASSERT_TRUE(ranking);
    ASSERT_FALSE(ranking->isEmpty());
    EXPECT_EQ(ranking->first().Spielerid, second);
    EXPECT_EQ(ranking->first().rlpoints, before.at(winner).rlpoints);
}

}  // namespace
}  // namespace kordavin::test
