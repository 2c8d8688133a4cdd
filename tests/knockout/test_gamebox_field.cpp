// A name wider than its box field ends in an ellipsis and shows whole as the
// field's tooltip when the mouse rests on it; a name that fits is drawn as it
// is and shows no tooltip.
#include "knockout/gamebox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPixmap>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace kordavin::knockout;

TEST(BoxField, LongNamesAreElidedWithTheWholeNameAsTooltip)
{
    QWidget parent;
    BoxField field(QStringLiteral("spieler1(1)"), &parent);
    field.resize(60, 16);
    parent.show();
    const auto restingOn = [&field] {
        const QPoint at(5, 5);
        QHelpEvent e(QEvent::ToolTip, at, field.mapToGlobal(at));
        QApplication::sendEvent(&field, &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    field.setText(QStringLiteral("Ott"));
    field.grab();  // paints
    EXPECT_EQ(field.shownText(), QStringLiteral("Ott"));
    EXPECT_TRUE(restingOn().isEmpty());

    field.setText(QStringLiteral("Lehmann-Wüstenhagen Emma-Charlotte"));
    field.grab();
    EXPECT_TRUE(field.shownText().endsWith(QChar(0x2026))) << field.shownText().toStdString();
    EXPECT_EQ(restingOn(), QStringLiteral("Lehmann-Wüstenhagen Emma-Charlotte"));
    EXPECT_EQ(field.text(), QStringLiteral("Lehmann-Wüstenhagen Emma-Charlotte"));
    QToolTip::hideText();
}
