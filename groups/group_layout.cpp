/*
 * Fits a page of group blocks (title, grids, notes) to a given pixel area and then moves the real
 * widgets there. Choosing is pure trial: the texts are measured for one type size, a candidate
 * arrangement is placed as rectangles, and its total size is compared with the area, so many ways
 * can be tried without touching a grid's columns or place. The measurements are kept per type size
 * and shared by the trials and the final step. The caller first asks for a fit and then hands it
 * to apply, which repeats the same placing with the fit's arrangement, type and name cap, so the
 * widgets land where the trial put them.
 */
#include "groups/group_layout.h"

#include "foundation/fitcolumns.h"
#include "foundation/fitgrid.h"
#include "foundation/twips.h"
#include "knockout/ko_layout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kordavin::groups {

namespace {

// Pixels of a text on one line of a label, with a little room for the
// overhang of its last letter.
int labelWidth(const QFontMetrics& fm, const QString& text)
{
    // The advance can be smaller than the inked width when a letter leans over its end, so the
    // larger of the two counts.
    return std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width()) + 4;
}

// The cell padding is added in pixels before converting; apply takes the same padding off the
// column again when it tells how much room a name has.
int textTwips(int px) { return pxToTwips(px + kCellPaddingPx); }

}  // namespace

// The widgets are held by pointer and belong to the window. Measurements taken later are kept for
// the life of the object, so after a change of cell, title or note texts a new layout is needed.
GroupPageLayout::GroupPageLayout(const GroupPageDesign& design, const QVector<GroupBlock>& blocks)
    : design_(design), blocks_(blocks)
{
}

// Lists the candidates in order of preference, which matters because choose keeps the earlier of
// two equal ways on a screen. With 5 groups and one grid kind the counts that pass are 5, 3, 2 and
// 1; 4 to a row is left out because its last row would hold a single group, unless the design
// itself asks for 4.
QVector<GroupArrangement> GroupPageLayout::arrangements() const
{
    const int n = int(blocks_.size());
    const bool severalGrids = design_.columnTwips.size() > 1;
    // The inner max keeps the clamp's bounds in order when there are no groups. A design that asks
    // for grids side by side falls back to stacked when there is one grid kind, as both would look
    // the same.
    QVector<GroupArrangement> out{{std::clamp(design_.arrangement.perRow, 1, std::max(1, n)),
                                   design_.arrangement.sideBySide && severalGrids}};
    // The designed side setting is tried before its opposite. Both values are copied into the list
    // before the loop starts, so appending to the vector cannot disturb them.
    for (bool side : {out.front().sideBySide, !out.front().sideBySide}) {
        if (side && !severalGrids)
            continue;
        for (int c = n; c >= 1; --c) {
            // No row shorter than the others by more than one group, but
            // the last may be.
            const int last = n - ((n + c - 1) / c - 1) * c;
            const GroupArrangement a{c, side};
            if ((c == n || last >= c - 1) && !out.contains(a))
                out.append(a);
        }
    }
    return out;
}

int GroupPageLayout::gap(const Measured& m, int twips) const
{
    // Gaps shrink and grow with the type, and each is rounded to whole pixels by itself.
    return int(std::lround(twips * m.factor / kTwipsPerPixel));
}

// Measures everything that depends on the type size but not on the arrangement or the cap. The
// returned reference stays valid while further sizes are measured, because a std::map does not
// move its entries; choose relies on that.
const GroupPageLayout::Measured& GroupPageLayout::measured(double points) const
{
    // Sizes that round to the same quarter point share one entry, measured at whichever was asked
    // for first: 9.0 and 9.1 both give key 36.
    const int key = int(std::lround(points * 4));
    if (const auto it = measured_.find(key); it != measured_.end())
        return it->second;
    Measured m;
    // A font set in pixels reports a point size of -1; 9 points then stands as the designed size,
    // so the factor stays positive.
    const double designed = design_.gridFont.pointSizeF() > 0 ? design_.gridFont.pointSizeF() : 9.0;
    m.factor = points / designed;
    m.grid = design_.gridFont;
    m.grid.setPointSizeF(points);
    // Titles and notes follow the grids' type, never below the readable
    // minimum (a designed size below it stays as designed).
    knockout::LayoutScale scale;
    scale.fx = scale.fy = scale.type = m.factor;
    m.title = design_.titleFont;
    m.title.setPointSizeF(scale.points(design_.titleFont.pointSizeF()));
    m.note = design_.noteFont;
    m.note.setPointSizeF(scale.points(design_.noteFont.pointSizeF()));
    if (design_.measure) {
        // The label is borrowed for the measurement: it takes the grid type for one call and gets
        // its own font back.
        const QFont kept = design_.measure->font();
        design_.measure->setFont(m.grid);
        m.rowPx = twipsToPx(Module1::FittedRowHeight(design_.measure));
        design_.measure->setFont(kept);
    } else {
        m.rowPx = QFontMetrics(m.grid).height() + 4;
    }

    // Headers are measured in bold and data cells in the plain face, hence two sets of metrics.
    const QFontMetrics plain(m.grid);
    QFont boldFont = m.grid;
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    for (int k = 0; k < design_.columnTwips.size(); ++k) {
        const QVector<int>& widths = design_.columnTwips[k];
        QVector<Column> cols(widths.size());
        for (int c = 0; c < widths.size(); ++c) {
            Column& col = cols[c];
            col.design = widths[c];
            col.name = design_.nameColumns.value(k).contains(c);
            // A hidden column keeps zero needs, so it adds nothing to the caps below.
            if (col.design <= 0 || blocks_.isEmpty())
                continue;
            // The header is read from the first group alone, which relies on every group having
            // the same headers.
            const QString header = blocks_.front().grids.value(k) ? blocks_.front().grids[k]->TextMatrix(0, c) : QString();
            col.need = header.isEmpty() ? 0 : textTwips(bold.horizontalAdvance(header));
            // A player stands in many rows of his group: each text is
            // measured once.
            QSet<QString> measuredTexts;
            for (const GroupBlock& b : blocks_) {
                FlexGrid* g = b.grids.value(k);
                // A group without this grid kind skips the loop; row 0 is the header, so the data
                // starts at row 1.
                for (int r = 1; g && r <= g->dataRows(); ++r) {
                    const QString text = g->TextMatrix(r, c).trimmed();
                    if (text.isEmpty() || measuredTexts.contains(text))
                        continue;
                    measuredTexts.insert(text);
                    if (!col.name) {
                        col.need = std::max(col.need, textTwips(plain.horizontalAdvance(text)));
                        continue;
                    }
                    // A cell that carries no name object cannot be shortened, so its text counts
                    // as both its whole and its narrowest form.
                    const ShownName* n = g->cellName(r, c);
                    col.whole = std::max(col.whole, textTwips(plain.horizontalAdvance(n ? n->text() : text)));
                    col.narrow = std::max(col.narrow, textTwips(plain.horizontalAdvance(n ? narrowestForm(*n) : text)));
                }
            }
            if (col.name) {
                // The caps span all name columns of all grid kinds, since one cap is applied to
                // the whole page. At capWhole no name is shortened, at capNarrow each still has
                // its narrowest form, and from capAll on the cap limits no column at all.
                m.capWhole = std::max(m.capWhole, col.whole);
                m.capNarrow = std::max(m.capNarrow, col.narrow);
                m.capAll = std::max({m.capAll, col.whole, int(std::lround(col.design * m.factor))});
            }
        }
        m.columns.append(cols);
    }
    const QFontMetrics titles(m.title);
    const QFontMetrics notes(m.note);
    const int least = int(std::lround(design_.titleTwips * m.factor / kTwipsPerPixel));
    for (const GroupBlock& b : blocks_) {
        m.titles.append(b.title ? QSize(labelWidth(titles, b.title->text()), std::max(titles.height(), least)) : QSize());
        // Hidden notes take no room, so a group whose notes are all hidden ends at its last grid.
        QSize lines(0, 0);  // the lines shown, their widest and all together
        for (const QLabel* note : b.notes)
            if (note && !note->isHidden())
                lines = QSize(std::max(lines.width(), labelWidth(notes, note->text())), lines.height() + notes.height());
        m.notes.append(lines);
    }
    return measured_.emplace(key, m).first->second;
}

// A fixed column takes the larger of its scaled design and its widest text. A name column is held
// down by the cap but never below its header: with header 600, widest name 2000 and scaled design
// 1250, a cap of 1500 gives 1500, no cap gives 2000, and a cap of 400 gives 600.
int GroupPageLayout::columnTwips(const Column& c, const Measured& m, int cap) const
{
    if (c.design <= 0)
        return 0;
    const int designed = int(std::lround(c.design * m.factor));
    if (!c.name)
        return std::max(designed, c.need);
    return std::max(c.need, std::min(std::max(c.whole, designed), cap));
}

// Works in two steps: each group is laid out around its own origin, then moved to its column and
// row once the widest group of each column and the tallest of each row are known. The cap affects
// widths only, never heights, and choose and widestCap build on that.
GroupPageLayout::Placed GroupPageLayout::place(const GroupArrangement& a, const Measured& m, int cap) const
{
    Placed p;
    const int n = int(blocks_.size());
    if (n == 0)
        return p;
    const int kinds = int(design_.columnTwips.size());
    const int perRow = std::clamp(a.perRow, 1, n);
    const bool side = a.sideBySide && kinds > 1;
    // Every group's grids of one kind are as wide as each other: their
    // columns line up from group to group.
    QVector<int> widths(kinds);
    // The frame width comes from the first group's grid. Each column is turned into pixels on its
    // own, so the sum includes every column's rounding.
    for (int k = 0; k < kinds; ++k) {
        const FlexGrid* g = blocks_.front().grids.value(k);
        int w = g ? 2 * g->frameWidth() : 0;
        for (const Column& c : m.columns[k])
            w += twipsToPx(columnTwips(c, m, cap));
        widths[k] = w;
    }
    const int noteLine = QFontMetrics(m.note).height();
    p.blocks.resize(n);
    // Rounded up: 5 groups at 3 to a row make (5 + 2) / 3 = 2 rows.
    const int rows = (n + perRow - 1) / perRow;
    QVector<int> columnWidth(std::min(perRow, n), 0), rowHeight(rows, 0);
    QVector<QRect> bounds(n);
    for (int row = 0; row < rows; ++row) {
        const int first = row * perRow, end = std::min(n, first + perRow);
        // The grids below the title; one over the other, each kind on one
        // line across the row, under the row's lowest grid of the kind above.
        for (int i = first; i < end; ++i) {
            Placed::Block& b = p.blocks[i];
            const int top = m.titles[i].height() + gap(m, design_.titleGap);
            int x = 0;
            for (int k = 0; k < kinds; ++k) {
                const FlexGrid* g = blocks_[i].grids.value(k);
                const int h = g ? 2 * g->frameWidth() + g->Rows() * m.rowPx : 0;
                b.grids.append(QRect(side ? x : 0, top, widths[k], h));
                x += widths[k] + gap(m, design_.sideGap);
            }
        }
        // Grids of different length would leave the next kind at uneven heights. If the first
        // grids of two groups end at 120 and 160 pixels and the gap is 10, both second grids start
        // at 170. The added 1 is needed because QRect::bottom() is the last pixel inside the
        // rectangle.
        if (!side) {
            for (int k = 1; k < kinds; ++k) {
                int top = 0;
                for (int i = first; i < end; ++i)
                    top = std::max(top, p.blocks[i].grids[k - 1].bottom() + 1 + gap(m, design_.gridGap));
                for (int i = first; i < end; ++i)
                    p.blocks[i].grids[k].moveTop(top);
            }
        }
        for (int i = first; i < end; ++i) {
            Placed::Block& b = p.blocks[i];
            const QRect firstGrid = b.grids.value(0);
            const QSize title = m.titles[i];
            // Centring may give a negative left edge: a 140 pixel title over a 100 pixel grid
            // starts at -20. The shift further down corrects this.
            b.title = design_.titleSpansGrid
                          ? QRect(firstGrid.left(), 0, firstGrid.width(), title.height())
                          : QRect(firstGrid.left() + (firstGrid.width() - title.width()) / 2, 0, title.width(),
                                  title.height());
            const QRect last = b.grids.value(kinds - 1);
            int y = last.bottom() + 1 + gap(m, design_.noteGap);
            for (const QLabel* note : blocks_[i].notes) {
                // A hidden note stands where the first line is (a lone
                // second one takes that line).
                b.notes.append(QRect(last.left() + gap(m, design_.noteIndent), y, m.notes[i].width(), noteLine));
                if (note && !note->isHidden())
                    y += noteLine;
            }
            // The union of title, grids and shown notes is what the group really occupies; the
            // column widths and row heights are taken from it, so neighbours cannot overlap a wide
            // note or title.
            QRect all = b.title;
            for (const QRect& r : std::as_const(b.grids))
                all |= r;
            if (m.notes[i].height() > 0)
                all |= QRect(last.left() + gap(m, design_.noteIndent), last.bottom() + 1, m.notes[i].width(),
                             gap(m, design_.noteGap) + m.notes[i].height());
            // A title wider than its grid keeps the group to its right.
            const int shift = -std::min(0, all.left());
            b.title.translate(shift, 0);
            for (QRect& r : b.grids)
                r.translate(shift, 0);
            for (QRect& r : b.notes)
                r.translate(shift, 0);
            bounds[i] = all.translated(shift, 0);
            columnWidth[i - first] = std::max(columnWidth[i - first], bounds[i].right() + 1);
            rowHeight[row] = std::max(rowHeight[row], bounds[i].bottom() + 1);
        }
    }
    // Columns of groups one under the other, rows one under the other.
    QVector<int> left(columnWidth.size(), 0);
    for (int j = 1; j < columnWidth.size(); ++j)
        left[j] = left[j - 1] + columnWidth[j - 1] + gap(m, design_.columnGap);
    int top = 0;
    for (int row = 0; row < rows; ++row) {
        for (int i = row * perRow; i < std::min(n, (row + 1) * perRow); ++i) {
            const QPoint at(left[i - row * perRow], top);
            Placed::Block& b = p.blocks[i];
            b.title.translate(at);
            for (QRect& r : b.grids)
                r.translate(at);
            for (QRect& r : b.notes)
                r.translate(at);
        }
        // The gap goes between rows only, so the page height ends with the last row.
        top += rowHeight[row] + (row + 1 < rows ? gap(m, design_.rowGap) : 0);
    }
    p.size = QSize(left.back() + columnWidth.back(), top);
    return p;
}

// Judges the page by its worst name column: one column too narrow for its narrowest name makes the
// page Cut at once, while a column that merely cannot hold its widest whole name makes it ByRule.
NamesShown GroupPageLayout::namesAt(const Measured& m, int cap) const
{
    NamesShown shown = NamesShown::Whole;
    for (const QVector<Column>& cols : m.columns)
        for (const Column& c : cols) {
            if (!c.name || c.design <= 0)
                continue;
            const int w = columnTwips(c, m, cap);
            if (w < c.narrow)
                return NamesShown::Cut;
            if (w < c.whole)
                shown = NamesShown::ByRule;
        }
    return shown;
}

// Bisection works here because the page width never shrinks as the cap grows. A result equal to
// `least` does not prove that the way fits, so a caller that has not tested `least` must check the
// width itself.
int GroupPageLayout::widestCap(const GroupArrangement& a, const Measured& m, int least, int width) const
{
    if (place(a, m, INT_MAX).size.width() <= width)
        return INT_MAX;
    if (place(a, m, least).size.width() > width)
        return least;
    // Between a cap that fits and one that does not, to a pixel.
    int fits = least, tooWide = std::max(least + kTwipsPerPixel, m.capAll);
    // Keeps `fits` on a cap that fits and `tooWide` on one that does not. From 1200 and 2000 the
    // first try is 1600, which replaces one end or the other; the answer may fall short of the
    // true limit by up to a pixel.
    while (tooWide - fits > kTwipsPerPixel) {
        const int mid = fits + (tooWide - fits) / 2;
        (place(a, m, mid).size.width() <= width ? fits : tooWide) = mid;
    }
    return fits;
}

// Goes through stages and returns at the first that succeeds, so whole names in a small type win
// over shortened names in a larger one. With no groups the designed arrangement in the largest
// type comes back as fitting.
GroupPageFit GroupPageLayout::choose(const QSize& area, double smallest, double largest, bool paper,
                                     const QVector<GroupArrangement>& given) const
{
    GroupPageFit fit;
    fit.arrangement = design_.arrangement;
    fit.points = largest;
    if (blocks_.isEmpty())
        return fit;
    const QVector<GroupArrangement> ways = given.isEmpty() ? arrangements() : given;
    QVector<double> types;
    // From 8 to 9 points this gives 8, 8.25, 8.5 and 8.75, and the line after the loop adds 9. The
    // small tolerance stops rounding from adding the largest size twice; if `smallest` exceeds
    // `largest`, the list holds `smallest` alone.
    for (double t = smallest; t < largest - 1e-9; t += 0.25)
        types.append(t);
    types.append(std::max(smallest, largest));
    const auto within = [&](const QSize& s) { return s.width() <= area.width() && s.height() <= area.height(); };

    // Every name whole, else every name by the rule: the largest type at
    // which a way fits (the size grows with the type). Where two ways reach
    // the same type, the screen keeps the earlier (the design's); paper
    // takes the one that fills more of the page, which is laid out for the
    // page in both directions.
    for (bool whole : {true, false}) {
        const auto capAt = [&](const Measured& m) { return whole ? m.capWhole : m.capNarrow; };
        const auto fitsAt = [&](const GroupArrangement& a, int i) {
            const Measured& m = measured(types[i]);
            return within(place(a, m, capAt(m)).size);
        };
        // The way laid out in the type: its widest names within the width.
        const auto laidOut = [&](const GroupArrangement& a, int i) {
            const Measured& m = measured(types[i]);
            GroupPageFit f;
            f.arrangement = a;
            f.points = types[i];
            // Once the type is settled, spare width goes to the names. This cannot break the fit
            // in height, as the cap does not change heights.
            f.nameCap = widestCap(a, m, capAt(m), area.width());
            f.size = place(a, m, f.nameCap).size;
            f.names = namesAt(m, f.nameCap);
            return f;
        };
        int best = -1;
        for (const GroupArrangement& a : ways) {
            // The bisection below needs a size that fits to start from; a way too large even in
            // the smallest type is out for this pass.
            if (!fitsAt(a, 0))
                continue;
            // `lo` is an index that fits and `hi` one that does not, or the end of the list. With
            // five sizes of which the first four fit, the tries are 2, 3 and 4, leaving lo = 3.
            int lo = 0, hi = int(types.size());
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                (fitsAt(a, mid) ? lo : hi) = mid;
            }
            if (lo < best || (lo == best && !paper))
                continue;
            const GroupPageFit candidate = laidOut(a, lo);
            // The area is computed in 64 bits so that large page sizes cannot overflow an int.
            const auto used = [](const QSize& s) { return qint64(s.width()) * s.height(); };
            // The index is compared first, so the page area decides only between ways of equal
            // type, when `fit` already holds an earlier candidate.
            if (lo > best || used(candidate.size) > used(fit.size)) {
                best = lo;
                fit = candidate;
            }
        }
        if (best >= 0)
            return fit;
    }

    // Nothing fits whole or by the rule. Paper: in the smallest type, the way
    // that fits the page's height with the fewest names cut to its width.
    const Measured& m = measured(types.front());
    if (paper) {
        int best = -1, bestCap = -1;
        for (int i = 0; i < ways.size(); ++i) {
            // The rows, not the names, make the height.
            if (place(ways[i], m, 0).size.height() > area.height())
                continue;
            const int cap = widestCap(ways[i], m, 0, area.width());
            // widestCap also returns 0 when even that is too wide, so the width is checked again.
            // Starting bestCap at -1 lets a way with cap 0 still count, and on equal caps the
            // earlier way stays.
            if (place(ways[i], m, cap).size.width() <= area.width() && cap > bestCap) {
                best = i;
                bestCap = cap;
            }
        }
        if (best >= 0) {
            fit.arrangement = ways[best];
            fit.points = types.front();
            fit.nameCap = bestCap;
            fit.size = place(ways[best], m, bestCap).size;
            fit.names = namesAt(m, bestCap);
            return fit;
        }
    }
    // The screen: in the smallest type, the lowest way that fits the width
    // by the rule (the window scrolls down); else the narrowest.
    int best = -1;
    QSize bestSize;
    for (int i = 0; i < ways.size(); ++i) {
        const QSize s = place(ways[i], m, m.capNarrow).size;
        // A way within the width beats one beyond it; among those within, the lower wins, and
        // among those beyond, the narrower. On an area 1000 wide, 1200x500 gives way to 900x1400,
        // and that to 800x1100. Paper gets here too when no way passed the stage above.
        const bool better = best < 0 ||
                            (s.width() <= area.width()
                                 ? bestSize.width() > area.width() || s.height() < bestSize.height()
                                 : bestSize.width() > area.width() && s.width() < bestSize.width());
        if (better) {
            best = i;
            bestSize = s;
        }
    }
    fit.arrangement = ways[best];
    fit.points = types.front();
    // On a screen the names keep at least their narrowest form even if the page becomes wider than
    // the area; on paper the cap may drop to 0 to save width.
    fit.nameCap = widestCap(ways[best], m, paper ? 0 : m.capNarrow, area.width());
    fit.size = place(ways[best], m, fit.nameCap).size;
    fit.names = namesAt(m, fit.nameCap);
    fit.fits = within(fit.size);
    return fit;
}

// A page that is too tall needs a vertical bar, which costs width, and one that is too wide a
// horizontal bar, which costs height; both may apply. The second choice is final, and its `fits`
// is told against the reduced area.
GroupPageFit GroupPageLayout::chooseScrolling(const QSize& area, int scrollBar, double smallest, double largest,
                                              const QVector<GroupArrangement>& ways) const
{
    const GroupPageFit fit = choose(area, smallest, largest, false, ways);
    if (fit.fits)
        return fit;
    QSize inside = area;
    if (fit.size.height() > area.height())
        inside.rwidth() -= scrollBar;
    if (fit.size.width() > area.width())
        inside.rheight() -= scrollBar;
    return choose(inside, smallest, largest, false, ways);
}

// Recomputes the placing from the fit rather than storing rectangles in it, so the fit must come
// from a layout with the same design, groups and texts.
void GroupPageLayout::apply(const GroupPageFit& fit, const QPoint& origin) const
{
    if (blocks_.isEmpty())
        return;
    const Measured& m = measured(fit.points);
    const Placed p = place(fit.arrangement, m, fit.nameCap);
    const int rowTwips = pxToTwips(m.rowPx);
    QVector<NameField> names;
    const QFontMetrics fm(m.grid);
    for (int i = 0; i < blocks_.size(); ++i) {
        const GroupBlock& b = blocks_[i];
        for (int k = 0; k < b.grids.size() && k < m.columns.size(); ++k) {
            FlexGrid* g = b.grids[k];
            g->setGridFont(m.grid);
            for (int c = 0; c < m.columns[k].size() && c < g->Cols(); ++c)
                g->setColWidth(c, columnTwips(m.columns[k][c], m, fit.nameCap));
            g->setRowHeight(0, rowTwips);
            if (g->dataRows() > 0)
                g->setDataRowHeight(rowTwips);
            // The grid is made as high as all its rows and as wide as its columns, so it has
            // nothing to scroll; a bar would only cover cells.
            g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g->setHeight(g->frameTwips() + g->Rows() * rowTwips);
            g->setGeometry(p.blocks[i].grids[k].translated(origin));
            for (int c : design_.nameColumns.value(k))
                for (int r = 1; r <= g->dataRows(); ++r)
                    if (ShownName* n = g->cellName(r, c)) {
                        // Each pass starts again from one letter of the first name, so letters
                        // added for an earlier, different width do not linger. The room passed on
                        // is the column without its padding.
                        n->givenLetters = 1;
                        names.append({n, fm, g->ColWidthPx(c) - kCellPaddingPx});
                    }
        }
        if (b.title) {
            b.title->setFont(m.title);
            b.title->setGeometry(p.blocks[i].title.translated(origin));
        }
        for (int j = 0; j < b.notes.size(); ++j)
            if (QLabel* note = b.notes[j]) {
                note->setFont(m.note);
                note->setGeometry(p.blocks[i].notes[j].translated(origin));
            }
    }
    // Two players whose names would read the same keep more of their first
    // names.
    tellNamesApart(names);
    // The name objects were changed behind the grids' backs, so each viewport is asked to repaint.
    for (const GroupBlock& b : blocks_)
        for (FlexGrid* g : b.grids)
            g->viewport()->update();
}

}  // namespace kordavin::groups
