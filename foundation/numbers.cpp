/*
 * Turns typed text into numbers and numbers into shown text. Decimals and amounts go through
 * userLocale(), which is the fixed format if one was set and the system's otherwise; whole numbers
 * and clock times do not depend on it. The parsers return nothing for unusable input rather than
 * 0, so callers can tell the two apart.
 */
#include "numbers.h"

#include "shared_state.h"

#include <QRegularExpression>

#include <cmath>

namespace kordavin {

namespace {
std::optional<QLocale>& localeOverride()
{
    static std::optional<QLocale> l;
    return l;
}
}  // namespace

QLocale userLocale()
{
    return localeOverride().value_or(QLocale::system());
}

void setUserLocale(const std::optional<QLocale>& locale)
{
    localeOverride() = locale;
}

// " -12 " is trimmed to "-12", and the digit check starts behind the sign. A sign alone, or a
// blank or group separator inside the number, gives nothing.
std::optional<qint64> parseWholeNumber(const QString& text, qint64 lo, qint64 hi)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        i = 1;
    if (i >= t.size())
        return std::nullopt;
    // isDigit() also accepts digits of other scripts, hence the extra limit to ASCII.
    for (int k = i; k < t.size(); ++k)
        if (!t[k].isDigit() || t[k].unicode() > 127)
            return std::nullopt;
    bool ok = false;
    // A number too large for 64 bits fails here, before the range is compared.
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<double> parseDecimal(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits, signs and the separators of the format may appear; this
    // keeps "nan", "inf" and exponents out.
    const QLocale loc = userLocale();
    const QString dec = loc.decimalPoint();
    const QString grp = loc.groupSeparator();
    for (QChar c : t) {
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == QLatin1Char('+') || c == QLatin1Char('-'))
            continue;
        if (QString(c) == dec || QString(c) == grp)
            continue;
        return std::nullopt;
    }
    bool ok = false;
    // The loop above checks characters only; whether they form a number is decided here. In the
    // German format "1.234,50" gives 1234.5, while "1e5" was already refused at the "e".
    const double v = loc.toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString formatDecimal(double value, int decimals)
{
    QLocale loc = userLocale();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(value, 'f', decimals);
}

QString formatAmount(double value, int decimals)
{
    return userLocale().toString(value, 'f', decimals);
}

QString formatMoney(double value)
{
    const QString mark = state().CurrencyMark;
    const QString number = formatAmount(value, 2);
    return mark.isEmpty() ? number : number + QLatin1Char(' ') + mark;
}

QString formatClockMinutes(qint64 minutes)
{
    // The remainder keeps the sign of `minutes`: -10 stays -10, and adding 1440 gives 1430, shown
    // as "23:50".
    qint64 m = minutes % (24 * 60);
    if (m < 0)
        m += 24 * 60;
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Seconds are matched but dropped. "24:10:00" becomes 24 * 60 + 10 = 1450 minutes and shows as
// "00:10"; "12:75" has no valid minutes and is shown as it stands.
QString formatClockText(const QString& stored)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,3}):(\\d{2})(?::\\d{2})?\\s*$"));
    const QRegularExpressionMatch m = re.match(stored);
    if (!m.hasMatch() || m.captured(2).toInt() > 59)
        return stored.left(5);
    return formatClockMinutes(m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong());
}

// 3725 seconds give "01:02:05"; 90000 seconds, 25 hours, wrap to "01:00:00".
QString formatDurationSeconds(qint64 seconds)
{
    qint64 s = seconds % (24 * 3600);
    if (s < 0)
        s += 24 * 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace kordavin
