// The bracket engine: saving, correcting and clearing results, the running
// save, the bye sweep, locks, popup items and the dialog's lists.
#include "ko_fixture.h"

#include "foundation/db.h"
#include "foundation/shared_state.h"
#include "knockout/engine.h"

using namespace kordavin;
using namespace kordavin::knockout;
using kordavin::kotest::KoFixture;
using kordavin::kotest::RoundSpec;

namespace {

class Engine : public KoFixture {};

TEST_F(Engine, FixtureBuildsAKnockOutSheet)
{
    RoundSpec spec;
    spec.entrants = 12;
    const auto r = makeRound(spec);
    ASSERT_EQ(r.sheets, QVector<qint32>{1});
    EXPECT_EQ(readSheetGames(r.sheet(1)).size(), 15);
}

}  // namespace
