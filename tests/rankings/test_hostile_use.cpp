// The ranking windows worked with rubbish in every field, every row clicked
// and double-clicked and every button pressed twice, on an empty database and
// on one with lists whose names carry apostrophes and umlauts.
#include "rankings_fixture.h"

#include "../results/poke_windows.h"
#include "foundation/shared_state.h"
#include "rankings/frm_rl_desk.h"
#include "rankings/register.h"
#include "setup/register.h"

namespace kordavin::test {
namespace {

// Pokes the windows in this list one after another with rubbish texts, setting the shared list id
// before each window and settling events after it, so that deferred loads and deletions run before
// the next one opens. What the poking left behind is then read from the tables: no scheme row and
// no counted tournament may point to a header that does not exist. A crash on the way fails the
// test as well.
const QStringList kRankingWindows{QStringLiteral("frmRanglistenPunkte"), QStringLiteral("frmRanglisten"),
                                  rankings::kRankingDeskName,             rankings::kSingleRankingWindow,
                                  rankings::kTeamRankingWindow,           QStringLiteral("frmEinzelrangliste"),
                                  QStringLiteral("frmTeamrangliste")};

class HostileRankings : public RankingsFixture {
protected:
    void SetUp() override
    {
        RankingsFixture::SetUp();
        register_setup_windows();
        register_rankings_windows();
    }
    // The windows are closed and their deferred deletion is run before the base fixture is torn
    // down, so that nothing of a window outlives the set-up it was opened in.
    void TearDown() override
    {
        WindowRegistry::closeAll();
        settleEvents();
        RankingsFixture::TearDown();
    }
    void pokeAll(const QString& deskId, const QStringList& texts = rubbishTexts())
    {
        for (const QString& rubbish : texts) {
            for (const QString& name : kRankingWindows) {
                // Set again for each window, since the poking before it may have changed the
                // shared state.
                state().desk.CurrentPokalanId = deskId;
                pokeWindow(name, rubbish);
                settleEvents();
            }
        }
    }
};

TEST_F(HostileRankings, EmptyDatabaseAndAListThatIsGone)
{
    // No id at all, an id that is not a number, and a number that no list has here.
    for (const QString& id : {QString(), QStringLiteral("abc"), QStringLiteral("4711")}) {
        SCOPED_TRACE(id.toStdString());
        pokeAll(id, {QStringLiteral("abc")});
    }
    // Whatever was typed and saved, nothing half-made stays behind.
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid NOT IN (SELECT shid FROM RLSchemahdr)")), 0);
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet"), QStringLiteral("rlid NOT IN (SELECT rlid FROM R_Ranglistenhdr)")),
              0);
}

TEST_F(HostileRankings, ListsWithOddNames)
{
    const qint64 l = twoTournamentList();
    // Doubled quotes are SQL's way to write one, so the name stored is Müller's Liga; a statement
    // that pasted it in unescaped would break.
    sql(QStringLiteral("UPDATE R_Ranglistenhdr SET rlbez = 'Müller''s Liga' WHERE rlid = ?"), {l});
    sql(QStringLiteral("UPDATE T_Tabelle SET Nachname = 'O''Brien' WHERE Spielerid = 2"));
    sql(QStringLiteral("INSERT INTO RLSchemahdr (shbez) VALUES ('Schüler''s Schema')"));
    pokeAll(QString::number(l));
    EXPECT_EQ(count(QStringLiteral("RLSchemapos"), QStringLiteral("spshid NOT IN (SELECT shid FROM RLSchemahdr)")), 0);
    EXPECT_EQ(count(QStringLiteral("R_Ranglistendet"), QStringLiteral("rlid NOT IN (SELECT rlid FROM R_Ranglistenhdr)")),
              0);
    // The fixture wrote four results for the first tournament and two for the second; poking the
    // windows must neither add nor remove one.
    EXPECT_EQ(count(QStringLiteral("T_Tabelle")), 6);
}

}  // namespace
}  // namespace kordavin::test
