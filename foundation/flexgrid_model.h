// The model of a FlexGrid: the cells it holds, compactly, or the pages of
// its source (FlexGridPages). Used by the grid's own files alone.
#pragma once

#include "flexgrid.h"
#include "flexgrid_pages.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>

namespace kordavin {

namespace gridcells {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

inline Qt::Alignment withVertical(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

}  // namespace gridcells

// The cells of a grid: per data row the texts of its cells in one string and
// where each cell ends in it; the look of rows and, only where one was given,
// of single cells; the header cells. Rows are 0-based here.
class FlexGridModel : public QAbstractTableModel {
public:
    using Look = FlexGridLook;
    explicit FlexGridModel(FlexGrid* grid)
        : QAbstractTableModel(grid), grid_(grid), pages_(std::make_shared<FlexGridPages>(grid, this))
    {
        // Rows of a source that come into view are read before the view
        // paints them (FlexGridPages).
        connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, this, &FlexGridModel::rangeChanged);
        grid->viewport()->installEventFilter(this);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row(), c = index.column();
        if (!index.isValid() || r >= rows() || c >= cols_)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            if (pages_->paged())
                return pages_->heldText(r, c);
            return grid_->anyNames() ? grid_->shownText(r + 1, c) : text(r, c);
        case Qt::TextAlignmentRole: {
            const Look* l = cellLook(r, c);
            return int(l && (l->flags & Look::Align) ? l->align : align_[c]);
        }
        case Qt::FontRole: {
            const Look* l = lookWith(r, c, Look::BoldSet, false);
            if (!l)
                return {};
            return QVariant::fromValue((l->flags & Look::Bold) ? grid_->boldCellFont_ : grid_->plainCellFont_);
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            const bool back = role == Qt::BackgroundRole;
            const Look* l = lookWith(r, c, back ? Look::Back : Look::Fore, false);
            if (!l)
                return {};
            return QVariant::fromValue(QBrush(back ? l->back : l->fore));
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= cols_)
            return {};
        const HeaderCell& h = header_[section];
        switch (role) {
        case Qt::DisplayRole:
            return h.text;
        case Qt::DecorationRole:
            return h.icon.isNull() ? QVariant() : QVariant::fromValue(h.icon);
        case Qt::TextAlignmentRole:
            return h.look.flags & Look::Align ? QVariant(int(h.look.align)) : QVariant();
        case Qt::FontRole:
            if (h.look.flags & Look::BoldSet) {
                QFont f = grid_->horizontalHeader()->font();
                f.setBold(h.look.flags & Look::Bold);
                return QVariant::fromValue(f);
            }
            return {};
        default:
            return {};
        }
    }

    // ---- storage
    int rows() const { return pages_->paged() ? pages_->rows() : int(text_.size()); }
    int cols() const { return cols_; }
    bool paged() const { return pages_->paged(); }
    FlexGridPages* pages() const { return pages_.get(); }

    QString text(int r, int c) const
    {
        if (pages_->paged())
            return pages_->text(r, c);
        const qsizetype base = qsizetype(r) * cols_;
        const quint32 start = c == 0 ? 0 : ends_[base + c - 1];
        return text_[r].mid(start, ends_[base + c] - start);
    }

    // The text of a cell of a list held whole, without a copy.
    QStringView textView(int r, int c) const
    {
        const qsizetype base = qsizetype(r) * cols_;
        const quint32 start = c == 0 ? 0 : ends_[base + c - 1];
        return QStringView(text_[r]).sliced(start, ends_[base + c] - start);
    }

    void setText(int r, int c, const QString& t)
    {
        const qsizetype base = qsizetype(r) * cols_;
        const quint32 start = c == 0 ? 0 : ends_[base + c - 1];
        const quint32 length = ends_[base + c] - start;
        text_[r].replace(start, length, t);
        const qint64 delta = qint64(t.size()) - qint64(length);
        for (int k = c; k < cols_; ++k)
            ends_[base + k] = quint32(qint64(ends_[base + k]) + delta);
    }

    // Appends a row whose cells `cell(c)` gives for c below `count`.
    template <typename CellOf>
    void appendRow(int count, CellOf cell)
    {
        QVarLengthArray<QString, 40> cells(qMin(count, cols_));
        for (int c = 0; c < cells.size(); ++c)
            cells[c] = cell(c);
        appendRow(cells.size(), cells.constData());
    }

    // Appends a row of `count` cells (the rest of the columns empty).
    void appendRow(qsizetype count, const QString* cells)
    {
        count = qMin(count, qsizetype(cols_));
        qsizetype length = 0;
        for (qsizetype c = 0; c < count; ++c)
            length += cells[c].size();
        QString row;
        row.reserve(length);
        for (qsizetype c = 0; c < count; ++c) {
            row += cells[c];
            ends_.append(quint32(row.size()));
        }
        for (qsizetype c = count; c < cols_; ++c)
            ends_.append(quint32(row.size()));
        text_.append(row);
        rowLook_.append(Look());
    }

    // Appends a row of `count` cells whose texts lie one after another in
    // `text`, each ending where `ends` says (cells beyond the columns are
    // dropped, missing ones stay empty).
    void appendRow(const char16_t* text, const quint32* ends, qsizetype count)
    {
        count = qMin(count, qsizetype(cols_));
        const quint32 length = count > 0 ? ends[count - 1] : 0;
        const qsizetype at = ends_.size();
        ends_.resize(at + cols_);
        quint32* to = ends_.data() + at;
        std::copy_n(ends, count, to);
        std::fill(to + count, to + cols_, length);
        text_.append(QString(reinterpret_cast<const QChar*>(text), length));
        rowLook_.append(Look());
    }

    void reserve(int n)
    {
        text_.reserve(text_.size() + n);
        ends_.reserve(ends_.size() + qsizetype(n) * cols_);
        rowLook_.reserve(rowLook_.size() + n);
    }

    // Inserts a row before row r (the rows from r on move down by one).
    void insertRow(int r, const QStringList& cells)
    {
        syncRows();
        beginInsertRows({}, r, r);
        // Appended, then moved into place.
        appendRow(cells.size(), cells.constData());
        text_.move(rows() - 1, r);
        rowLook_.move(rows() - 1, r);
        std::rotate(ends_.begin() + qsizetype(r) * cols_, ends_.end() - cols_, ends_.end());
        moveCellLooks(r, +1);
        shown_ = rows();
        endInsertRows();
    }

    void appendEmptyRows(int n)
    {
        ends_.resize(ends_.size() + qsizetype(n) * cols_, 0);
        text_.resize(text_.size() + n);
        rowLook_.resize(rowLook_.size() + n);
    }

    // Rows the view has not heard of yet reach it now.
    void syncRows()
    {
        if (shown_ < rows()) {
            beginInsertRows({}, shown_, rows() - 1);
            shown_ = rows();
            endInsertRows();
        }
    }

    // ---- a source read in pages (FlexGridPages)

    void setSource(std::unique_ptr<FlexGridSource> source)
    {
        beginResetModel();
        text_.clear();
        text_.squeeze();
        ends_.clear();
        ends_.squeeze();
        rowLook_.clear();
        rowLook_.squeeze();
        cells_.clear();
        pages_->setSource(std::move(source));
        shown_ = rows();
        endResetModel();
    }

    int heldRows() const { return pages_->paged() ? pages_->heldRows() : rows(); }

    void setRowCount(int n)
    {
        n = qMax(0, n);
        if (pages_->paged())
            setSource(nullptr);
        if (n > rows()) {
            syncRows();
            beginInsertRows({}, rows(), n - 1);
            appendEmptyRows(n - rows());
            shown_ = rows();
            endInsertRows();
        } else if (n < rows()) {
            // Rows the view never heard of go without a word.
            const bool notify = n < shown_;
            if (notify)
                beginRemoveRows({}, n, shown_ - 1);
            text_.resize(n);
            ends_.resize(qsizetype(n) * cols_);
            rowLook_.resize(n);
            if (n == 0) {
                text_.squeeze();
                ends_.squeeze();
                rowLook_.squeeze();
                cells_.clear();
            } else {
                for (auto it = cells_.begin(); it != cells_.end();)
                    it = rowOf(it.key()) >= n ? cells_.erase(it) : std::next(it);
            }
            if (notify) {
                shown_ = n;
                endRemoveRows();
            }
        }
    }

    void removeRow(int r)
    {
        syncRows();
        beginRemoveRows({}, r, r);
        text_.removeAt(r);
        ends_.remove(qsizetype(r) * cols_, cols_);
        rowLook_.removeAt(r);
        moveCellLooks(r, -1);
        shown_ = rows();
        endRemoveRows();
    }

    // The looks of single cells follow their rows when row r is inserted
    // (by +1) or removed (by -1).
    void moveCellLooks(int r, int by)
    {
        if (cells_.isEmpty())
            return;
        QHash<quint64, Look> moved;
        for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
            const int row = rowOf(it.key());
            if (by < 0 && row == r)
                continue;
            moved.insert(key(row >= r ? row + by : row, colOf(it.key())), it.value());
        }
        cells_.swap(moved);
    }

    void setColumnCount(int n)
    {
        n = qMax(0, n);
        if (n == cols_)
            return;
        if (n > cols_)
            beginInsertColumns({}, cols_, n - 1);
        else
            beginRemoveColumns({}, n, cols_ - 1);
        QVector<quint32> ends(text_.size() * n);
        const int keep = qMin(n, cols_);
        for (int r = 0; r < int(text_.size()); ++r) {
            for (int c = 0; c < keep; ++c)
                ends[qsizetype(r) * n + c] = ends_[qsizetype(r) * cols_ + c];
            const quint32 last = keep > 0 ? ends_[qsizetype(r) * cols_ + keep - 1] : 0;
            if (n < cols_)
                text_[r].truncate(last);
            for (int c = keep; c < n; ++c)
                ends[qsizetype(r) * n + c] = last;
        }
        ends_.swap(ends);
        if (n < cols_)
            for (auto it = cells_.begin(); it != cells_.end();)
                it = colOf(it.key()) >= n ? cells_.erase(it) : std::next(it);
        header_.resize(n);
        align_.resize(n);
        for (int c = cols_; c < n; ++c)
            align_[c] = gridcells::kLeft;
        const bool grew = n > cols_;
        cols_ = n;
        if (grew)
            endInsertColumns();
        else
            endRemoveColumns();
    }

    // ---- looks
    static quint64 key(int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); }
    static int rowOf(quint64 k) { return int(k >> 32); }
    static int colOf(quint64 k) { return int(k & 0xFFFFFFFFu); }

    const Look* cellLook(int r, int c) const
    {
        if (cells_.isEmpty())
            return nullptr;
        auto it = cells_.constFind(key(r, c));
        return it == cells_.cend() ? nullptr : &it.value();
    }
    Look& cellLookFor(int r, int c) { return cells_[key(r, c)]; }
    // The look that decides `flag` for a cell: its own when it has that
    // part, else its row's when that has it; null when neither has.
    // `read`: a row of a source not held is read now (as for text()); else
    // it has no look of its own (as the view is given it).
    const Look* lookWith(int r, int c, quint8 flag, bool read = true) const
    {
        const Look* l = cellLook(r, c);
        if (l && (l->flags & flag))
            return l;
        const Look& row = rowLook(r, read);
        return row.flags & flag ? &row : nullptr;
    }
    Look& rowLook(int r) { return rowLook_[r]; }
    const Look& rowLook(int r, bool read = true) const
    {
        return pages_->paged() ? pages_->look(r, read) : rowLook_[r];
    }

    // Takes `flag` from the cells of row r (the row's own look replaces it).
    void dropCellFlag(int r, quint8 flag)
    {
        if (cells_.isEmpty())
            return;
        for (int c = 0; c < cols_; ++c) {
            auto it = cells_.find(key(r, c));
            if (it != cells_.end() && (it->flags &= ~flag) == 0)
                cells_.erase(it);
        }
    }

    void clearBackColors()
    {
        for (Look& l : rowLook_)
            l.flags &= ~Look::Back;
        for (auto it = cells_.begin(); it != cells_.end();)
            it = (it->flags &= ~Look::Back) == 0 ? cells_.erase(it) : std::next(it);
    }

    void setColumnAlignment(int c, Qt::Alignment a)
    {
        align_[c] = a;
        for (auto it = cells_.begin(); it != cells_.end();) {
            if (colOf(it.key()) == c && (it->flags &= ~Look::Align) == 0)
                it = cells_.erase(it);
            else
                ++it;
        }
    }
    Qt::Alignment columnAlignment(int c) const { return align_.value(c, gridcells::kLeft); }

    struct HeaderCell {
        QString text;
        QIcon icon;
        Look look;
    };
    // What the model holds, kept while its grid is refilled and given back
    // when the refill failed. The copies share the data they copy until one
    // of them changes.
    struct Kept {
        int cols = 0;
        QVector<QString> text;
        QVector<quint32> ends;
        QVector<Look> rowLook;
        QHash<quint64, Look> cells;
        QVector<Qt::Alignment> align;
        QVector<HeaderCell> header;
        FlexGridPages::State pages;
    };
    Kept keep() const { return {cols_, text_, ends_, rowLook_, cells_, align_, header_, pages_->state()}; }
    void restore(const Kept& kept)
    {
        beginResetModel();
        cols_ = kept.cols;
        text_ = kept.text;
        ends_ = kept.ends;
        rowLook_ = kept.rowLook;
        cells_ = kept.cells;
        align_ = kept.align;
        header_ = kept.header;
        pages_->setState(kept.pages);
        shown_ = rows();
        endResetModel();
    }

    HeaderCell& header(int c) { return header_[c]; }
    const HeaderCell& header(int c) const { return header_[c]; }
    void headerChanged(int c) { emit headerDataChanged(Qt::Horizontal, c, c); }

private:
    // Other rows come into view, or the user acts on the list.
    void rangeChanged()
    {
        if (pages_->paged())
            pages_->rangeChanged();
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            rangeChanged();
            break;
        default:
            break;
        }
        return QAbstractTableModel::eventFilter(watched, e);
    }

    FlexGrid* grid_;
    std::shared_ptr<FlexGridPages> pages_;  // the rows of a source, when the grid shows one
    int cols_ = 0;
    int shown_ = 0;              // rows the view knows of
    QVector<QString> text_;      // per row: its cells' texts, one after the other
    QVector<quint32> ends_;      // per row and column: where the cell's text ends
    QVector<Look> rowLook_;
    QHash<quint64, Look> cells_;  // cells with a look of their own
    QVector<Qt::Alignment> align_;
    QVector<HeaderCell> header_;
};

}  // namespace kordavin
