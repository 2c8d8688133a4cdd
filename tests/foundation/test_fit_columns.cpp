// Names shown whole where there is room, and told apart where there is not.
#include "foundation/fitcolumns.h"
#include "foundation/flexgrid.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <random>

using namespace kordavin;

namespace {

// The type of the names in the game boxes.
QFontMetrics boxMetrics()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8.25);
    return QFontMetrics(f);
}

// A text cut at its end: with "…", never wider than its field.
void expectCut(const QString& cut, const QFontMetrics& fm, int width)
{
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(fm.horizontalAdvance(cut), width);
}

ShownName name(const char* prefix, const char* surname, const char* given, const char* suffix = "")
{
    ShownName n;
    n.prefix = QString::fromUtf8(prefix);
    n.surname = QString::fromUtf8(surname);
    n.given = QString::fromUtf8(given);
    n.suffix = QString::fromUtf8(suffix);
    return n;
}

}  // namespace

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
    const QFontMetrics fm = boxMetrics();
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
    expectCut(fitName(QStringLiteral("Schwarzenberger-Lindqvist Anna"), fm, w("Schwarzen")), fm, w("Schwarzen"));
}

TEST(FitColumns, ANameByItsPartsShortensItsFirstNamesFirstAndNeverItsPrefix)
{
    const QFontMetrics fm = boxMetrics();
    const auto w = [&fm](const char* s) { return fm.horizontalAdvance(QString::fromUtf8(s)); };
    const struct {
        ShownName name;
        int width;
        const char* shown;
    } cases[] = {
        {name("(1) ", "Lorenz", "Vn12"), w("(1) Lorenz Vn12"), "(1) Lorenz Vn12"},  // fits as it is
        {name("(1) ", "Lorenz", "Vn12"), w("(1) Lorenz V."), "(1) Lorenz V."},
        {name("(1) ", "Lorenz", "Vn12"), w("(1) Lorenz…"), "(1) Lorenz…"},          // the first name goes, said by "…"
        {name("(17) ", "Becker", "Jonas"), w("(17) Becker J.") + 1, "(17) Becker J."},
        {name("", "Meyer", "Anna Lena"), w("Meyer A. L."), "Meyer A. L."},
        {name("", "Meyer", "Anna Lena"), w("Meyer A."), "Meyer A."},
        {name("", "van der Berg", "Jan"), w("van der Berg J."), "van der Berg J."},  // a surname of three words
        {name("", "von der Heide", "Hans-Peter Alexander"), w("von der Heide H. A."), "von der Heide H. A."},
        {name("", "von der Heide", "Hans-Peter Alexander"), w("von der Heide…"), "von der Heide…"},
        {name("", "Hoffmann", "Sabine", " (NORD)"), w("Hoffmann S. (NORD)"), "Hoffmann S. (NORD)"},
        {name("", "Hoffmann", "Sabine", " (NORD)"), w("Hoffmann S."), "Hoffmann S."},  // the team goes before the first name
        {name("", "Hoffmann", "Sabine", " (NORD)"), w("Hoffmann…"), "Hoffmann…"},
        {name("", "Hoffmann", "", " (NORD)"), w("Hoffmann"), "Hoffmann"},  // no first names: the team goes, nothing is cut
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitName(c.name, fm, c.width), QString::fromUtf8(c.shown)) << c.name.text().toStdString();

    // More letters of the first name where they are wanted and fit.
    ShownName lukas = name("", "Schmidt", "Lukas");
    lukas.givenLetters = 3;
    EXPECT_EQ(fitName(lukas, fm, w("Schmidt Luk.")), "Schmidt Luk.");
    EXPECT_EQ(fitName(lukas, fm, w("Schmidt Lu.")), "Schmidt Lu.");

    // Only a surname that does not fit with its "…" is cut, at its end; the
    // draw position stays. A surname that fits alone but not with the "…"
    // is cut too: nothing shorter than the name shows without the sign.
    for (const char* room : {"(63) Schwarzenberg", "(63) Schwarzenberger-Lindqvist"}) {
        const QString cut = fitName(name("(63) ", "Schwarzenberger-Lindqvist", "Anna"), fm, w(room));
        EXPECT_TRUE(cut.startsWith("(63) Schwarzen")) << cut.toStdString();
        expectCut(cut, fm, w(room));
    }
}

TEST(FitColumns, PlayersWhoseShortNamesMeetKeepMoreOfTheirFirstNames)
{
    const QFontMetrics fm = boxMetrics();
    const int width = fm.horizontalAdvance(QStringLiteral("Schmidt Luk."));
    const char* const given[] = {"Lukas", "Laura", "Luisa", "Lukas", "Jan"};
    QVector<ShownName> names;
    for (const char* g : given) {
        ShownName n;
        n.surname = QStringLiteral("Schmidt");
        n.given = QString::fromLatin1(g);
        names.append(n);
    }
    QVector<NameField> fields;
    for (ShownName& n : names)
        fields.append({&n, fm, width});
    tellNamesApart(fields);
    QStringList shown;
    for (const ShownName& n : names)
        shown << fitName(n, fm, width);
    // One name twice (Lukas) reads the same; the others apart; Jan fits whole.
    EXPECT_EQ(shown, QStringList({"Schmidt Luk.", "Schmidt La.", "Schmidt Lui.", "Schmidt Luk.", "Schmidt Jan"}));

    // Two players whose draw positions alone would tell them apart.
    ShownName carina, christian;
    carina.prefix = QStringLiteral("(29) ");
    christian.prefix = QStringLiteral("(61) ");
    carina.surname = christian.surname = QStringLiteral("Schuster");
    carina.given = QStringLiteral("Carina");
    christian.given = QStringLiteral("Christian");
    const int narrow = fm.horizontalAdvance(QStringLiteral("(29) Schuster Ca."));
    tellNamesApart({{&carina, fm, narrow}, {&christian, fm, narrow}});
    EXPECT_EQ(fitName(carina, fm, narrow), "(29) Schuster Ca.");
    EXPECT_EQ(fitName(christian, fm, narrow), "(61) Schuster Ch.");
}

// The pair that plays for a place, in one field: a name that fits its even
// share stays whole and leaves the rest to the other, each shortened by its
// own parts within its share.
TEST(FitColumns, APairSharesItsFieldAndEachNameKeepsItsSurname)
{
    const QFontMetrics fm = boxMetrics();
    const auto w = [&fm](const char* s) { return fm.horizontalAdvance(QString::fromUtf8(s)); };
    const QString sep = QStringLiteral(" / ");
    const QVector<ShownName> pair{name("", "Roth", "Jan"), name("", "Friedrich", "Christian")};
    EXPECT_EQ(fitNames(pair, sep, fm, w("Roth Jan / Friedrich Christian")), "Roth Jan / Friedrich Christian");
    const int field = w("Roth Jan / Friedrich C.");
    EXPECT_EQ(nameShares(pair, sep, fm, field), (QVector<int>{w("Roth Jan"), field - w("Roth Jan") - w(" / ")}));
    EXPECT_EQ(fitNames(pair, sep, fm, field), "Roth Jan / Friedrich C.");
    // Neither fits its half: both shorten.
    const QVector<ShownName> long2{name("", "Schumacher", "Vanessa"), name("", "Neubauer", "Kerstin")};
    EXPECT_EQ(fitNames(long2, sep, fm, 2 * w("Schumacher V.") + w(" / ")), "Schumacher V. / Neubauer K.");
    // One name alone is fitted as fitName fits it.
    EXPECT_EQ(fitNames({name("", "Hoffmann", "Sabine")}, sep, fm, w("Hoffmann S.")), "Hoffmann S.");
}

// A column takes the largest type, in quarter points down from its own, at
// which every name of it shows whole or shortened: over random columns of
// random names and fields, every name fits at the size chosen, and at no
// larger size on that grid do all of them.
TEST(FitColumns, AColumnTakesTheLargestTypeAtWhichEveryNameFits)
{
    QFont designed(QStringLiteral("Liberation Sans"));
    designed.setPointSizeF(8.25);
    constexpr double kSmallest = 5.0;
    std::mt19937 dice(52);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); };
    auto word = [&](int letters) {
        QString w(1, QChar(u'A' + pick(0, 25)));
        for (int i = 1; i < letters; ++i)
            w += QChar(u"abcdefghijklmnopqrstuvwxyzäöüß"[pick(0, 29)]);
        return w;
    };
    // Whether every name of the column shows whole or shortened (not cut) at `points`.
    auto allFit = [&](const QVector<ShownName>& names, const QVector<int>& widths, double points) {
        QFont f = designed;
        f.setPointSizeF(points);
        const QFontMetrics fm(f);
        for (int i = 0; i < names.size(); ++i) {
            NameFit fit;
            fitName(names[i], fm, widths[i], &fit);
            if (fit == NameFit::Cut)
                return false;
        }
        return true;
    };
    QStringList faults;
    for (int column = 0; column < 400; ++column) {
        QVector<ShownName> names(pick(1, 8));
        QVector<int> widths;
        for (ShownName& n : names) {
            n.prefix = pick(0, 1) ? QStringLiteral("(%1) ").arg(pick(1, 64)) : QString();
            n.surname = word(pick(3, 16));
            n.given = word(pick(2, 9)) + (pick(0, 3) == 0 ? QLatin1Char(' ') + word(pick(3, 8)) : QString());
            widths << pick(40, 140);
        }
        QVector<ColumnName> column_;
        for (int i = 0; i < names.size(); ++i)
            column_.append({&names[i], {}, widths[i]});
        const double chosen = columnPoints(column_, designed, kSmallest);
        if (chosen > kSmallest && !allFit(names, widths, chosen))
            faults << QStringLiteral("column %1: not every name fits at %2 pt").arg(column).arg(chosen);
        for (double larger = designed.pointSizeF(); larger > chosen + 0.01; larger -= 0.25)
            if (allFit(names, widths, larger)) {
                faults << QStringLiteral("column %1: %2 pt chosen, yet every name fits at %3 pt")
                              .arg(column).arg(chosen).arg(larger);
                break;
            }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
