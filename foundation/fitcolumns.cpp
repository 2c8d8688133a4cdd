#include "fitcolumns.h"

#include "flexgrid.h"

#include <QFontMetrics>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kordavin {

void FitColumnsToText(FlexGrid* grid, const QVector<int>& columns, int maxTwips)
{
    if (!grid)
        return;
    QHash<QString, QFontMetrics> metrics;  // by font, a few at most
    for (int c : columns) {
        if (c < 0 || c >= grid->Cols() || grid->isColumnHidden(c))
            continue;
        int widest = 0;
        for (int r = 0; r < grid->Rows(); ++r) {
            const QString text = grid->TextMatrix(r, c);
            if (text.isEmpty())
                continue;
            const QFont f = grid->CellFont(r, c);
            const QString key = f.key();
            auto it = metrics.find(key);
            if (it == metrics.end())
                it = metrics.insert(key, QFontMetrics(f));
            widest = qMax(widest, it->horizontalAdvance(text.trimmed()));
        }
        const int need = qMin(pxToTwips(widest + kCellPaddingPx), maxTwips);
        if (need > grid->ColWidth(c))
            grid->setColWidth(c, need);
    }
}

namespace {

// A text of no known parts with its words after the first as initials
// ("Hoffmann S."), where they are words of more than two letters.
QString initialled(const QString& text)
{
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 1; i < words.size(); ++i)
        if (words[i].size() > 2 && words[i].front().isLetter())
            words[i] = words[i].left(1) + QLatin1Char('.');
    return words.join(QLatin1Char(' '));
}

// What a field shows of a name and how far the name gave way for it.
struct Fitted {
    QString text;
    NameFit fit;
};

QString told(const Fitted& f, NameFit* fit)
{
    if (fit)
        *fit = f.fit;
    return f.text;
}

Fitted fitText(const QString& name, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(name) <= width)
        return {name, NameFit::Whole};
    const QString shortened = initialled(name);
    if (fm.horizontalAdvance(shortened) <= width)
        return {shortened, NameFit::Shortened};
    return {fm.elidedText(shortened, Qt::ElideRight, width), NameFit::Cut};
}

// The first names shortened: the first to `letters` letters and a point
// (whole when it has no more), every further one to its initial.
QString shortGiven(const QStringList& words, int letters)
{
    QStringList out;
    for (int i = 0; i < words.size(); ++i) {
        const int keep = i == 0 ? letters : 1;
        out << (words[i].size() <= keep ? words[i] : words[i].left(keep) + QLatin1Char('.'));
    }
    return out.join(QLatin1Char(' '));
}

Fitted fitParts(const ShownName& name, const QFontMetrics& fm, int width)
{
    const QString whole = name.text();
    if (fm.horizontalAdvance(whole) <= width)
        return {whole, NameFit::Whole};
    if (name.isEmpty())
        return fitText(whole, fm, width);
    const QString surname = name.surname.simplified();
    const QStringList given = name.given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= width; };
    const auto with = [&](const QString& first, const QString& suffix) {
        if (name.givenFirst)
            return name.prefix + (first.isEmpty() ? QString() : first + QLatin1Char(' ')) + surname + suffix;
        return name.prefix + surname + (first.isEmpty() ? QString() : QLatin1Char(' ') + first) + suffix;
    };
    // The first of the first names as long as it may be and fits, down to its
    // initial, then that initial alone; with what follows the name, then
    // without it: a first name tells more than a team.
    QStringList suffixes{name.suffix};
    if (!name.suffix.isEmpty())
        suffixes << QString();
    for (const QString& suffix : suffixes) {
        if (given.isEmpty())
            break;
        for (int letters = std::clamp(name.givenLetters, 1, int(given.front().size())); letters >= 1; --letters) {
            const QString shown = with(shortGiven(given, letters), suffix);
            if (fits(shown))
                return {shown, NameFit::Shortened};
        }
        if (given.size() > 1 && fits(with(shortGiven(given.mid(0, 1), 1), suffix)))
            return {with(shortGiven(given.mid(0, 1), 1), suffix), NameFit::Shortened};
    }
    // A name without first names is only shortened by the team it drops.
    if (given.isEmpty())
        for (const QString& suffix : suffixes)
            if (fits(with(QString(), suffix)))
                return {with(QString(), suffix), NameFit::Shortened};
    // Without its first names a player's name is cut, and says so: its
    // surname whole, then "…" ("von der Heide…").
    const QString ellipsis(QChar(0x2026));
    if (!given.isEmpty() && fits(name.prefix + surname + ellipsis))
        return {name.prefix + surname + ellipsis, NameFit::Cut};
    // Only a surname that does not fit with it is cut, its end elided: the
    // first names after it make sure that the text shown ends in "…".
    const int room = std::max(0, width - fm.horizontalAdvance(name.prefix));
    const QString rest = given.isEmpty() ? QString() : QLatin1Char(' ') + given.front();
    return {name.prefix + fm.elidedText(surname + rest, Qt::ElideRight, room), NameFit::Cut};
}

}  // namespace

QString fitName(const QString& name, const QFontMetrics& fm, int width, NameFit* fit)
{
    return told(fitText(name, fm, width), fit);
}

QString fitName(const ShownName& name, const QFontMetrics& fm, int width, NameFit* fit)
{
    return told(fitParts(name, fm, width), fit);
}

QString ShownName::text() const
{
    return prefix + (givenFirst ? given + QLatin1Char(' ') + surname : surname + QLatin1Char(' ') + given).trimmed() +
           suffix;
}

namespace {

// The narrowest text the name rule shows of a name before it cuts it: the
// surname with the initial of the first of its first names, nothing after
// it; a text of no known parts with its words after the first as initials.
QString narrowest(const ColumnName& n)
{
    if (!n.name || n.name->isEmpty())
        return initialled(n.text);
    return narrowestForm(*n.name);
}

}  // namespace

QString narrowestForm(const ShownName& name)
{
    if (name.isEmpty())
        return initialled(name.text());
    const QStringList given = name.given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString initial = given.isEmpty() ? QString() : shortGiven(given.mid(0, 1), 1);
    if (name.givenFirst)
        return name.prefix + (initial.isEmpty() ? QString() : initial + QLatin1Char(' ')) + name.surname.simplified();
    return name.prefix + name.surname.simplified() + (initial.isEmpty() ? QString() : QLatin1Char(' ') + initial);
}

double columnPoints(const QVector<ColumnName>& names, const QFont& font, double smallest)
{
    const double designed = font.pointSizeF();
    // The names that do not show whole in the designed type, each with its
    // narrowest form and its field's width.
    struct Tight {
        QString whole, narrow;
        int width;
    };
    QVector<Tight> tight;
    const QFontMetrics fm(font);
    for (const ColumnName& n : names) {
        const QString text = n.name ? n.name->text() : n.text;
        if (fm.horizontalAdvance(text) > n.width)
            tight.append({text, narrowest(n), n.width});
    }
    // Text widths do not follow the type's size exactly (each size has its
    // own rounding), so no size is skipped: the search goes down from the
    // designed size, quarter point by quarter point, and the first size at
    // which every name fits is the largest.
    QFont f = font;
    for (double points = designed;; points = std::max(smallest, points - 0.25)) {
        f.setPointSizeF(points);
        const QFontMetrics at(f);
        bool fits = true;
        for (qsizetype i = 0; fits && i < tight.size(); ++i)
            fits = at.horizontalAdvance(tight[i].whole) <= tight[i].width
                   || at.horizontalAdvance(tight[i].narrow) <= tight[i].width;
        if (fits || points <= smallest)
            return points;
    }
}

namespace {
// The first size of at least `points` that whole pixels of `dpi` give.
double wholePixelPoints(double points, double dpi) { return std::ceil(points * dpi / 72.0 - 1e-9) * 72.0 / dpi; }
}  // namespace

double readablePointsAt(double dpi) { return wholePixelPoints(kReadablePoints, dpi); }

double printedPointsAt(double dpi) { return wholePixelPoints(kLeastPrintedPoints, dpi); }

QVector<int> evenShares(const QVector<int>& claims, int room)
{
    const int n = int(claims.size());
    QVector<int> shares(n, -1);
    int open = n;
    // Claims that fit in an even share of what is left are met; what they
    // leave goes to the others. When none fits, the others share it evenly.
    while (open > 0) {
        const int share = std::max(0, room) / open;
        bool fixed = false;
        for (int i = 0; i < n; ++i) {
            if (shares[i] < 0 && claims[i] <= share) {
                shares[i] = claims[i];
                room -= claims[i];
                --open;
                fixed = true;
            }
        }
        if (!fixed) {
            for (int i = 0; i < n; ++i)
                if (shares[i] < 0)
                    shares[i] = share;
            break;
        }
    }
    return shares;
}

QVector<int> nameShares(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm, int width)
{
    QVector<int> whole;
    for (const ShownName& n : names)
        whole << fm.horizontalAdvance(n.text());
    if (separator.contains(QLatin1Char('\n')))
        return QVector<int>(names.size(), width);
    return evenShares(whole, width - std::max<int>(0, int(names.size()) - 1) * fm.horizontalAdvance(separator));
}

QString namesText(const QVector<ShownName>& names, const QString& separator)
{
    QStringList texts;
    for (const ShownName& n : names)
        texts << n.text();
    return texts.join(separator);
}

QString fitNames(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm, int width,
                 NameFit* fit)
{
    const QVector<int> shares = nameShares(names, separator, fm, width);
    QStringList shown;
    NameFit most = NameFit::Whole;
    for (int i = 0; i < names.size(); ++i) {
        NameFit one = NameFit::Whole;
        shown << fitName(names[i], fm, shares[i], &one);
        most = std::max(most, one);
    }
    if (fit)
        *fit = most;
    return shown.join(separator);
}

QStringList fitNameLines(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm,
                         int width, NameFit* fit)
{
    if (names.size() > 1 && !separator.contains(QLatin1Char('\n')))
        return {fitNames(names, separator, fm, width, fit)};
    NameFit most = NameFit::Whole;
    // What the separator puts at the start of the next line.
    const QString indent = separator.section(QLatin1Char('\n'), -1);
    QStringList lines;
    for (int i = 0; i < names.size(); ++i) {
        const ShownName& n = names[i];
        const QString lead = i > 0 ? indent : QString();
        const int room = width - fm.horizontalAdvance(lead);
        const QString whole = n.text();
        // The name's two halves in the order it is written.
        const QString surname = n.surname.simplified(), given = n.given.simplified();
        const QString first = n.prefix + (n.givenFirst ? given : surname);
        const QString under = ((n.givenFirst ? surname : given) + n.suffix).trimmed();
        NameFit one = NameFit::Whole;
        if (fm.horizontalAdvance(whole) <= room || n.isEmpty() || under.isEmpty())
            lines << lead + fitName(n, fm, room, &one);
        else if (fm.horizontalAdvance(first) <= room && fm.horizontalAdvance(under) <= room)
            // The first names under the surname (or over it).
            lines << lead + first << lead + under;
        else
            lines << lead + fitName(n, fm, room, &one);
        most = std::max(most, one);
    }
    if (fit)
        *fit = most;
    return lines;
}

void tellNamesApart(const QVector<NameField>& fields)
{
    // Each round lengthens the first names of the fields that still share
    // their text with another player's (the prefix aside: "(29) Roth J." and
    // "(61) Roth J." are two players as well); it ends when no text changes.
    for (int round = 0; round < 64; ++round) {
        QHash<QString, QVector<int>> byShown;
        QVector<QString> shown(fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const NameField& f = fields[i];
            if (!f.name || f.name->isEmpty())
                continue;
            shown[i] = fitName(*f.name, f.fm, f.width);
            byShown[shown[i].mid(f.name->prefix.size())].append(i);
        }
        bool changed = false;
        for (const QVector<int>& same : std::as_const(byShown)) {
            QSet<QString> names;
            for (int i : same)
                names.insert(fields[i].name->text().mid(fields[i].name->prefix.size()));
            if (names.size() < 2)
                continue;
            for (int i : same) {
                ShownName& n = *fields[i].name;
                const int first = int(n.given.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).size());
                if (n.givenLetters >= first)
                    continue;
                ++n.givenLetters;
                changed = changed || fitName(n, fields[i].fm, fields[i].width) != shown[i];
            }
        }
        if (!changed)
            return;
    }
}

}  // namespace kordavin
