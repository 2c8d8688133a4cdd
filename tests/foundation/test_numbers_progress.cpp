/*
 * Checks how numbers, amounts of money, times and progress are read from text and written as text.
 * The parse and format calls take no locale; they follow one set for the whole process, so a test
 * sets it through a guard before it calls them. The currency mark in state() is shared in the same
 * way, and a test that needs one sets its own. The progress checks depend on neither.
 */
#include "foundation/numbers.h"
#include "foundation/progress.h"
#include "foundation/shared_state.h"

#include <gtest/gtest.h>

using namespace kordavin;

namespace {
// Holds a user locale for one scope. The destructor sets no locale rather than the earlier one, so
// guards must not be nested: the end of the inner one would also undo the outer one.
struct LocaleGuard {
    explicit LocaleGuard(QLocale l) { setUserLocale(l); }
    ~LocaleGuard() { setUserLocale(std::nullopt); }
};
}  // namespace

TEST(Numbers, DecimalsFollowTheUserFormat)
{
    struct Case { QLocale::Language lang; QLocale::Territory land; const char* text; std::optional<double> value; };
    // "2.500" is 2.5 in the British format because the point is the decimal sign there, however
    // many digits follow. Exponents, "nan" and "inf" are refused, though C++ number parsers
    // commonly take them.
    const Case cases[] = {
        {QLocale::German, QLocale::Germany, "2,50", 2.5},
        {QLocale::German, QLocale::Germany, " 0,5 ", 0.5},
        {QLocale::German, QLocale::Germany, "x5,5", std::nullopt},
        {QLocale::German, QLocale::Germany, "nan", std::nullopt},
        {QLocale::German, QLocale::Germany, "1e3", std::nullopt},
        {QLocale::English, QLocale::UnitedKingdom, "2.500", 2.5},
        {QLocale::English, QLocale::UnitedKingdom, "2.50", 2.5},
        {QLocale::English, QLocale::UnitedKingdom, "inf", std::nullopt},
        {QLocale::English, QLocale::UnitedKingdom, "", std::nullopt},
    };
    for (const auto& c : cases) {
        LocaleGuard g(QLocale(c.lang, c.land));
        EXPECT_EQ(parseDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(Numbers, WholeNumbersAndRanges)
{
    EXPECT_EQ(parseWholeNumber("007", 0, 99), 7);
    EXPECT_EQ(parseWholeNumber("q3", 0, 99), std::nullopt);
    EXPECT_EQ(parseWholeNumber("1,5", 0, 99), std::nullopt);
    EXPECT_EQ(parseWholeNumber("100", 0, 99), std::nullopt);
    EXPECT_EQ(parseWholeNumber("-1", 0, 99), std::nullopt);
    // Above 2147483647, the largest 32-bit int, so limits and result must be 64 bits wide.
    EXPECT_EQ(parseWholeNumber("3000000000", 0, 4000000000LL), 3000000000LL);
}

TEST(Numbers, MoneyAndClock)
{
    LocaleGuard g(QLocale(QLocale::German, QLocale::Germany));
    state().CurrencyMark = QStringLiteral("€");
    EXPECT_EQ(formatMoney(3.5), QStringLiteral("3,50 €"));
    state().CurrencyMark.clear();
    // With no mark the space before it goes too.
    EXPECT_EQ(formatMoney(7), QStringLiteral("7,00"));
    EXPECT_EQ(formatClockMinutes(23 * 60 + 50), QStringLiteral("23:50"));
    EXPECT_EQ(formatClockMinutes(24 * 60 + 20), QStringLiteral("00:20"));
    // Ten minutes before midnight: -10 + 1440 = 1430, which is 23:50. The % of C++ alone would
    // leave -10.
    EXPECT_EQ(formatClockMinutes(-10), QStringLiteral("23:50"));
    // 90061 seconds less one day of 86400 leave 3661, which is 1:01:01.
    EXPECT_EQ(formatDurationSeconds(25 * 3600 + 61), QStringLiteral("01:01:01"));
}

// Amounts shown in lists follow the regional format with its digit
// grouping; what an entry box shows has no group separators.
TEST(Numbers, AmountsAreGroupedAsTheRegionalFormatSays)
{
    struct Case {
        QLocale locale;
        double value;
        const char* amount;
    };
    const QLocale de(QLocale::German, QLocale::Germany), en(QLocale::English, QLocale::UnitedKingdom);
    // 999.999 gains its separator only through rounding, so grouping has to follow the rounded
    // value.
    const Case cases[] = {
        {de, 1234.5, "1.234,50"},       {de, 1234567.891, "1.234.567,89"}, {de, -1234.5, "-1.234,50"},
        {de, 999.999, "1.000,00"},      {de, 0.5, "0,50"},                 {en, 1234.5, "1,234.50"},
        {en, 1234567.891, "1,234,567.89"}, {en, 12.3, "12.30"},
    };
    state().CurrencyMark = QStringLiteral("€");
    for (const Case& c : cases) {
        LocaleGuard g(c.locale);
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(formatAmount(c.value), QString::fromUtf8(c.amount));
        EXPECT_EQ(formatMoney(c.value), QString::fromUtf8(c.amount) + QStringLiteral(" €"));
        const std::optional<double> back = parseDecimal(formatAmount(c.value));
        ASSERT_TRUE(back.has_value());
        // Two decimals shift a value by at most half a hundredth.
        EXPECT_NEAR(*back, c.value, 0.005);
        EXPECT_FALSE(formatDecimal(c.value).contains(c.locale.groupSeparator()));
    }
    state().CurrencyMark.clear();
}

// A planned start stored past midnight shows as the time of day.
TEST(Numbers, StoredClockTimesShowWithinTheDay)
{
    // Hours wrap at 24 and seconds are cut, not rounded: 23:59:59 stays 23:59. Text that is no
    // time comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"09:05:00", "09:05"}, {"23:59:59", "23:59"}, {"24:10:00", "00:10"}, {"25:45:00", "01:45"},
        {"48:00:00", "00:00"}, {"7:30", "07:30"},     {"", ""},              {"abc", "abc"},
    };
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(formatClockText(QString::fromLatin1(stored)), QString::fromLatin1(shown)) << stored;
}

TEST(Progress, PercentIsClampedAndRounded)
{
    EXPECT_EQ(progressPercent(0, 1, 11), 9);    // clamped to start 1
    // The share is 5/11, not the steps since the start, (5 - 1)/(11 - 1) = 40.
    EXPECT_EQ(progressPercent(5, 1, 11), 45);   // 45.45 -> 45
    EXPECT_EQ(progressPercent(11, 1, 11), 100);
    EXPECT_EQ(progressPercent(50, 1, 11), 100);
    // An end of 0 counts as done, with no division by it.
    EXPECT_EQ(progressPercent(3, 1, 0), 100);
    EXPECT_EQ(progressPercent(1, 1, 8), 13);    // 12.5 -> 13
}

TEST(Progress, BoxKeepsWhatWasShown)
{
    ProgressBox box;
    ShowProgress(&box, 5, 1, 11, true);
    EXPECT_EQ(box.percent(), 45);
    EXPECT_TRUE(box.showsText());
    ShowProgress(nullptr, 1, 1, 2, true);  // no box: nothing happens
    box.clear();
    EXPECT_EQ(box.percent(), 0);
}
