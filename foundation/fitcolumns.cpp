#include "fitcolumns.h"

#include "flexgrid.h"

#include <QFontMetrics>
#include <QHash>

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

}  // namespace kordavin
