// The list grid itself (flexgrid.h): the rows written cell by cell, its
// header, delegate and style, its cells, columns, rows and their looks, the
// selection, the names the name rule fits, its events, and typing to find a
// row. Its model is flexgrid_model.h, the pages of a list read from a
// source flexgrid_pages.cpp, a refill whose read fails flexgrid_refill.cpp.
#include "flexgrid.h"

#include "cell_tips.h"
#include "db.h"
#include "flexgrid_model.h"
#include "flexgrid_pages.h"
#include "seams.h"
#include "twips.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QVarLengthArray>

#include <algorithm>

namespace kordavin {

namespace {

using gridcells::kLeft;
using gridcells::withVertical;
using Look = FlexGridLook;

// The key of a cell's names: (row << 32 | column), rows from 1.
quint64 nameKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

// The name a plain-stored cell holds, from its text.
ShownName plainParts(QStringView text, qsizetype surnameEnd)
{
    return {{}, text.left(surnameEnd).toString(),
            surnameEnd < text.size() ? text.sliced(surnameEnd + 1).toString() : QString(), {}};
}

}  // namespace

// ================================================================ rows written cell by cell

FlexGridRows& FlexGridRows::part(qint64 number)
{
    // The digits written backwards into a small buffer, then into the block.
    char16_t digits[24];
    char16_t* end = digits + std::size(digits);
    char16_t* p = end;
    quint64 v = number < 0 ? 0 - quint64(number) : quint64(number);
    do {
        *--p = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (number < 0)
        *--p = u'-';
    std::copy(p, end, text_.grow(end - p));
    return *this;
}

FlexGridRows& FlexGridRows::part(const kdb::RowReader& row, int col)
{
    row.appendText(col, text_);
    return *this;
}

void FlexGridRows::Text::reallocate(qsizetype atLeast)
{
    capacity = std::max({atLeast, 2 * capacity, qsizetype(1024)});
    std::unique_ptr<char16_t[]> bigger(new char16_t[size_t(capacity)]);  // written before it is read
    std::copy_n(data.get(), size, bigger.get());
    data = std::move(bigger);
}

void FlexGridRows::reserve(qsizetype rows, int cells, int units)
{
    rows_.reserve(rows_.size() + size_t(rows));
    ends_.reserve(ends_.size() + size_t(rows * cells));
    if (text_.size + rows * units > text_.capacity)
        text_.reallocate(text_.size + rows * units);
}

FlexGridRows& FlexGridRows::copyRow(const FlexGridRows& from, int row)
{
    const int count = from.cells(row);
    if (row >= 0 && row < from.rows()) {
        const Row& r = from.rows_[size_t(row)];
        const quint32 length = count > 0 ? from.ends_[size_t(r.ends + count - 1)] : 0;
        std::copy_n(from.text_.data.get() + r.text, length, text_.grow(length));
        ends_.insert(ends_.end(), from.ends_.begin() + r.ends, from.ends_.begin() + r.ends + count);
    }
    endRow();
    return *this;
}

void FlexGridRows::clear()
{
    text_.size = 0;
    ends_.clear();
    rows_.clear();
    rowText_ = rowEnds_ = 0;
}

int FlexGridRows::endRow()
{
    rows_.push_back({rowText_, rowEnds_});
    rowText_ = text_.size;
    rowEnds_ = qsizetype(ends_.size());
    return int(rows_.size()) - 1;
}

int FlexGridRows::cells(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    const qsizetype to = row + 1 < rows() ? rows_[size_t(row) + 1].ends : rowEnds_;
    return int(to - rows_[size_t(row)].ends);
}

QString FlexGridRows::cell(int row, int col) const
{
    if (col < 0 || col >= cells(row))
        return {};
    const Row& r = rows_[size_t(row)];
    const quint32 start = col == 0 ? 0 : ends_[size_t(r.ends + col - 1)];
    return QString(reinterpret_cast<const QChar*>(text_.data.get() + r.text + start), ends_[size_t(r.ends + col)] - start);
}

// ================================================================ header

// The header row: flat cells in the grid's fixed colours with a line round
// each, the text (and the sort marker) a few pixels in from the edges.
class FlexGridHeader : public QHeaderView {
public:
    explicit FlexGridHeader(FlexGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        painter->fillRect(rect, grid_->backFixed_);
        painter->setPen(grid_->lines_);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        QStyleOptionHeader opt;
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect.adjusted(kTextInset, 1, -kTextInset, -1);
        opt.text = shownText(logicalIndex, rect.width());
        opt.state &= ~QStyle::State_On;
        opt.palette.setColor(QPalette::ButtonText, grid_->foreFixed_);
        const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
        if (font.isValid())
            painter->setFont(qvariant_cast<QFont>(font));
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
        painter->restore();
    }

    // A header cell narrower than its text shows its whole text as a
    // tooltip.
    bool viewportEvent(QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return QHeaderView::viewportEvent(e);
        auto* help = static_cast<QHelpEvent*>(e);
        const int section = logicalIndexAt(help->pos());
        if (section >= 0 && textCut(section)) {
            const QRect cell(sectionViewportPosition(section), 0, sectionSize(section), viewport()->height());
            QToolTip::showText(help->globalPos(), grid_->TextMatrix(0, section), viewport(), cell);
        } else {
            QToolTip::hideText();
        }
        return true;
    }

private:
    // The pixels kept free at either side of a header cell's text.
    static constexpr int kTextInset = 4;

    // The text a header cell of `width` pixels shows: each line whole where
    // it fits beside the sort marker (blanks at its end count for nothing),
    // else its start ending in "…". Cut by the cell's edges instead, a
    // centred text would lose its start as well as its end.
    QString shownText(int section, int width, bool* cut = nullptr) const
    {
        const QString text = grid_->TextMatrix(0, section);
        const QFontMetrics fm(grid_->CellFont(0, section));
        int room = width - 2 * kTextInset;
        const QIcon icon = grid_->HeaderIcon(section);
        if (!icon.isNull()) {
            const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
            room -= icon.actualSize(QSize(extent, extent)).width() +
                    style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        }
        QStringList lines = text.split(QLatin1Char('\n'));
        bool shortened = false;
        for (QString& line : lines) {
            if (fm.horizontalAdvance(line) <= room)
                continue;
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            if (fm.horizontalAdvance(line) <= room)
                continue;
            line = fm.elidedText(line, Qt::ElideRight, qMax(0, room));
            shortened = true;
        }
        if (cut)
            *cut = shortened && !text.trimmed().isEmpty();
        return lines.join(QLatin1Char('\n'));
    }

    // Whether a header cell shows less than its text.
    bool textCut(int section) const
    {
        bool cut = false;
        shownText(section, sectionSize(section), &cut);
        return cut;
    }

    FlexGrid* grid_;
};

// ================================================================ delegate

// Draws the data cells: a cell holding names in the type its column takes
// for them; the whole text of a cut cell is the text the grid holds.
class FlexGridDelegate : public CellTipsDelegate {
public:
    explicit FlexGridDelegate(FlexGrid* grid) : CellTipsDelegate(grid), grid_(grid) {}

    QString wholeText(const QModelIndex& index) const override
    {
        // A list read in pages has the rows the view was given, and a
        // tooltip reads nothing of the file.
        if (grid_->model_->paged())
            return CellTipsDelegate::wholeText(index);
        return grid_->model_->text(index.row(), index.column());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        CellTipsDelegate::initStyleOption(option, index);
        if (grid_->smallestNameType_ > 0 && grid_->holdsNames(index.row() + 1, index.column())) {
            option->font = grid_->CellFont(index.row() + 1, index.column());
            option->fontMetrics = QFontMetrics(option->font);
        }
    }

private:
    FlexGrid* grid_;
};

// ================================================================ style

namespace {

// A palette with every colour its own, so that a widget given it takes none
// of its parent's.
QPalette ownPalette(QPalette p)
{
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            p.setBrush(group, role, p.brush(group, role));
        }
    return p;
}

}  // namespace

// The application's style, but the lines between a grid's cells in the
// grid's own line colour. One for all grids.
class FlexGridStyle : public QProxyStyle {
public:
    FlexGridStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            if (const auto* grid = qobject_cast<const FlexGrid*>(widget))
                return int(grid->GridLineColor().rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    static QStyle* instance()
    {
        static QPointer<FlexGridStyle> style;
        if (!style) {
            style = new FlexGridStyle;
            style->setParent(qApp);
        }
        return style;
    }
};

// ================================================================ grid

FlexGrid::FlexGrid(QWidget* parent, const QString& name) : QTableView(parent)
{
    setObjectName(name);
    model_ = new FlexGridModel(this);
    setHorizontalHeader(new FlexGridHeader(this));
    setModel(model_);
    delegate_ = new FlexGridDelegate(this);
    setItemDelegate(delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No cell takes typed input: Tab leaves the grid for the window's next
    // control, as in every other field, so that the buttons beside a list
    // are reached by keys.
    setTabKeyNavigation(false);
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
    setStyle(FlexGridStyle::instance());
    // The header (whose cells the grid paints in its own colours) and the
    // scroll bars keep the program's colours, whatever the grid's are.
    for (QWidget* w : {static_cast<QWidget*>(horizontalHeader()), static_cast<QWidget*>(verticalScrollBar()),
                       static_cast<QWidget*>(horizontalScrollBar())})
        w->setPalette(ownPalette(QApplication::palette(w)));

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { emit headerClicked(col); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) { namePoints_.remove(col); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit cellClickedAt(i.row() + 1, i.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit cellDoubleClickedAt(i.row() + 1, i.column()); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (current.row() != previous.row())
                    emit rowChanged(current.row() + 1);
            });
    fontsChanged();
    applyColors();
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::syncRows() const
{
    model_->syncRows();
}

int FlexGrid::Cols() const { return model_->cols(); }
int FlexGrid::dataRows() const { return model_->rows(); }

void FlexGrid::setRows(int rows)
{
    model_->setRowCount(qMax(0, rows - 1));
    dropNamesPast(dataRows(), Cols());
}

void FlexGrid::setCols(int cols)
{
    cols = qMax(0, cols);
    const int old = model_->cols();
    if (cols == old)
        return;
    if (cols < old)
        dropNamesPast(dataRows(), cols);
    model_->setColumnCount(cols);
    widths_.resize(cols);
    for (int c = old; c < cols; ++c)
        widths_[c] = pxToTwips(horizontalHeader()->defaultSectionSize());
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (col < 0 || col >= Cols() || row < 0 || row > dataRows())
        return {};
    return row == 0 ? model_->header(col).text : model_->text(row - 1, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (col < 0 || col >= Cols() || row < 0 || row > dataRows() || (row > 0 && model_->paged()))
        return;
    if (row == 0) {
        model_->header(col).text = text;
        model_->headerChanged(col);
        return;
    }
    // The cell's name keeps the text it was given for (it is the name's again
    // once that text is set back), which a plain-stored name has no more
    // once its text changes.
    if (plainName(row, col) && model_->textView(row - 1, col) != text)
        makePlainNameEntry(row, col);
    model_->setText(row - 1, col, text);
    viewport()->update();
}

void FlexGrid::setHeader(const QStringList& texts)
{
    if (texts.size() > Cols())
        setCols(int(texts.size()));
    for (int c = 0; c < texts.size(); ++c)
        setTextMatrix(0, c, texts[c]);
}

QStringList FlexGrid::headerTexts() const
{
    QStringList out;
    for (int c = 0; c < Cols(); ++c)
        out << TextMatrix(0, c);
    return out;
}

void FlexGrid::AddItem(const QString& tabSeparated)
{
    AddRow(tabSeparated.split(QLatin1Char('\t')));
}

void FlexGrid::AddRow(const QStringList& cells)
{
    if (model_->paged())
        return;
    model_->appendRow(cells.size(), cells.constData());
    postSync();
}

void FlexGrid::AddRow(const FlexGridRows& rows, int row)
{
    const int count = rows.cells(row);
    if (row < 0 || row >= rows.rows() || model_->paged())
        return;
    const FlexGridRows::Row& r = rows.rows_[size_t(row)];
    model_->appendRow(rows.text_.data.get() + r.text, rows.ends_.data() + r.ends, count);
    postSync();
}

void FlexGrid::postSync()
{
    // The view hears of the new rows before it next lays out or paints.
    if (!syncPosted_) {
        syncPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                syncPosted_ = false;
                syncRows();
            },
            Qt::QueuedConnection);
    }
}

bool FlexGrid::AddRows(const QString& sql, const QVariantList& values, const QVector<int>& columns,
                       const std::function<void(const kdb::RowReader&)>& added)
{
    return AddRows(
        sql, values, int(columns.size()),
        [&](const kdb::RowReader& row, int c) {
            const int from = columns[c];
            return from >= 0 && from < row.count() ? row.text(from) : QString();
        },
        added);
}

bool FlexGrid::AddRows(const QString& sql, const QVariantList& values, int cols,
                       const std::function<QString(const kdb::RowReader&, int col)>& cell,
                       const std::function<void(const kdb::RowReader&)>& added)
{
    if (model_->paged())
        return false;
    const int before = dataRows();
    const bool ok = kdb::Db::readRows(sql, values, [&](const kdb::RowReader& row) {
        model_->appendRow(cols, [&](int c) { return cell(row, c); });
        if (added)
            added(row);
    });
    // Rows read before a read failed are not the list: none of them stays,
    // nor any name given to them.
    if (!ok) {
        model_->setRowCount(before);
        dropNamesPast(before, Cols());
    }
    syncRows();
    return ok;
}

void FlexGrid::reserveRows(int rows)
{
    if (rows > 0 && !model_->paged())
        model_->reserve(rows);
}

void FlexGrid::InsertRow(int row, const QStringList& cells)
{
    if (row >= 1 && row <= dataRows() + 1 && !model_->paged()) {
        shiftNames(row, 1);
        model_->insertRow(row - 1, cells);
    }
}

void FlexGrid::RemoveItem(int row)
{
    if (row >= 1 && row <= dataRows() && !model_->paged()) {
        shiftNames(row, -1);
        model_->removeRow(row - 1);
    }
}

void FlexGrid::clearData()
{
    clearSelection();
    names_.clear();
    plainNames_.clear();
    namePoints_.clear();
    model_->setRowCount(0);
}

void FlexGrid::setSource(std::unique_ptr<FlexGridSource> source)
{
    clearSelection();
    names_.clear();
    plainNames_.clear();
    namePoints_.clear();
    model_->setSource(std::move(source));
}

QString FlexGrid::CellNames::text() const { return namesText(names, separator); }

bool FlexGrid::namesCell(int row, int col) const
{
    return row >= 1 && row <= dataRows() && col >= 0 && col < Cols() && !model_->paged();
}

void FlexGrid::setCellName(int row, int col, const ShownName& name)
{
    // A list of thousands of players gives each its name: the plain store
    // takes it without building a list of names for it.
    if (!namesCell(row, col))
        return;
    if (!keepPlainName(row, col, name))
        keepNameEntry(row, col, {{name}, QString()});
    namesChanged();
}

void FlexGrid::setCellNames(int row, int col, const QVector<ShownName>& names, const QString& separator)
{
    if (!namesCell(row, col) || names.isEmpty())
        return;
    if (names.size() > 1 || !separator.isEmpty() || !keepPlainName(row, col, names.front()))
        keepNameEntry(row, col, {names, separator});
    namesChanged();
}

void FlexGrid::keepNameEntry(int row, int col, CellNames names)
{
    if (plainName(row, col))
        plainNames_[col][row - 1] = PlainName{};
    names_.insert(nameKey(row, col), std::move(names));
}

void FlexGrid::dropNamesPast(int rows, int cols)
{
    if (!anyNames())
        return;
    if (!names_.isEmpty())
        names_.removeIf(
            [&](const auto& it) { return int(it.key() >> 32) > rows || int(it.key() & 0xFFFFFFFFu) >= cols; });
    if (plainNames_.size() > cols)
        plainNames_.resize(cols);
    for (QVector<PlainName>& column : plainNames_)
        if (column.size() > rows)
            column.resize(rows);
    namesChanged();
}

bool FlexGrid::keepPlainName(int row, int col, const ShownName& name)
{
    if (!name.prefix.isEmpty() || !name.suffix.isEmpty() || name.givenFirst || name.givenLetters != 1)
        return false;
    // The cell's text must be the name's text exactly, its surname first and
    // its first names after one blank, so that both come back from it.
    const QStringView text = model_->textView(row - 1, col);
    const qsizetype end = name.surname.size();
    const bool parts = name.given.isEmpty()
                           ? text == name.surname
                           : text.size() == end + 1 + name.given.size() && text.startsWith(name.surname) &&
                                 text.at(end) == QLatin1Char(' ') && text.sliced(end + 1) == name.given;
    if (!parts || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    if (plainNames_.size() <= col)
        plainNames_.resize(Cols());
    QVector<PlainName>& column = plainNames_[col];
    if (column.size() < row)
        column.resize(row);
    column[row - 1] = {qint32(end), qint32(text.size())};
    if (!names_.isEmpty())
        names_.remove(nameKey(row, col));
    return true;
}

const FlexGrid::PlainName* FlexGrid::plainName(int row, int col) const
{
    if (col < 0 || col >= plainNames_.size() || row < 1 || row > plainNames_[col].size())
        return nullptr;
    const PlainName& n = plainNames_[col][row - 1];
    return n.surnameEnd < 0 ? nullptr : &n;
}

bool FlexGrid::holdsNames(int row, int col) const
{
    return plainName(row, col) || names_.contains(nameKey(row, col));
}

void FlexGrid::makePlainNameEntry(int row, int col)
{
    // Its text as it was still stands in the cell.
    if (const PlainName* plain = plainName(row, col))
        keepNameEntry(row, col, {{plainParts(model_->textView(row - 1, col), plain->surnameEnd)}, QString()});
}

ShownName* FlexGrid::cellName(int row, int col)
{
    // A name of the plain store moves to an entry of its own, whose parts
    // the caller may change.
    makePlainNameEntry(row, col);
    const auto it = names_.find(nameKey(row, col));
    return it == names_.end() || it->names.size() != 1 ? nullptr : &it->names.front();
}

std::optional<FlexGrid::CellNames> FlexGrid::cellNames(int row, int col) const
{
    // A text set anew since is no longer the names'.
    if (const PlainName* plain = plainName(row, col)) {
        if (row > dataRows() || col >= Cols() || model_->paged())
            return std::nullopt;
        const QStringView text = model_->textView(row - 1, col).trimmed();
        if (text.size() != plain->length)
            return std::nullopt;
        return CellNames{{plainParts(text, plain->surnameEnd)}, QString()};
    }
    const auto it = names_.constFind(nameKey(row, col));
    if (it == names_.constEnd() || row < 1 || TextMatrix(row, col).trimmed() != it->text().trimmed())
        return std::nullopt;
    return *it;
}

QString FlexGrid::shownText(int row, int col) const
{
    const QString text = TextMatrix(row, col);
    const std::optional<CellNames> names = cellNames(row, col);
    if (!names)
        return text;
    NameFit fit = NameFit::Whole;
    const QString shown = fitNames(names->names, names->separator, QFontMetrics(CellFont(row, col)),
                                   ColWidthPx(col) - kCellPaddingPx, &fit);
    return fit == NameFit::Whole ? text : shown;
}

void FlexGrid::setSmallestNameType(double smallestPoints)
{
    smallestNameType_ = qMax(0.0, smallestPoints);
    namesChanged();
}

void FlexGrid::namesChanged()
{
    namePoints_.clear();
    viewport()->update();
}

double FlexGrid::namePoints(int col) const
{
    const double designed = font().pointSizeF();
    if (smallestNameType_ <= 0 || smallestNameType_ >= designed || !anyNames() || col < 0 || col >= Cols())
        return designed;
    const auto known = namePoints_.constFind(col);
    if (known != namePoints_.cend())
        return *known;
    // The names of the column that the grid's type cuts; then, quarter point
    // by quarter point (text widths do not follow the size exactly, so no
    // size is skipped), the largest size at which none of them is cut.
    const int width = ColWidthPx(col) - kCellPaddingPx;
    const auto cut = [&](const CellNames& n, const QFontMetrics& fm) {
        NameFit fit = NameFit::Whole;
        fitNames(n.names, n.separator, fm, width, &fit);
        return fit == NameFit::Cut;
    };
    QVector<CellNames> tight;
    const QFontMetrics designedMetrics(font());
    const auto ifCut = [&](int row) {
        if (const std::optional<CellNames> n = cellNames(row, col); n && cut(*n, designedMetrics))
            tight.append(*n);
    };
    for (auto it = names_.cbegin(); it != names_.cend(); ++it)
        if (int(it.key() & 0xFFFFFFFFu) == col)
            ifCut(int(it.key() >> 32));
    for (int row = 1; row <= (col < plainNames_.size() ? plainNames_[col].size() : 0); ++row)
        if (plainName(row, col))
            ifCut(row);
    double points = designed;
    QFont f = font();
    while (!tight.isEmpty() && points > smallestNameType_) {
        points = qMax(smallestNameType_, points - 0.25);
        f.setPointSizeF(points);
        const QFontMetrics fm(f);
        if (std::none_of(tight.cbegin(), tight.cend(), [&](const CellNames& n) { return cut(n, fm); }))
            break;
    }
    namePoints_.insert(col, points);
    return points;
}

void FlexGrid::shiftNames(int row, int by)
{
    if (!anyNames())
        return;
    for (QVector<PlainName>& column : plainNames_) {
        if (row > column.size())
            continue;
        if (by > 0)
            column.insert(row - 1, PlainName{});
        else
            column.remove(row - 1);
    }
    if (names_.isEmpty()) {
        namesChanged();
        return;
    }
    QHash<quint64, CellNames> moved;
    for (auto it = names_.cbegin(); it != names_.cend(); ++it) {
        const int r = int(it.key() >> 32), c = int(it.key() & 0xFFFFFFFFu);
        if (r < row)
            moved.insert(it.key(), *it);
        else if (!(by < 0 && r == row))
            moved.insert(nameKey(r + by, c), *it);
    }
    names_.swap(moved);
    namesChanged();
}

int FlexGrid::heldRows() const { return model_->heldRows(); }

int FlexGrid::ColWidth(int col) const { return widths_.value(col, 0); }

int FlexGrid::ColWidthPx(int col) const
{
    if (col < 0 || col >= Cols() || QTableView::isColumnHidden(col))
        return 0;
    return columnWidth(col);
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    widths_[col] = qMax(0, twips);
    namePoints_.remove(col);
    if (twips <= 0) {
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        setColumnWidth(col, twipsToPx(twips));
    }
}

Qt::Alignment FlexGrid::ColAlignment(int col) const { return model_->columnAlignment(col); }

void FlexGrid::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= Cols())
        return;
    model_->setColumnAlignment(col, withVertical(a));
    viewport()->update();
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
    syncRows();
    return pxToTwips(rowHeight(row - 1));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row == 0) {
        horizontalHeader()->setFixedHeight(twipsToPx(twips));
        return;
    }
    if (row >= 1 && row <= dataRows()) {
        syncRows();
        const int px = qMax(1, twipsToPx(twips));
        // Rows may be lower than the style's default minimum.
        if (px < verticalHeader()->minimumSectionSize())
            verticalHeader()->setMinimumSectionSize(px);
        QTableView::setRowHeight(row - 1, px);
    }
}

void FlexGrid::setDataRowHeight(int twips)
{
    // One default section height of the row header. The header tells the
    // view of every row it resizes, one signal per row, which a long list
    // pays for on every fill: it is told once, for all of them, instead.
    const int px = qMax(1, twipsToPx(twips));
    QHeaderView* v = verticalHeader();
    {
        const QSignalBlocker quiet(v);
        if (px < v->minimumSectionSize())
            v->setMinimumSectionSize(px);
        v->setDefaultSectionSize(px);
    }
    updateGeometries();
    viewport()->update();
    v->viewport()->update();
}

// ---------------------------------------------------------------- looks

void FlexGrid::setCellColor(int row, int col, const QColor& c, bool back)
{
    if (row < 1 || row > dataRows() || col < 0 || col >= Cols())
        return;
    Look& l = model_->cellLookFor(row - 1, col);
    (back ? l.back : l.fore) = c;
    l.flags |= back ? Look::Back : Look::Fore;
    viewport()->update();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& c) { setCellColor(row, col, c, true); }
void FlexGrid::setCellForeColor(int row, int col, const QColor& c) { setCellColor(row, col, c, false); }

QColor FlexGrid::CellBackColor(int row, int col) const
{
    if (row < 1 || row > dataRows())
        return backFixed_;
    if (const Look* l = col >= 0 && col < Cols() ? model_->lookWith(row - 1, col, Look::Back) : nullptr)
        return l->back;
    return stripeEven_.isValid() && row % 2 == 0 ? stripeEven_ : back_;
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    if (row < 1 || row > dataRows() || col < 0 || col >= Cols())
        return {};
    const Look* l = model_->lookWith(row - 1, col, Look::Fore);
    return l ? l->fore : QColor();
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    if (col < 0 || col >= Cols() || row < 0 || row > dataRows())
        return;
    Look& l = row == 0 ? model_->header(col).look : model_->cellLookFor(row - 1, col);
    l.flags = quint8((l.flags & ~Look::Bold) | Look::BoldSet | (bold ? Look::Bold : 0));
    if (row == 0)
        model_->headerChanged(col);
    else
        viewport()->update();
}

bool FlexGrid::CellFontBold(int row, int col) const { return CellFont(row, col).bold(); }

QFont FlexGrid::CellFont(int row, int col) const
{
    QFont f = row == 0 ? horizontalHeader()->font() : font();
    if (col < 0 || col >= Cols() || row < 0 || row > dataRows())
        return f;
    const Look* l = row == 0 ? &model_->header(col).look : model_->lookWith(row - 1, col, Look::BoldSet);
    if (l && (l->flags & Look::BoldSet))
        f.setBold(l->flags & Look::Bold);
    if (row > 0 && smallestNameType_ > 0 && holdsNames(row, col))
        f.setPointSizeF(namePoints(col));
    return f;
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment a)
{
    if (col < 0 || col >= Cols() || row < 0 || row > dataRows())
        return;
    Look& l = row == 0 ? model_->header(col).look : model_->cellLookFor(row - 1, col);
    l.align = row == 0 ? a : withVertical(a);
    l.flags |= Look::Align;
    if (row == 0)
        model_->headerChanged(col);
    else
        viewport()->update();
}

Qt::Alignment FlexGrid::CellAlignment(int row, int col) const
{
    if (col < 0 || col >= Cols() || row < 0 || row > dataRows())
        return kLeft;
    if (row == 0) {
        const Look& l = model_->header(col).look;
        return l.flags & Look::Align ? l.align : horizontalHeader()->defaultAlignment();
    }
    const Look* l = model_->cellLook(row - 1, col);
    return l && (l->flags & Look::Align) ? l->align : ColAlignment(col);
}

void FlexGrid::setRowColor(int row, const QColor& c, bool back)
{
    if (row < 1 || row > dataRows() || model_->paged())
        return;
    const quint8 part = back ? Look::Back : Look::Fore;
    model_->dropCellFlag(row - 1, part);
    Look& l = model_->rowLook(row - 1);
    (back ? l.back : l.fore) = c;
    l.flags |= part;
    viewport()->update();
}

void FlexGrid::setRowBackColor(int row, const QColor& c) { setRowColor(row, c, true); }
void FlexGrid::setRowForeColor(int row, const QColor& c) { setRowColor(row, c, false); }

void FlexGrid::setRowFontBold(int row, bool bold)
{
    if (row == 0) {
        for (int c = 0; c < Cols(); ++c)
            setCellFontBold(0, c, bold);
        return;
    }
    if (row < 1 || row > dataRows() || model_->paged())
        return;
    model_->dropCellFlag(row - 1, Look::BoldSet | Look::Bold);
    Look& l = model_->rowLook(row - 1);
    l.flags = quint8((l.flags & ~Look::Bold) | Look::BoldSet | (bold ? Look::Bold : 0));
    viewport()->update();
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
    model_->clearBackColors();
    viewport()->update();
}

void FlexGrid::setHeaderIcon(int col, const QIcon& icon)
{
    if (col < 0 || col >= Cols())
        return;
    model_->header(col).icon = icon;
    model_->headerChanged(col);
}

QIcon FlexGrid::HeaderIcon(int col) const
{
    if (col < 0 || col >= Cols())
        return {};
    return model_->header(col).icon;
}

void FlexGrid::setFixedColors(const QColor& back, const QColor& fore)
{
    backFixed_ = back;
    foreFixed_ = fore;
    horizontalHeader()->viewport()->update();
}

void FlexGrid::setSelectionColors(const QColor& back, const QColor& fore)
{
    backSel_ = back;
    foreSel_ = fore;
    applyColors();
}

void FlexGrid::setBodyColors(const QColor& back, const QColor& fore, const QColor& behind, const QColor& lines)
{
    back_ = back;
    fore_ = fore;
    backBkg_ = behind;
    lines_ = lines;
    applyColors();
    horizontalHeader()->viewport()->update();
}

void FlexGrid::applyColors()
{
    // The palette alone: a change costs the grid one palette event. The
    // frame is drawn in the body's colour.
    QPalette p = palette();
    const QPalette before = p;
    p.setColor(QPalette::Base, back_);
    p.setColor(QPalette::Text, fore_);
    p.setColor(QPalette::Window, back_);
    p.setColor(QPalette::Highlight, backSel_);
    p.setColor(QPalette::HighlightedText, foreSel_);
    p.setColor(QPalette::AlternateBase, stripeEven_.isValid() ? stripeEven_ : back_);
    if (p != before || !testAttribute(Qt::WA_SetPalette))
        setPalette(p);
    viewport()->update();
}

void FlexGrid::fontsChanged()
{
    namePoints_.clear();
    plainCellFont_ = font();
    plainCellFont_.setBold(false);
    boldCellFont_ = font();
    boldCellFont_.setBold(true);
}

void FlexGrid::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange)
        fontsChanged();
    QTableView::changeEvent(e);
}

// ---------------------------------------------------------------- selection

int FlexGrid::Row() const
{
    syncRows();
    const int r = currentIndex().row();
    if (r < 0 || selectionModel() == nullptr || !selectionModel()->isRowSelected(r, QModelIndex()))
        return 0;
    return r + 1;
}

int FlexGrid::Col() const { return currentIndex().column(); }

void FlexGrid::setRow(int row)
{
    syncRows();
    if (row < 1 || row > dataRows()) {
        clearSelectionRows();
        return;
    }
    const int col = qMax(0, currentIndex().column());
    const QModelIndex index = model_->index(row - 1, col);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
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
    if (from < 1 || row < 1 || row > dataRows())
        return;
    const int lo = qMin(from, row), hi = qMax(from, row);
    QItemSelection sel(model_->index(lo - 1, 0), model_->index(hi - 1, Cols() - 1));
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FlexGrid::clearSelectionRows()
{
    syncRows();
    clearSelection();
    if (selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QVector<int> FlexGrid::selectedDataRows() const
{
    syncRows();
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
    syncRows();
    const int r = rowAt(0);
    return r < 0 ? 0 : r + 1;
}

void FlexGrid::setTopRow(int row)
{
    syncRows();
    if (row >= 1 && row <= dataRows())
        verticalScrollBar()->setValue(row - 1);
}

void FlexGrid::setGridFont(const QFont& f)
{
    setFont(f);
    horizontalHeader()->setFont(f);
    fontsChanged();
}

int FlexGrid::visibleDataRows() const
{
    syncRows();
    const int h = viewport()->height();
    const int rh = dataRows() > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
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

// ---------------------------------------------------------------- events

void FlexGrid::mouseMoveEvent(QMouseEvent* e)
{
    syncRows();
    const int r = rowAt(int(e->position().y()));
    mouseRow_ = r < 0 ? -1 : r + 1;
    QTableView::mouseMoveEvent(e);
}

bool FlexGrid::cellTextCut(int row, int col) const
{
    syncRows();
    if (row < 1 || row > dataRows() || col < 0 || col >= Cols() || QTableView::isColumnHidden(col))
        return false;
    // What the cell needs as its delegate draws it, against what it has.
    const QModelIndex index = model_->index(row - 1, col);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return delegate_->textCut(option, index);
}

bool FlexGrid::viewportEvent(QEvent* e)
{
    // The cell under the mouse answers through the delegate (its whole text
    // where it is cut); rows appended since the last paint are known first.
    if (e->type() == QEvent::ToolTip)
        syncRows();
    return QTableView::viewportEvent(e);
}

void FlexGrid::leaveEvent(QEvent* e)
{
    mouseRow_ = -1;
    QTableView::leaveEvent(e);
}

void FlexGrid::showEvent(QShowEvent* e)
{
    syncRows();
    QTableView::showEvent(e);
}

void FlexGrid::paintEvent(QPaintEvent* e)
{
    syncRows();
    QTableView::paintEvent(e);
}

QSize FlexGrid::viewportSizeHint() const
{
    syncRows();
    return QTableView::viewportSizeHint();
}

// ================================================================ typing to find a row

void FlexGrid::keyboardSearch(const QString& search)
{
    syncRows();
    const int rows = dataRows();
    // Nothing asks the file while a statement waits for it.
    if (rows == 0 || Cols() == 0 || kdb::Db::waiting())
        return;
    const QModelIndex current = currentIndex();
    // Keys in quick succession add up; after a pause typing begins anew,
    // from the row after the current one.
    const QDateTime now = Clock::now();
    bool nextRow = false;
    if (search.isEmpty() || !typedAt_.isValid() || now < typedAt_ ||
        typedAt_.msecsTo(now) > QApplication::keyboardInputInterval()) {
        typed_ = search;
        nextRow = current.isValid();
    } else {
        typed_ += search;
    }
    typedAt_ = now;
    // The same key again and again goes from row to row that begins with it.
    const bool sameKey = typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size();
    const QString wanted = sameKey ? QString(typed_.front()) : typed_;
    if (wanted.isEmpty())
        return;
    const int col = current.isValid() ? current.column() : 0;
    int from = current.isValid() ? current.row() : 0;
    if (nextRow || sameKey)
        from = from + 1 < rows ? from + 1 : 0;

    int found = -1;
    if (model_->paged()) {
        const QPointer<FlexGrid> self(this);
        bool failed = false;
        found = model_->pages()->find(col, wanted, from, failed);
        // A failure was told (the list may have gone meanwhile): the
        // selection stays.
        if (!self || failed)
            return;
    } else {
        for (int step = 0; step < rows && found < 0; ++step) {
            const int r = (from + step) % rows;
            if (beginsAsTyped(model_->data(model_->index(r, col), Qt::DisplayRole).toString(), wanted))
                found = r;
        }
    }
    if (found >= 0 && found < dataRows())
        setCurrentIndex(model_->index(found, col));
}

}  // namespace kordavin

#include "moc_flexgrid.cpp"
