/*
 * Checks that a newly set up test database holds exactly one a_system row.
 */
#include "test_support.h"

#include "foundation/db.h"

using namespace kordavin::test;

class Smoke : public DbFixture {};

TEST_F(Smoke, NewDatabaseHoldsTheSettingsRow)
{
    EXPECT_EQ(count(QStringLiteral("a_system")), 1);
}
