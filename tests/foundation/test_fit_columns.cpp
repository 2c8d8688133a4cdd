// Names shown whole where there is room, and told apart where there is not.
#include "foundation/fitcolumns.h"
#include "foundation/flexgrid.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace kordavin;

TEST(FitColumns, AColumnWidensToItsLongestTextUpToThirtyCharacters)
{
    FlexGrid g;
    g.setCols(4);
    g.setHeader({QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("Verein"), QStringLiteral("x")});
    for (int c = 0; c < 4; ++c)
        g.setColWidth(c, 900);
    g.setColWidth(3, 0);  // hidden: stays hidden
    g.AddItem(QStringLiteral("1\tSchwarzenberger-Lindqvist Anna\tDC\tverborgen"));
    g.AddItem(QStringLiteral("2\tOtt Eva\tSV\tverborgen"));
    g.setColWidth(2, 2000);  // wider than it needs: stays
    FitColumnsToText(&g, {1, 2, 3});
    const QFontMetrics fm(g.CellFont(1, 1));
    const int need = pxToTwips(fm.horizontalAdvance(QStringLiteral("Schwarzenberger-Lindqvist Anna")));
    EXPECT_GE(g.ColWidth(1), need);
    EXPECT_LE(g.ColWidth(1), kNameColumnTwips);
    EXPECT_EQ(g.ColWidth(2), 2000);
    EXPECT_EQ(g.ColWidth(3), 0);

    // A text beyond 30 characters widens the column to the limit only.
    g.AddItem(QStringLiteral("3\t") + QString(80, QLatin1Char('W')));
    FitColumnsToText(&g, {1});
    EXPECT_EQ(g.ColWidth(1), kNameColumnTwips);
}

TEST(FitColumns, ANameTooLongForItsFieldKeepsItsSurnameWhole)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8.25);
    const QFontMetrics fm(f);
    const auto w = [&fm](const char* s) { return fm.horizontalAdvance(QString::fromUtf8(s)); };
    const struct {
        const char* name;
        int width;
        const char* shown;
    } cases[] = {
        {"Hoffmann Sabine", w("Hoffmann Sabine"), "Hoffmann Sabine"},  // fits as it is
        {"Hoffmann Sabine", w("Hoffmann S."), "Hoffmann S."},
        {"Hofmann Stefan", w("Hoffmann S."), "Hofmann S."},            // told apart from the one above
        {"Meier-Lüdenscheidt Anna Lena", w("Meier-Lüdenscheidt A. L."), "Meier-Lüdenscheidt A. L."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitName(QString::fromUtf8(c.name), fm, c.width), QString::fromUtf8(c.shown)) << c.name;
    // Nothing fits: cut, never wider than the field.
    const QString cut = fitName(QStringLiteral("Schwarzenberger-Lindqvist Anna"), fm, w("Schwarzen"));
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(fm.horizontalAdvance(cut), w("Schwarzen"));
}
