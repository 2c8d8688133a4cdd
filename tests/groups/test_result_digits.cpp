// Only the digits 0 to 9 are results in the round-robin entry: a sign that
// merely looks like a digit is refused where it is typed or pasted, and what
// the save cannot read is refused with a message, never stored.
#include "window_fixture.h"

#include "groups/frm_rreingabe.h"
#include "groups/group_data.h"

#include <QClipboard>
#include <QLineEdit>

namespace kordavin::test {

using groups::frmRREingabe;

// Fault: reading a box took every sign of the Unicode digit category for
// its digit ("٣" read as 3), and skipped whatever else stood in it.
TEST(ResultBoxReading, AnythingButTheDigitsZeroToNineIsNoResult)
{
    for (const char* text : {"½", "٣", "1٣", "７", "²", "1x", "-1", " 3"})
        EXPECT_FALSE(groups::readResultBox(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_EQ(groups::readResultBox(QStringLiteral("_3")), 3);
    EXPECT_EQ(groups::readResultBox(QString()), 0);
}

TEST_F(GroupWindows, TheResultEntryTakesOnlyDigitsAndRefusesWhatItCannotRead)
{
    state().ResultDigits = 2;
    drawnRound({4});
    desk(1, "Ergebniseingabe - Herbstcup / Vorrunde 2");
    auto* w = openWindow<frmRREingabe>("frmRREingabe");
    ASSERT_TRUE(w);
    activate(w);
    QLineEdit* box = w->games1(1);
    click(box);
    ASSERT_EQ(focused(), box);
    // Typed and pasted signs that only look like digits do not get in.
    typeKeys(QString::fromUtf8("½٣"));
    QApplication::clipboard()->setText(QString::fromUtf8("1½"));
    hitKey(Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    EXPECT_EQ(box->text(), "_0") << "the stored entry stays";
    typeKeys("2");
    hitKey(Qt::Key_Tab);
    typeKeys("1");
    hitKey(Qt::Key_Return);
    EXPECT_EQ(groups::readMatches(round(), 1).first().games1, 2);
    EXPECT_EQ(groups::readMatches(round(), 1).first().games2, 1);

    // An entry put there otherwise: the save says so and writes nothing.
    box->setValidator(nullptr);
    box->setText(QString::fromUtf8("٣"));
    prompts_->clear();
    hitKey(Qt::Key_Return);
    ASSERT_EQ(prompts_->count(), 1);
    EXPECT_TRUE(prompts_->lastText().contains(QString::fromUtf8("\"٣\""))) << prompts_->lastText().toStdString();
    EXPECT_EQ(focused(), box);
    EXPECT_EQ(groups::readMatches(round(), 1).first().games1, 2);
    EXPECT_TRUE(w->hasUnsavedResults());
}

}  // namespace kordavin::test
