/*
 * Checks the step that replaces Nulls in the tables with the values for "not set". nullKindOf
 * picks the kind of value from a column's declared type and default, and initNullFields applies
 * such values to the rows and counts its changes. The window test only checks what is shown after
 * a run.
 */
#include "maintenance/maintenance_windows.h"
#include "maintenance/null_fields.h"
#include "test_support.h"

#include "foundation/db.h"

#include <QLabel>
#include <QPushButton>

using namespace kordavin;
using namespace kordavin::maintenance;

namespace {

class NullFields : public test::DbFixture {};

TEST(NullKind, FromDeclaredTypeAndDefault)
{
    EXPECT_EQ(nullKindOf("INTEGER", "0"), NullKind::Number);
    EXPECT_EQ(nullKindOf("TEXT", "''"), NullKind::Text);
    // Times are stored as TEXT too, so only the default tells them from ordinary text.
    EXPECT_EQ(nullKindOf("TEXT", "'00:00:00'"), NullKind::Time);
    EXPECT_EQ(nullKindOf("REAL", "0"), NullKind::None);
    EXPECT_EQ(nullKindOf("", ""), NullKind::None);
}

TEST_F(NullFields, NullsBecomeTheValuesForNotSetAndTheKeyStays)
{
    sql("CREATE TABLE probe (k TEXT, n INTEGER, t TEXT, tm TEXT DEFAULT '00:00:00', r REAL)");
    sql("INSERT INTO probe (k, n, t, tm, r) VALUES (NULL, NULL, NULL, NULL, NULL)");
    sql("INSERT INTO probe (k, n, t, tm, r) VALUES ('x', 5, 'a', '10:00:00', 1.5)");
    sql("UPDATE Spieler SET m_vname = NULL");  // nothing there yet: no rows, no harm

    const NullFieldResult r = initNullFields();
    ASSERT_TRUE(r.ok);
    // The three are n, t and tm of the first row; k is passed over as first column and r because
    // REAL has no replacement value.
    EXPECT_EQ(r.changed, 3);
    EXPECT_EQ(count("probe", "k IS NULL"), 1);  // the first column is the row's key
    EXPECT_EQ(count("probe", "n = 0 AND t = '' AND tm = '00:00:00' AND r IS NULL"), 1);
    EXPECT_EQ(count("probe", "k = 'x' AND n = 5 AND t = 'a' AND tm = '10:00:00' AND r = 1.5"), 1);

    const NullFieldResult again = initNullFields();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.changed, 0);
}

TEST_F(NullFields, WindowShowsOneLabelAfterTheRun)
{
    NullFieldWindow w;
    w.startButton()->click();
    EXPECT_FALSE(w.doneLabel()->isHidden());
    EXPECT_TRUE(w.runningLabel()->isHidden());
    EXPECT_TRUE(w.startButton()->isEnabled());
}

}  // namespace
