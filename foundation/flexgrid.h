// The list grid of every list window. Row 0 is the header (it stays in place
// while the data scrolls); data rows are numbered from 1. Widths are in twips;
// a width of 0 hides a column on screen and in print.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QVector>

namespace kordavin {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr, const QString& name = QStringLiteral("MSFlexGrid1"));

    // ---- size
    int Rows() const { return rowCount() + 1; }   // header included
    void setRows(int rows);                       // at least 1 (the header)
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int dataRows() const { return rowCount(); }

    // ---- cells; row 0 is the header
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    void setHeader(const QStringList& texts);  // also sets Cols when it grows
    QStringList headerTexts() const;
    // Appends a data row from tab-separated text.
    void AddItem(const QString& tabSeparated);
    void RemoveItem(int row);
    // Removes every data row; the header stays.
    void clearData();

    // ---- columns
    int ColWidth(int col) const;  // twips
    void setColWidth(int col, int twips);
    bool isColumnHidden(int col) const { return ColWidth(col) == 0; }
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment a);

    // ---- rows
    int RowHeight(int row) const;  // twips, row 0 = header
    void setRowHeight(int row, int twips);
    // Gives every data row the same height (also rows added later).
    void setDataRowHeight(int twips);

    // ---- look of cells
    void setCellBackColor(int row, int col, const QColor& c);
    QColor CellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& c);
    void setCellFontBold(int row, int col, bool bold);
    bool CellFontBold(int row, int col) const;
    // The font a cell shows: its own, else the header's or the grid's.
    QFont CellFont(int row, int col) const;
    void setRowBackColor(int row, const QColor& c);
    // Alternating back colours of the data rows, drawn by the grid itself:
    // odd rows (1, 3, ...) `odd` (it becomes the grid's body colour), even
    // rows `even`. A cell's own back colour is drawn over them. CellBackColor reports them for cells without one.
    void setStripeColors(const QColor& odd, const QColor& even);
    // Removes the own back colour of every data cell that has one.
    void clearCellBackColors();

    // Colours of the header, the selection and the grid (the shared palette
    // of the list windows sets them).
    void setFixedColors(const QColor& back, const QColor& fore);
    void setSelectionColors(const QColor& back, const QColor& fore);
    void setBodyColors(const QColor& back, const QColor& fore, const QColor& backgroundBehind,
                       const QColor& lines);
    QColor BackColorFixed() const { return backFixed_; }
    QColor BackColorSel() const { return backSel_; }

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
    int Col() const { return currentColumn(); }

    // Font of the data cells.
    void setGridFont(const QFont& f);

    // How many data rows fit into the visible height.
    int visibleDataRows() const;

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

private:
    QTableWidgetItem* ensureItem(int row, int col);
    void applyColors();

    QVector<Qt::Alignment> align_;
    QVector<int> widths_;
    QColor backFixed_{0xC0, 0xC0, 0xC0}, foreFixed_{Qt::black};
    QColor backSel_{0x00, 0x00, 0x80}, foreSel_{Qt::white};
    QColor back_{Qt::white}, fore_{Qt::black}, backBkg_{0x80, 0x80, 0x80}, lines_{0xC0, 0xC0, 0xC0};
    QColor stripeEven_;  // invalid: no stripes
    int mouseRow_ = -1;
    int appearance_ = 1;
    int heightTwips_ = -1;
};

}  // namespace kordavin
