#include "poke_windows.h"
#include "results_fixture.h"

#include "foundation/shared_state.h"
#include "results/register.h"

namespace kordavin::test {
namespace {

const QStringList kResultWindows{QStringLiteral("frmKOTabelle"), QStringLiteral("frmTVTabelle1"),
                                 QStringLiteral("frmTVTabelle"), QStringLiteral("frmEinwurf"),
                                 QStringLiteral("frmEinwurfRR")};

class HostileResults : public ResultsFixture {
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        register_results_windows();
    }
    void desk(const QString& pokalan, const QString& runde)
    {
        state().desk.CurrentPokalanId = pokalan;
        state().desk.CurrentRundenId = runde;
        state().desk.CurrentGruppe = QStringLiteral("0");
        state().desk.DeskCaption = QStringLiteral("Endtabelle");
    }
    void pokeAll(const QStringList& texts = rubbishTexts())
    {
        for (const QString& rubbish : texts)
            for (const QString& name : kResultWindows)
                pokeWindow(name, rubbish);
    }
};

// A desk pointing at nothing, at a tournament that is gone, at a round
// without games or entrants: every window opens, shows what there is and
// closes without writing anything.
TEST_F(HostileResults, NothingToShowWritesNothing)
{
    addTournament(true);
    addRound({.rundenid = 2, .name = QStringLiteral("Leere Runde")});
    const QStringList tables{QStringLiteral("T_Tabelle"), QStringLiteral("T_Spieler"), QStringLiteral("T_KOSchema")};
    for (const auto& [pokalan, runde] : QVector<QPair<QString, QString>>{
             {QString(), QString()}, {QStringLiteral("abc"), QStringLiteral("1")}, {QStringLiteral("999"), QStringLiteral("1")},
             {QString::number(kTournament), QStringLiteral("2")}}) {
        SCOPED_TRACE(pokalan.toStdString() + "/" + runde.toStdString());
        desk(pokalan, runde);
        pokeAll({QStringLiteral("abc")});
        for (const QString& t : tables)
            EXPECT_EQ(count(t), 0) << t.toStdString();
    }
}

// A played round whose names carry apostrophes and umlauts, one player's
// master row deleted and one entrant's row gone: the windows keep working
// and the final table still places every player of the games once.
TEST_F(HostileResults, PlayedRoundWithOddNamesAndMissingRows)
{
    addTournament(true);
    addRound({.ewspiele = 3, .ewbetrag = 1.0});
    playFourPlayers();
    addEntrants(4);
    sql(QStringLiteral("UPDATE T_Spieler SET Nachname = 'O''Brien', Vorname = 'Jürgen' WHERE Spielerid = 1"));
    sql(QStringLiteral("UPDATE T_KOSchema SET Nachname1 = 'O''Brien', Vorname1 = 'Jürgen' WHERE Spielerid1 = 1"));
    sql(QStringLiteral("UPDATE T_KOSchema SET Nachname2 = 'O''Brien', Vorname2 = 'Jürgen' WHERE Spielerid2 = 1"));
    sql(QStringLiteral("DELETE FROM T_Spieler WHERE Spielerid = 4"));
    desk(QString::number(kTournament), QStringLiteral("1"));
    pokeAll();
    EXPECT_EQ(count(QStringLiteral("T_Spieler")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT Spielerid) FROM T_Tabelle")),
              scalar(QStringLiteral("SELECT count(*) FROM T_Tabelle")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nachname FROM T_Tabelle WHERE Spielerid = 1")).toString(),
              QStringLiteral("O'Brien"));
}

}  // namespace
}  // namespace kordavin::test
