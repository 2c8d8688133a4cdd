// A name wider than its box field ends in an ellipsis and shows whole as the
// field's tooltip; a name that fits is drawn as it is.
#include "knockout/gamebox.h"

#include <QPixmap>
#include <gtest/gtest.h>

using namespace kordavin::knockout;

TEST(BoxField, LongNamesAreElidedWithTheWholeNameAsTooltip)
{
    QWidget parent;
    BoxField field(QStringLiteral("spieler1(1)"), &parent);
    field.resize(60, 16);
    field.setText(QStringLiteral("Lehmann-Wüstenhagen Emma-Charlotte"));
    field.grab();  // paints
    EXPECT_EQ(field.toolTip(), QStringLiteral("Lehmann-Wüstenhagen Emma-Charlotte"));
    EXPECT_EQ(field.text(), QStringLiteral("Lehmann-Wüstenhagen Emma-Charlotte"));

    field.setText(QStringLiteral("Ott"));
    field.grab();
    EXPECT_TRUE(field.toolTip().isEmpty());
}
