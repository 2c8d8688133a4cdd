// The list grid of every list window. Row 0 is the header (it stays in place
// while the data scrolls); data rows are numbered from 1. Widths are in twips;
// a width of 0 hides a column on screen and in print.
//
// The grid is a view over a model of its own that keeps the cells compactly:
// the texts of a row in one string, colours and boldness per row, and per cell
// only where a cell has a look of its own. Fonts and colours are answered
// through the model's roles while the visible cells are painted, so a list of
// tens of thousands of rows costs its texts and nothing per cell beyond them.
// Rows added one by one reach the view together (before it next lays out,
// paints or is asked about rows), so a fill costs the view one insertion.
// A list too long to hold (FlexGridSource) is read a page at a time as its
// rows come into view, never while the grid paints.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariantList>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fitcolumns.h"
#include "text_sink.h"

namespace kdb {
class RowReader;
}

namespace kordavin {

class CellTipsDelegate;
class FlexGridModel;
class FlexGridHeader;
class FlexGridDelegate;

// Data rows written cell by cell into one block of text, for the long lists
// filled straight from a query: the cells' texts go one after another into
// the block, with no string per cell, and the rows can be kept to be added to
// a grid later and in another order. part() adds to the current cell, next()
// closes it, add() does both; endRow() closes the row.
class FlexGridRows {
public:
    FlexGridRows() = default;
    FlexGridRows(const FlexGridRows&) = delete;
    FlexGridRows& operator=(const FlexGridRows&) = delete;

    FlexGridRows& part(QLatin1StringView text)
    {
        char16_t* to = text_.grow(text.size());
        for (const char c : text)
            *to++ = char16_t(static_cast<unsigned char>(c));
        return *this;
    }
    FlexGridRows& part(QStringView text)
    {
        std::copy_n(text.utf16(), text.size(), text_.grow(text.size()));
        return *this;
    }
    // A whole number as QString::number writes it.
    FlexGridRows& part(qint64 number);
    // A column of the row a statement returned, as RowReader::text gives it.
    FlexGridRows& part(const kdb::RowReader& row, int col);
    FlexGridRows& next()
    {
        ends_.push_back(quint32(text_.size - rowText_));
        return *this;
    }
    template <typename T>
    FlexGridRows& add(const T& value)
    {
        return part(value).next();
    }
    FlexGridRows& add(const kdb::RowReader& row, int col) { return part(row, col).next(); }
    // Empty cells.
    FlexGridRows& skip(int cells = 1)
    {
        ends_.insert(ends_.end(), size_t(cells), quint32(text_.size - rowText_));
        return *this;
    }
    // Closes the row; returns its number in the block.
    int endRow();
    // Appends row `row` of another block as one row of this one.
    FlexGridRows& copyRow(const FlexGridRows& from, int row);
    // Empties the block (it keeps its room).
    void clear();
    // Room for `rows` more rows of `cells` cells and about `units` UTF-16
    // units each, so that writing them moves nothing.
    void reserve(qsizetype rows, int cells, int units);

    int rows() const { return int(rows_.size()); }
    int cells(int row) const;
    QString cell(int row, int col) const;

private:
    friend class FlexGrid;
    friend class FlexGridModel;
    struct Row {
        qsizetype text;  // where its text starts
        qsizetype ends;  // where its cells' ends start
    };
    // The text of all rows, written straight into, grown as it fills.
    struct Text final : kdb::TextSink {
        std::unique_ptr<char16_t[]> data;
        qsizetype size = 0, capacity = 0;
        char16_t* grow(qsizetype n) override
        {
            if (size + n > capacity)
                reallocate(size + n);
            size += n;
            return data.get() + size - n;
        }
        void shrink(qsizetype n) override { size -= n; }
        void reallocate(qsizetype atLeast);
    };
    Text text_;
    std::vector<quint32> ends_;  // per cell: where it ends in its row's text
    std::vector<Row> rows_;
    qsizetype rowText_ = 0, rowEnds_ = 0;  // the row being written
};

// The look a row of a list read in pages is given: bold or not, its back
// colour (none when invalid).
struct FlexGridRowLook {
    bool bold = false;
    QColor back;
};

// A list too long to hold in full: the grid knows only how many rows it has
// and reads them a page at a time as they come into view; it keeps the pages
// last looked at and reads others again when they are needed. The view shows
// only pages held: those it comes to are read after the paint (before it when
// the list scrolls), inside a reading of their own, and then shown. A page
// whose read failed is not kept; it is read again when the list is next
// scrolled, resized or clicked. TextMatrix and the cells' looks read a page
// not held at once (not while the grid paints). Typing in the list finds a
// row among all of them, held or not (FlexGrid::keyboardSearch).
class FlexGridSource {
public:
    virtual ~FlexGridSource() = default;
    // How many data rows the list has.
    virtual int rowCount() const = 0;
    // Writes the data rows first .. first + count - 1 (counted from 0) into
    // `rows`, one row of the block each and in order, and gives each row its
    // look in `looks`. False when a read failed (the user is told as for
    // every read): the grid keeps nothing of it.
    virtual bool read(int first, int count, FlexGridRows& rows, std::vector<FlexGridRowLook>& looks) = 0;
    // Type-to-find without reading the rows one page after the other: sets
    // `row` to the first row from `from` on, else the first from the list's
    // start (counted from 0, in the list's order), whose text in column
    // `col` begins with `typed` as FlexGrid::beginsAsTyped compares; -1 when
    // none does. A read that fails is told as every read. False when the
    // source has no search of its own for the column: the grid then reads
    // the pages in turn (the default).
    virtual bool find(int col, const QString& typed, int from, int& row)
    {
        Q_UNUSED(col);
        Q_UNUSED(typed);
        Q_UNUSED(from);
        Q_UNUSED(row);
        return false;
    }
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr, const QString& name = QStringLiteral("MSFlexGrid1"));
    ~FlexGrid() override;

    // ---- size
    int Rows() const { return dataRows() + 1; }  // header included
    void setRows(int rows);                       // at least 1 (the header)
    int Cols() const;
    void setCols(int cols);
    int dataRows() const;

    // ---- cells; row 0 is the header
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    void setHeader(const QStringList& texts);  // also sets Cols when it grows
    QStringList headerTexts() const;
    // Appends a data row from tab-separated text.
    void AddItem(const QString& tabSeparated);
    // Appends a data row with these cells (a cell may hold a tab); cells
    // beyond the column count are dropped, missing ones stay empty.
    void AddRow(const QStringList& cells);
    // Appends row `row` of a block written cell by cell (the same rules for
    // its cells).
    void AddRow(const FlexGridRows& rows, int row);
    // Appends one data row per row the statement returns, read straight from
    // the database: grid column c shows the statement's column columns[c]
    // (by position; -1 or a column beyond the statement's leaves the cell
    // empty; Null shows empty). `added`, when given, sees each row just added
    // (dataRows() is its number), for columns the grid does not show. False
    // when the statement failed, also half-way (the user was told): then
    // none of its rows stays.
    bool AddRows(const QString& sql, const QVariantList& values, const QVector<int>& columns,
                 const std::function<void(const kdb::RowReader&)>& added = {});
    // The same with each of the first `cols` cells made by `cell` from the
    // row, column by column from the left.
    bool AddRows(const QString& sql, const QVariantList& values, int cols,
                 const std::function<QString(const kdb::RowReader&, int col)>& cell,
                 const std::function<void(const kdb::RowReader&)>& added = {});
    // Room for `rows` more data rows, so that appending them moves nothing.
    void reserveRows(int rows);
    // Inserts a data row before `row` (dataRows() + 1: at the end).
    void InsertRow(int row, const QStringList& cells);
    void RemoveItem(int row);
    // Removes every data row; the header stays.
    void clearData();
    // Shows the rows of `source` in place of rows of its own (they go, as
    // with clearData): the grid reads them page by page as they are looked
    // at. A grid fed so takes no rows, texts or row looks of its own until
    // clearData.
    void setSource(std::unique_ptr<FlexGridSource> source);
    // How many data rows the grid holds the texts of now (the pages read of
    // a source, or every row).
    int heldRows() const;

    // Refills the list as `fill` does (clearing it, giving it its columns,
    // reading its rows, fitting them), inside one reading (Db::reading).
    // When a read in it failed, the grid shows again all it showed before:
    // its rows (the pages it held of a source, and its source), their looks
    // and names, its columns and header, its size and place, the selected
    // rows, the current cell and the rows in view; false is returned, and
    // the caller leaves the rest of its window as it was. The user is told
    // of the failure once, over the list as it was. The window the grid
    // stands in is not painted while `fill` runs, so that a wait for the
    // file shows it unchanged.
    bool refill(const std::function<void()>& fill);
    // The same for several lists that one fill refills together: when a
    // read failed, each shows again what it showed before.
    static bool refill(const QVector<FlexGrid*>& grids, const std::function<void()>& fill);

    // Typing in the list selects the first row, from the current one on and
    // round to the first, whose text in the current column begins with
    // what was typed: keys typed in quick succession (within the
    // application's keyboard input interval, by the clock seam) add up to
    // one text; the same key typed again goes on to the next row that begins
    // with it. A list read in pages finds the row among all its rows, not
    // only among those held: its source's own search where it has one, else
    // its pages in turn, in one reading; the found row's page is held. When
    // a read failed the user is told once and the selection stays.
    void keyboardSearch(const QString& search) override;
    // Whether a cell's text begins with what was typed, as typing in a list
    // compares: letter by letter, without regard to case.
    static bool beginsAsTyped(QStringView text, QStringView typed)
    {
        return text.startsWith(typed, Qt::CaseInsensitive);
    }

    // ---- columns
    int ColWidth(int col) const;  // twips
    void setColWidth(int col, int twips);
    // The width the column takes on screen, in pixels (0 when hidden).
    int ColWidthPx(int col) const;
    bool isColumnHidden(int col) const { return ColWidth(col) == 0; }
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment a);

    // ---- rows
    int RowHeight(int row) const;  // twips, row 0 = header
    void setRowHeight(int row, int twips);
    // Gives every data row the same height (also rows added later).
    void setDataRowHeight(int twips);

    // ---- look of cells
    // A cell's own look wins over its row's; setting a row's look replaces
    // what its cells had of that kind.
    void setCellBackColor(int row, int col, const QColor& c);
    QColor CellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& c);
    // The text colour a data cell was given (its own, else its row's);
    // invalid when it has none and shows the grid's text colour.
    QColor CellForeColor(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool CellFontBold(int row, int col) const;
    // The font a cell shows: the header's or the grid's, bold where the cell
    // or its row was made bold (or not bold where it was made so).
    QFont CellFont(int row, int col) const;
    // Alignment of one cell (row 0: a header cell); the column's otherwise.
    void setCellAlignment(int row, int col, Qt::Alignment a);
    Qt::Alignment CellAlignment(int row, int col) const;
    void setRowBackColor(int row, const QColor& c);
    void setRowForeColor(int row, const QColor& c);
    void setRowFontBold(int row, bool bold);
    // Alternating back colours of the data rows, drawn by the grid itself:
    // odd rows (1, 3, ...) `odd` (it becomes the grid's body colour), even
    // rows `even`. A cell's own back colour is drawn over them. CellBackColor reports them for cells without one.
    void setStripeColors(const QColor& odd, const QColor& even);
    // Removes the own back colour of every data cell and row that has one.
    void clearCellBackColors();

    // A picture in a header cell (the sort marker), left of its text.
    void setHeaderIcon(int col, const QIcon& icon);
    QIcon HeaderIcon(int col) const;

    // Colours of the header, the selection and the grid (the shared palette
    // of the list windows sets them). The area behind the cells shows the
    // body's colour; the colour behind is kept for those who ask.
    void setFixedColors(const QColor& back, const QColor& fore);
    void setSelectionColors(const QColor& back, const QColor& fore);
    void setBodyColors(const QColor& back, const QColor& fore, const QColor& backgroundBehind,
                       const QColor& lines);
    QColor BackColorFixed() const { return backFixed_; }
    QColor ForeColorFixed() const { return foreFixed_; }
    QColor BackColorSel() const { return backSel_; }
    QColor GridLineColor() const { return lines_; }

    // ---- selection: current row and the end of a row range; 0 = none
    int Row() const;
    void setRow(int row);
    int RowSel() const;
    void setRowSel(int row);
    void clearSelectionRows();
    QVector<int> selectedDataRows() const;  // ascending, data rows only
    void setMultiSelect(bool on);

    int TopRow() const;  // first visible data row
    void setTopRow(int row);
    int MouseRow() const { return mouseRow_; }  // row under the mouse, -1 none

    // The current cell's column (for windows that need it).
    int Col() const;

    // Font of the data cells (and of the header).
    void setGridFont(const QFont& f);

    // How many data rows fit into the visible height.
    int visibleDataRows() const;

    // Whether a data cell shows less than its whole text: a name the name
    // rule shortened, or a text that needs more room (with its margins, in
    // the cell's font) than the cell has. Such a cell, and a header cell
    // narrower than its text, shows its whole text as a tooltip while the
    // mouse rests on it (worked out then, for that cell alone).
    bool cellTextCut(int row, int col) const;

    // ---- names
    // A data cell that holds a person's name by its parts (its text is the
    // name as written, set as any other): it shows the name as the name rule
    // fits it into its column (fitName), and a name shown shorter than it is
    // counts as cut. Rows inserted or removed move their names with them;
    // clearData drops them all.
    void setCellName(int row, int col, const ShownName& name);
    // A data cell that holds several names joined by `separator` (the two
    // players of a pairing, "Roth Jan / Vogel Lisa"): its text is the names
    // as written, joined; it shows each within its share of the column as
    // fitNames says.
    void setCellNames(int row, int col, const QVector<ShownName>& names, const QString& separator);
    // The parts of the name of a cell that holds one, to read or change;
    // null where it holds none or several.
    ShownName* cellName(int row, int col);
    // The names a data cell holds and their separator.
    struct CellNames {
        QVector<ShownName> names;
        QString separator;
        QString text() const;
    };
    // The names of a data cell whose text is still theirs; none where it
    // holds none or was given another text since.
    std::optional<CellNames> cellNames(int row, int col) const;
    // What a data cell shows of its text in its column: names as the rule
    // fits them, any other text as it is (the view cuts it where it must).
    QString shownText(int row, int col) const;
    // Lets the names of a column take a smaller type where the grid's does
    // not show each of them whole or shortened, as on the sheets: the largest
    // size, in quarter points down to `smallestPoints`, at which each does;
    // below that they are cut. 0 (the default): names keep the grid's type.
    void setSmallestNameType(double smallestPoints);
    // The size (points) the names of a column take.
    double namePoints(int col) const;

    // ---- frame and outer height
    // 0 flat, 1 three-dimensional (the default). The frame counts 37 twips
    // (flat) or 90 twips (3-D) of the grid's height.
    int Appearance() const { return appearance_; }
    void setAppearance(int appearance);
    int frameTwips() const { return appearance_ == 0 ? 37 : 90; }
    // The grid's outer height in twips: its frame plus the rows it shows.
    int Height() const;
    void setHeight(int twips);

signals:
    void headerClicked(int col);
    void cellClickedAt(int row, int col);        // rows numbered from 1
    void cellDoubleClickedAt(int row, int col);
    void rowChanged(int row);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    QSize viewportSizeHint() const override;

private:
    friend class FlexGridModel;
    friend class FlexGridHeader;
    friend class FlexGridDelegate;
    // Everything the grid shows, kept while a refill runs (see refill).
    struct Shown;
    std::unique_ptr<Shown> keepShown() const;
    void showAgain(const Shown& kept);
    // Tells the view of the rows added since it last heard.
    void syncRows() const;
    // Has the view hear of rows appended by now before it next lays out or paints.
    void postSync();
    void setCellColor(int row, int col, const QColor& c, bool back);
    void setRowColor(int row, const QColor& c, bool back);
    void applyColors();
    void fontsChanged();

    FlexGridModel* model_ = nullptr;
    CellTipsDelegate* delegate_ = nullptr;
    QVector<int> widths_;
    QColor backFixed_{0xC0, 0xC0, 0xC0}, foreFixed_{Qt::black};
    QColor backSel_{0x00, 0x00, 0x80}, foreSel_{Qt::white};
    QColor back_{Qt::white}, fore_{Qt::black}, backBkg_{0x80, 0x80, 0x80}, lines_{0xC0, 0xC0, 0xC0};
    QColor stripeEven_;  // invalid: no stripes
    QFont plainCellFont_, boldCellFont_;  // the grid font, not bold and bold
    int mouseRow_ = -1;
    int appearance_ = 1;
    int heightTwips_ = -1;
    bool syncPosted_ = false;
    // What was typed to find a row so far, and when its last key came.
    QString typed_;
    QDateTime typedAt_;
    // The names of the cells that hold them, by (row << 32 | column).
    QHash<quint64, CellNames> names_;
    // A name whose cell's text is just its surname, a blank and its first
    // names (as a list of thousands of players writes each of them) is kept
    // by its column, row by row, as where its surname ends in that text and
    // the text's length, rather than as an entry of its own: its parts come
    // back from the text. A text set anew moves such a name to an entry of
    // its own, which keeps it as before. A cell's name is in one of the two
    // stores at most; rows inserted or removed move both alike, and rows or
    // columns dropped take their names from both (dropNamesPast).
    struct PlainName {
        qint32 surnameEnd = -1;  // -1: the cell holds no such name
        qint32 length = 0;
    };
    QVector<QVector<PlainName>> plainNames_;  // by column; index 0: row 1
    const PlainName* plainName(int row, int col) const;
    // Keeps `name` in the plain store where its parts are the cell's text as
    // said above; false where they are not.
    bool keepPlainName(int row, int col, const ShownName& name);
    // Keeps `names` as the cell's entry, in place of any plain name.
    void keepNameEntry(int row, int col, CellNames names);
    // Moves a cell's plain name to an entry of its own, its parts taken from
    // the cell's text as it still stands: the one way a name leaves the
    // plain store but for its row or column going.
    void makePlainNameEntry(int row, int col);
    // Drops the names of the cells past `rows` data rows or `cols` columns.
    void dropNamesPast(int rows, int cols);
    // Whether a cell can hold names: a data cell of a list held whole.
    bool namesCell(int row, int col) const;
    bool holdsNames(int row, int col) const;
    bool anyNames() const { return !names_.isEmpty() || !plainNames_.isEmpty(); }
    double smallestNameType_ = 0;
    // The size the names of a column take, by column, worked out when first
    // asked after the names, the widths or the type changed.
    mutable QHash<int, double> namePoints_;
    void namesChanged();
    // Moves the names of the rows from `row` on by `by` rows (a row removed:
    // -1, its own name dropped).
    void shiftNames(int row, int by);
};

// What a window changes for a refill of its list: the sort a click on a
// header chose, the row it selects again, the mode of its data sheet, the
// round a box picked. Each value is kept as it was before the change, and
// put back when the refill failed (its read could not be done whole: the
// list shows what it showed, FlexGrid::refill), so that the window goes on
// as its list shows it:
//
//     RefillChange change;
//     if (!change.keep(sort_).click(col))
//         return;
//     change.keep(reselect_) = 0;
//     change.refill([this] { return FillGrid(); });
class RefillChange {
public:
    // Keeps `value` as it is now; the change may then alter it.
    template <typename T>
    T& keep(T& value)
    {
        undo_.push_back([&value, was = value]() mutable { value = std::move(was); });
        return value;
    }
    // Keeps a value the window holds behind a setter: `now`, put back
    // through `set`.
    template <typename T, typename Set>
    void keep(T now, Set set)
    {
        undo_.push_back([now = std::move(now), set = std::move(set)]() mutable { set(now); });
    }
    // Runs the window's fill of its list; where it returns false, every
    // value kept goes back, the last kept first. The fill's answer.
    bool refill(const std::function<bool()>& fill);

private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace kordavin
