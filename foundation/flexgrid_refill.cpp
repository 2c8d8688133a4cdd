// A list refilled so that a failed read leaves it as it was (FlexGrid::refill):
// everything the grid shows is kept before the fill and shown again when a
// read in it failed; and what the window changed for the refill goes back
// with it (RefillChange).
#include "flexgrid.h"

#include "db.h"
#include "flexgrid_model.h"

#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QPointer>

namespace kordavin {

struct FlexGrid::Shown {
    FlexGridModel::Kept model;
    QVector<int> widths;
    QHash<quint64, CellNames> names;
    QVector<QVector<PlainName>> plainNames;
    double smallestNameType = 0;
    int heightTwips = -1;
    int appearance = 1;
    QColor backFixed, foreFixed, backSel, foreSel, back, fore, backBkg, lines, stripeEven;
    bool alternating = false;
    QFont font, headerFont;
    // The columns' widths in pixels (the user may have dragged them) and
    // whether each is hidden; the header's height where it was fixed.
    QVector<int> columnPx;
    QVector<bool> columnHidden;
    int headerMinimum = 0, headerMaximum = 0;
    // The rows' height, and the rows of a height of their own.
    int rowDefault = 0, rowMinimum = 0;
    QVector<std::pair<int, int>> ownHeights;
    // The widget itself.
    QRect geometry;
    QSize minimum, maximum;
    bool hidden = false, explicitShowHide = false, updatesEnabled = true;
    Qt::ScrollBarPolicy vertical = Qt::ScrollBarAsNeeded, horizontal = Qt::ScrollBarAsNeeded;
    QList<QByteArray> propertyNames;
    QVariantList propertyValues;
    // The selection as ranges (top, bottom, left, right), the current cell
    // and the rows in view.
    QVector<std::array<int, 4>> selected;
    int currentRow = -1, currentCol = -1;
    int verticalValue = 0, horizontalValue = 0;
};

std::unique_ptr<FlexGrid::Shown> FlexGrid::keepShown() const
{
    syncRows();
    auto k = std::make_unique<Shown>();
    k->model = model_->keep();
    k->widths = widths_;
    k->names = names_;
    k->plainNames = plainNames_;
    k->smallestNameType = smallestNameType_;
    k->heightTwips = heightTwips_;
    k->appearance = appearance_;
    k->backFixed = backFixed_;
    k->foreFixed = foreFixed_;
    k->backSel = backSel_;
    k->foreSel = foreSel_;
    k->back = back_;
    k->fore = fore_;
    k->backBkg = backBkg_;
    k->lines = lines_;
    k->stripeEven = stripeEven_;
    k->alternating = alternatingRowColors();
    k->font = font();
    k->headerFont = horizontalHeader()->font();
    const QHeaderView* h = horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        k->columnHidden << h->isSectionHidden(c);
        k->columnPx << (h->isSectionHidden(c) ? 0 : h->sectionSize(c));
    }
    k->headerMinimum = h->minimumHeight();
    k->headerMaximum = h->maximumHeight();
    const QHeaderView* v = verticalHeader();
    k->rowDefault = v->defaultSectionSize();
    k->rowMinimum = v->minimumSectionSize();
    for (int r = 0; r < v->count(); ++r)
        if (const int px = v->sectionSize(r); px != k->rowDefault)
            k->ownHeights.append({r, px});
    k->geometry = geometry();
    k->minimum = minimumSize();
    k->maximum = maximumSize();
    k->hidden = isHidden();
    k->explicitShowHide = testAttribute(Qt::WA_WState_ExplicitShowHide);
    k->updatesEnabled = !testAttribute(Qt::WA_ForceUpdatesDisabled);
    k->vertical = verticalScrollBarPolicy();
    k->horizontal = horizontalScrollBarPolicy();
    for (const QByteArray& name : dynamicPropertyNames()) {
        k->propertyNames << name;
        k->propertyValues << property(name.constData());
    }
    if (selectionModel())
        for (const QItemSelectionRange& range : selectionModel()->selection())
            k->selected.append({range.top(), range.bottom(), range.left(), range.right()});
    const QModelIndex current = currentIndex();
    k->currentRow = current.row();
    k->currentCol = current.column();
    k->verticalValue = verticalScrollBar()->value();
    k->horizontalValue = horizontalScrollBar()->value();
    return k;
}

void FlexGrid::showAgain(const Shown& k)
{
    model_->restore(k.model);
    widths_ = k.widths;
    names_ = k.names;
    plainNames_ = k.plainNames;
    namePoints_.clear();
    smallestNameType_ = k.smallestNameType;
    heightTwips_ = k.heightTwips;
    setAppearance(k.appearance);
    backFixed_ = k.backFixed;
    foreFixed_ = k.foreFixed;
    backSel_ = k.backSel;
    foreSel_ = k.foreSel;
    back_ = k.back;
    fore_ = k.fore;
    backBkg_ = k.backBkg;
    lines_ = k.lines;
    stripeEven_ = k.stripeEven;
    setAlternatingRowColors(k.alternating);
    if (font() != k.font)
        setFont(k.font);
    if (horizontalHeader()->font() != k.headerFont)
        horizontalHeader()->setFont(k.headerFont);
    fontsChanged();
    applyColors();
    horizontalHeader()->viewport()->update();

    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < k.columnPx.size() && c < h->count(); ++c) {
        setColumnHidden(c, k.columnHidden[c]);
        if (!k.columnHidden[c])
            setColumnWidth(c, k.columnPx[c]);
    }
    h->setMinimumHeight(k.headerMinimum);
    h->setMaximumHeight(k.headerMaximum);
    QHeaderView* v = verticalHeader();
    {
        const QSignalBlocker quiet(v);
        v->setMinimumSectionSize(k.rowMinimum);
        v->setDefaultSectionSize(k.rowDefault);
    }
    for (const auto& [row, px] : k.ownHeights)
        QTableView::setRowHeight(row, px);

    setMinimumSize(k.minimum);
    setMaximumSize(k.maximum);
    setGeometry(k.geometry);
    setVerticalScrollBarPolicy(k.vertical);
    setHorizontalScrollBarPolicy(k.horizontal);
    for (const QByteArray& name : dynamicPropertyNames())
        if (!k.propertyNames.contains(name))
            setProperty(name.constData(), QVariant());
    for (int i = 0; i < k.propertyNames.size(); ++i)
        setProperty(k.propertyNames[i].constData(), k.propertyValues[i]);
    // Shown or hidden as before; a list that was to show with its window
    // (neither shown nor hidden of its own) is so again.
    if (k.explicitShowHide || isHidden() != k.hidden)
        setVisible(!k.hidden);
    if (!k.explicitShowHide)
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    setUpdatesEnabled(k.updatesEnabled);

    updateGeometries();
    verticalScrollBar()->setValue(k.verticalValue);
    horizontalScrollBar()->setValue(k.horizontalValue);
    // The selected rows first, then the current cell: who hears that the
    // current row changed finds its row selected.
    QItemSelection selection;
    for (const auto& [top, bottom, left, right] : k.selected)
        selection.select(model_->index(top, left), model_->index(bottom, right));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (k.currentRow >= 0 && k.currentCol >= 0)
        selectionModel()->setCurrentIndex(model_->index(k.currentRow, k.currentCol), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

namespace {

// The part of the program's windows a list stands in that is not painted
// while it is refilled: its window, or the child window of the main window
// that holds it.
QWidget* standsIn(QWidget* grid)
{
    QWidget* w = grid;
    while (w->parentWidget() && !w->isWindow() && !qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

}  // namespace

bool FlexGrid::refill(const std::function<void()>& fill) { return refill(QVector<FlexGrid*>{this}, fill); }

bool FlexGrid::refill(const QVector<FlexGrid*>& grids, const std::function<void()>& fill)
{
    struct Kept {
        QPointer<FlexGrid> grid;
        std::unique_ptr<Shown> shown;
    };
    std::vector<Kept> kept;
    QVector<QPointer<QWidget>> unpainted;
    for (FlexGrid* g : grids) {
        kept.push_back({g, g->keepShown()});
        QWidget* w = standsIn(g);
        if (w->updatesEnabled() && !unpainted.contains(w)) {
            w->setUpdatesEnabled(false);
            unpainted << w;
        }
    }
    bool filled = false;
    // The failure is told when the outer reading ends: once the lists show
    // again what they showed, and are painted again.
    kdb::Db::reading([&] {
        filled = kdb::Db::reading(fill);
        if (!filled)
            for (const Kept& k : kept)
                if (k.grid)
                    k.grid->showAgain(*k.shown);
        for (const QPointer<QWidget>& w : unpainted)
            if (w)
                w->setUpdatesEnabled(true);
    });
    return filled;
}

bool RefillChange::refill(const std::function<bool()>& fill)
{
    if (fill())
        return true;
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
        (*it)();
    return false;
}

}  // namespace kordavin
