// The buttons of a row laid out at a scale: where the room is short they
// show their texts alone, and their icons come back with the room, whether
// an icon was given with the text (setFace) or set on the button itself.
#include "knockout/ko_layout.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kordavin::knockout;

namespace {

// The width at which the button's text fits, but not with an icon beside it.
int roomForTextAlone(QPushButton* b)
{
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    const int frame = b->width() - b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
    return b->fontMetrics().horizontalAdvance(b->text()) + frame + 4;
}

}  // namespace

TEST(ButtonFaces, AButtonGetsItsIconBackWhenTheRoomReturns)
{
    QWidget window;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    auto* own = new QPushButton(QStringLiteral("Drucken"), &window);  // a print version's button
    own->setIcon(QIcon(red));
    auto* faced = new QPushButton(&window);
    setFace(faced, QStringLiteral("Beenden"), QIcon(blue));
    const QVector<QPushButton*> row{own, faced};
    for (QPushButton* b : row) {
        b->setIconSize(QSize(16, 16));
        b->resize(300, 30);
    }
    const qint64 ownIcon = own->icon().cacheKey(), facedIcon = faced->icon().cacheKey();
    for (int round = 0; round < 2; ++round) {
        for (QPushButton* b : row)
            b->resize(roomForTextAlone(b), 30);
        showFacesWhole(row);
        EXPECT_TRUE(own->icon().isNull()) << "round " << round;
        EXPECT_TRUE(faced->icon().isNull()) << "round " << round;
        for (QPushButton* b : row)
            b->resize(300, 30);
        showFacesWhole(row);
        EXPECT_EQ(own->icon().cacheKey(), ownIcon) << "round " << round;
        EXPECT_EQ(faced->icon().cacheKey(), facedIcon) << "round " << round;
    }
}
