#include "fitcolumns.h"

#include "flexgrid.h"

#include <QFontMetrics>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace kordavin {

void FitColumnsToText(FlexGrid* grid, const QVector<int>& columns, int maxTwips)
{
    if (!grid)
        return;
    constexpr int kPaddingPx = 8;  // the cell's margins on both sides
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
        const int need = qMin(pxToTwips(widest + kPaddingPx), maxTwips);
        if (need > grid->ColWidth(c))
            grid->setColWidth(c, need);
    }
}

QString fitName(const QString& name, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(name) <= width)
        return name;
    QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 1; i < words.size(); ++i)
        if (words[i].size() > 2 && words[i].front().isLetter())
            words[i] = words[i].left(1) + QLatin1Char('.');
    const QString shortened = words.join(QLatin1Char(' '));
    if (fm.horizontalAdvance(shortened) <= width)
        return shortened;
    return fm.elidedText(shortened, Qt::ElideRight, width);
}

QString ShownName::text() const
{
    return prefix + (surname + QLatin1Char(' ') + given).trimmed() + suffix;
}

namespace {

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

}  // namespace

QString fitName(const ShownName& name, const QFontMetrics& fm, int width)
{
    const QString whole = name.text();
    if (fm.horizontalAdvance(whole) <= width)
        return whole;
    if (name.isEmpty())
        return fitName(whole, fm, width);
    const QString surname = name.surname.simplified();
    const QStringList given = name.given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= width; };
    const auto with = [&](const QString& first, const QString& suffix) {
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
                return shown;
        }
        if (given.size() > 1 && fits(with(shortGiven(given.mid(0, 1), 1), suffix)))
            return with(shortGiven(given.mid(0, 1), 1), suffix);
    }
    for (const QString& suffix : suffixes)
        if (fits(with(QString(), suffix)))
            return with(QString(), suffix);
    const int room = std::max(0, width - fm.horizontalAdvance(name.prefix));
    return name.prefix + fm.elidedText(surname, Qt::ElideRight, room);
}

QVector<int> nameShares(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm, int width)
{
    const int n = int(names.size());
    QVector<int> shares(n, -1);
    int room = width - std::max(0, n - 1) * fm.horizontalAdvance(separator);
    QVector<int> whole(n);
    for (int i = 0; i < n; ++i)
        whole[i] = fm.horizontalAdvance(names[i].text());
    int open = n;
    // Names that fit whole in an even share of what is left take their own
    // width; what they leave goes to the others. When none does, the others
    // share it evenly.
    while (open > 0) {
        const int share = std::max(0, room) / open;
        bool fixed = false;
        for (int i = 0; i < n; ++i) {
            if (shares[i] < 0 && whole[i] <= share) {
                shares[i] = whole[i];
                room -= whole[i];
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

QString namesText(const QVector<ShownName>& names, const QString& separator)
{
    QStringList texts;
    for (const ShownName& n : names)
        texts << n.text();
    return texts.join(separator);
}

QString fitNames(const QVector<ShownName>& names, const QString& separator, const QFontMetrics& fm, int width)
{
    const QVector<int> shares = nameShares(names, separator, fm, width);
    QStringList shown;
    for (int i = 0; i < names.size(); ++i)
        shown << fitName(names[i], fm, shares[i]);
    return shown.join(separator);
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
