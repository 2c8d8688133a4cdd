// Numbers, amounts and clock times as the user types and reads them: in the
// regional format of the machine (a German machine reads "2,50", an English
// one "2.50"). Every window goes through these functions, so tests pin the
// format once with setUserLocale().
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace kordavin {

// The regional format used for numbers and amounts. Defaults to the
// machine's; tests set a fixed one (an empty optional restores the default).
QLocale userLocale();
void setUserLocale(const std::optional<QLocale>& locale);

// A whole number as typed: blanks around it are ignored, leading zeros are
// fine ("007" is 7); nothing when the text is no whole number or lies
// outside [lo, hi].
std::optional<qint64> parseWholeNumber(const QString& text, qint64 lo, qint64 hi);

// A decimal number (an amount) as typed in the user's format. Group
// separators are accepted where the format puts them; "nan", "inf" and
// anything else that is no finite number give nothing.
std::optional<double> parseDecimal(const QString& text);

// A number with `decimals` decimals in the user's format, without group
// separators ("1234,50" on a German machine): what an entry box shows.
QString formatDecimal(double value, int decimals = 2);

// An amount as lists and printouts show it: `decimals` decimals, with the
// digit grouping, separators and signs of the user's format ("1.234,50" on a
// German machine, "1,234.50" on an English one).
QString formatAmount(double value, int decimals = 2);

// An amount of money: formatAmount with two decimals, a blank and the
// currency mark of the settings ("1.234,50 €"). With an empty mark, the number.
QString formatMoney(double value);

// A planned time of day from minutes after midnight: "hh:mm", wrapping at
// 24 hours (1450 minutes is "00:10"); negative values wrap backwards.
QString formatClockMinutes(qint64 minutes);

// A stored clock time ("hh:mm:ss" or "hh:mm") shown as "hh:mm", wrapping
// at 24 hours: a planned start stored as "24:10:00" (after midnight) is
// "00:10". A text that is no time shows its first five characters.
QString formatClockText(const QString& stored);

// A duration in seconds as "hh:mm:ss", wrapping at 24 hours.
QString formatDurationSeconds(qint64 seconds);

}  // namespace kordavin
