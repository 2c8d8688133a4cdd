#include "flexgrid.h"

#include "twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace kordavin {

FlexGrid::FlexGrid(QWidget* parent, const QString& name) : QTableWidget(parent)
{
    setObjectName(name);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    setWordWrap(false);
    setMouseTracking(true);
    setAlternatingRowColors(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { emit headerClicked(col); });
    connect(this, &QTableWidget::cellClicked, this,
            [this](int r, int c) { emit cellClickedAt(r + 1, c); });
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int c) { emit cellDoubleClickedAt(r + 1, c); });
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int r, int, int pr, int) {
                if (r != pr)
                    emit rowChanged(r + 1);
            });
    applyColors();
}

void FlexGrid::setRows(int rows)
{
    setRowCount(qMax(0, rows - 1));
}

void FlexGrid::setCols(int cols)
{
    cols = qMax(0, cols);
    const int old = columnCount();
    setColumnCount(cols);
    align_.resize(cols);
    widths_.resize(cols);
    for (int c = old; c < cols; ++c) {
        align_[c] = Qt::AlignLeft | Qt::AlignVCenter;
        widths_[c] = pxToTwips(horizontalHeader()->defaultSectionSize());
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    }
}

QTableWidgetItem* FlexGrid::ensureItem(int row, int col)
{
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return nullptr;
    if (row == 0) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        if (!h) {
            h = new QTableWidgetItem(QString());
            setHorizontalHeaderItem(col, h);
        }
        return h;
    }
    QTableWidgetItem* it = item(row - 1, col);
    if (!it) {
        it = new QTableWidgetItem(QString());
        it->setTextAlignment(align_.value(col, Qt::AlignLeft | Qt::AlignVCenter));
        setItem(row - 1, col, it);
    }
    return it;
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return {};
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (QTableWidgetItem* it = ensureItem(row, col))
        it->setText(text);
}

void FlexGrid::setHeader(const QStringList& texts)
{
    if (texts.size() > columnCount())
        setCols(int(texts.size()));
    for (int c = 0; c < texts.size(); ++c)
        setTextMatrix(0, c, texts[c]);
}

QStringList FlexGrid::headerTexts() const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c)
        out << TextMatrix(0, c);
    return out;
}

void FlexGrid::AddItem(const QString& tabSeparated)
{
    const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
    const int r = rowCount();
    insertRow(r);
    for (int c = 0; c < columnCount(); ++c) {
        auto* it = new QTableWidgetItem(c < parts.size() ? parts[c] : QString());
        it->setTextAlignment(align_.value(c, Qt::AlignLeft | Qt::AlignVCenter));
        setItem(r, c, it);
    }
}

void FlexGrid::RemoveItem(int row)
{
    if (row >= 1 && row <= rowCount())
        removeRow(row - 1);
}

void FlexGrid::clearData()
{
    clearSelection();
    setRowCount(0);
}

int FlexGrid::ColWidth(int col) const { return widths_.value(col, 0); }

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount())
        return;
    widths_[col] = qMax(0, twips);
    if (twips <= 0) {
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        setColumnWidth(col, twipsToPx(twips));
    }
}

Qt::Alignment FlexGrid::ColAlignment(int col) const { return align_.value(col, Qt::AlignLeft); }

void FlexGrid::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= columnCount())
        return;
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    align_[col] = a;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, col))
            it->setTextAlignment(a);
}

int FlexGrid::RowHeight(int row) const
{
    if (row == 0) {
        // A fixed header height holds before the grid is first laid out.
        const QHeaderView* h = horizontalHeader();
        if (h->minimumHeight() == h->maximumHeight())
            return pxToTwips(h->maximumHeight());
        return pxToTwips(h->height());
    }
    return pxToTwips(rowHeight(row - 1));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row == 0) {
        horizontalHeader()->setFixedHeight(twipsToPx(twips));
        return;
    }
    if (row >= 1 && row <= rowCount()) {
        const int px = qMax(1, twipsToPx(twips));
        // Rows may be lower than the style's default minimum.
        if (px < verticalHeader()->minimumSectionSize())
            verticalHeader()->setMinimumSectionSize(px);
        QTableWidget::setRowHeight(row - 1, px);
    }
}

void FlexGrid::setDataRowHeight(int twips)
{
    // One default section height of the row header: no work per row.
    const int px = qMax(1, twipsToPx(twips));
    QHeaderView* v = verticalHeader();
    if (px < v->minimumSectionSize())
        v->setMinimumSectionSize(px);
    v->setDefaultSectionSize(px);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& c)
{
    if (QTableWidgetItem* it = ensureItem(row, col))
        it->setBackground(c);
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    if (row < 1 || row > rowCount())
        return backFixed_;
    const QTableWidgetItem* it = item(row - 1, col);
    if (!it || it->background().style() == Qt::NoBrush)
        return stripeEven_.isValid() && row % 2 == 0 ? stripeEven_ : back_;
    return it->background().color();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& c)
{
    if (QTableWidgetItem* it = ensureItem(row, col))
        it->setForeground(c);
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    if (QTableWidgetItem* it = ensureItem(row, col)) {
        // A cell without a font of its own shows the grid's (or header's).
        QFont f = CellFont(row, col);
        f.setBold(bold);
        it->setFont(f);
    }
}

bool FlexGrid::CellFontBold(int row, int col) const { return CellFont(row, col).bold(); }

QFont FlexGrid::CellFont(int row, int col) const
{
    const QFont shared = row == 0 ? horizontalHeader()->font() : font();
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return shared;
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it && it->data(Qt::FontRole).isValid() ? it->font() : shared;
}

void FlexGrid::setRowBackColor(int row, const QColor& c)
{
    for (int col = 0; col < columnCount(); ++col)
        setCellBackColor(row, col, c);
}

void FlexGrid::setStripeColors(const QColor& odd, const QColor& even)
{
    back_ = odd;
    stripeEven_ = even;
    setAlternatingRowColors(true);
    applyColors();
}

void FlexGrid::clearCellBackColors()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c); it && it->data(Qt::BackgroundRole).isValid())
                it->setData(Qt::BackgroundRole, QVariant());
}

void FlexGrid::setFixedColors(const QColor& back, const QColor& fore)
{
    backFixed_ = back;
    foreFixed_ = fore;
    applyColors();
}

void FlexGrid::setSelectionColors(const QColor& back, const QColor& fore)
{
    backSel_ = back;
    foreSel_ = fore;
    applyColors();
}

void FlexGrid::setBodyColors(const QColor& back, const QColor& fore, const QColor& behind,
                             const QColor& lines)
{
    back_ = back;
    fore_ = fore;
    backBkg_ = behind;
    lines_ = lines;
    applyColors();
}

void FlexGrid::applyColors()
{
    setStyleSheet(QStringLiteral(
                      "QTableWidget { background-color: %1; color: %2; gridline-color: %3;"
                      " selection-background-color: %4; selection-color: %5;"
                      " alternate-background-color: %8; }"
                      "QTableWidget QTableCornerButton::section, QHeaderView::section {"
                      " background-color: %6; color: %7; border: 1px solid %3; padding: 0 3px; }")
                      .arg(back_.name(), fore_.name(), lines_.name(), backSel_.name(),
                           foreSel_.name(), backFixed_.name(), foreFixed_.name(),
                           (stripeEven_.isValid() ? stripeEven_ : back_).name()));
    QPalette p = palette();
    p.setColor(QPalette::Base, back_);
    p.setColor(QPalette::Window, backBkg_);
    setPalette(p);
}

int FlexGrid::Row() const
{
    const int r = currentRow();
    if (r < 0 || selectionModel() == nullptr || !selectionModel()->isRowSelected(r, QModelIndex()))
        return 0;
    return r + 1;
}

void FlexGrid::setRow(int row)
{
    if (row < 1 || row > rowCount()) {
        clearSelectionRows();
        return;
    }
    const int col = qMax(0, currentColumn());
    setCurrentCell(row - 1, col, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item(row - 1, col) ? item(row - 1, col) : nullptr);
}

int FlexGrid::RowSel() const
{
    const QVector<int> rows = selectedDataRows();
    if (rows.isEmpty())
        return 0;
    const int cur = Row();
    return rows.first() == cur ? rows.last() : rows.first();
}

void FlexGrid::setRowSel(int row)
{
    const int from = Row();
    if (from < 1 || row < 1 || row > rowCount())
        return;
    const int lo = qMin(from, row), hi = qMax(from, row);
    QItemSelection sel(model()->index(lo - 1, 0), model()->index(hi - 1, columnCount() - 1));
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FlexGrid::clearSelectionRows()
{
    clearSelection();
    if (selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QVector<int> FlexGrid::selectedDataRows() const
{
    QVector<int> out;
    if (!selectionModel())
        return out;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        out << i.row() + 1;
    std::sort(out.begin(), out.end());
    return out;
}

void FlexGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int FlexGrid::TopRow() const
{
    const int r = rowAt(0);
    return r < 0 ? 0 : r + 1;
}

void FlexGrid::setTopRow(int row)
{
    if (row >= 1 && row <= rowCount())
        verticalScrollBar()->setValue(row - 1);
}

void FlexGrid::setGridFont(const QFont& f)
{
    setFont(f);
    horizontalHeader()->setFont(f);
}

int FlexGrid::visibleDataRows() const
{
    const int h = viewport()->height();
    const int rh = rowCount() > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
    return rh > 0 ? h / rh : 0;
}

void FlexGrid::setAppearance(int appearance)
{
    appearance_ = appearance == 0 ? 0 : 1;
    setFrameShape(appearance_ == 0 ? QFrame::Box : QFrame::StyledPanel);
    setFrameShadow(appearance_ == 0 ? QFrame::Plain : QFrame::Sunken);
}

int FlexGrid::Height() const
{
    if (heightTwips_ >= 0 && height() == 2 * frameWidth() + twipsToPx(qMax(0, heightTwips_ - frameTwips())))
        return heightTwips_;
    return frameTwips() + pxToTwips(height() - 2 * frameWidth());
}

void FlexGrid::setHeight(int twips)
{
    heightTwips_ = qMax(0, twips);
    // The frame's twips stand for the frame Qt draws; the rest are rows.
    const int px = 2 * frameWidth() + twipsToPx(qMax(0, heightTwips_ - frameTwips()));
    setFixedHeight(px);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    const int r = rowAt(int(e->position().y()));
    mouseRow_ = r < 0 ? -1 : r + 1;
    QTableWidget::mouseMoveEvent(e);
}

void FlexGrid::leaveEvent(QEvent* e)
{
    mouseRow_ = -1;
    QTableWidget::leaveEvent(e);
}

}  // namespace kordavin
