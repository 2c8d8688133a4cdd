// The list-and-data-sheet pattern of every list window.
//
// A list window shows the rows of one table in a sortable grid (MSFlexGrid1)
// and edits one record at a time in a data sheet (Frame1) that opens below
// the grid. The pieces here are usable on their own (the registration and
// tournament windows have their own layouts and use the parts they need) or
// together through MasterDataForm, which the master-data windows derive from.
//
//   ListPalette      the six grid colours every list grid shares
//   SheetMode        the sheet's mode letter: "A" add, "U" change, "D" delete, "" none
//   SortState        header sorting: order text per column and direction,
//                    a second click on the same column reverses it
//   drawSortMarker   the triangle and the four blanks in the sort column's header
//   fitListRows      row heights, alternating row colours, bold header, and the
//                    height that shows rows 0..lastVisibleRow (GridVisibleHeight)
//   ReselectRow      makes a list row current and selected (no synthetic keys)
//   DataSheet        the Frame1 group box with its mode (vwkz) and key (vwind)
//   RequiredFieldMark / InputColourReset   the yellow field, message and focus
//   HoverBold        command buttons turn bold under the mouse
//   KeyPreview / keyCode   the window sees each key before the focused control
//   MasterDataForm   the whole window: fill, sort, add, change, save, cancel,
//                    delete with question, refresh/search, keys, layout
//   NameListForm     a MasterDataForm whose records have a name and a short
//                    name (clubs, teams)
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/module1.h"
#include "foundation/sheet_guard.h"
#include "foundation/window_registry.h"

#include <QColor>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;

namespace kordavin {

// ---------------------------------------------------------------- colours

// The six colours every list grid gets before it is filled (0xBBGGRR).
struct ListPalette {
    static constexpr std::uint32_t BackColorFixed = 0x0057AE;  // header background
    static constexpr std::uint32_t ForeColorFixed = 0xFFFFFF;  // header text
    static constexpr std::uint32_t ForeColor = 0x000000;       // list text
    static constexpr std::uint32_t BackColor = 0x80FFFF;       // cells without own colour
    static constexpr std::uint32_t ForeColorSel = 0x0000FF;    // selected row text
    static constexpr std::uint32_t BackColorSel = 0x42A0FF;    // selected row background
    static void apply(FlexGrid* grid);
};

// ---------------------------------------------------------------- sheet mode

enum class SheetMode { None, Add, Update, Delete };
QString sheetModeText(SheetMode m);             // "", "A", "U", "D"
SheetMode sheetModeFromText(const QString& t);  // anything else -> None

// ---------------------------------------------------------------- header sort

// The order texts of one sortable column. They are fixed texts of the
// program, never built from user input, and go after " ORDER BY ".
struct SortKey {
    int column = 0;
    QString ascending;
    QString descending;
};

class SortState {
public:
    // What a click on a header cell that has no SortKey does.
    enum class Unsortable {
        Ignore,           // nothing happens (the master-data windows)
        RevertToPrevious  // sort column := previous sort column, no refill (registration lists)
    };

    SortState() = default;
    SortState(QString defaultOrder, QVector<SortKey> keys, int sortColumn = 1, int previousColumn = 0,
              Unsortable unsortable = Unsortable::Ignore);

    // A click on header cell `col`. Returns true when the list must be
    // refilled with the new orderText(). A second click on the sorted column
    // reverses it, a third sorts it ascending again, another column always
    // starts ascending.
    bool click(int col);

    const QString& orderText() const { return order_; }
    int sortColumn() const { return column_; }
    int previousColumn() const { return previous_; }
    bool ascending() const { return ascending_; }
    QString direction() const { return ascending_ ? QStringLiteral(" ASC") : QStringLiteral(" DESC"); }
    const QString& defaultOrder() const { return default_; }
    const QVector<SortKey>& keys() const { return keys_; }
    bool isSortable(int col) const;
    // True when `text` is the default or one of the keys' texts (the fills
    // use only such texts after ORDER BY).
    bool isKnownOrder(const QString& text) const;

private:
    QString default_;
    QString order_;
    QVector<SortKey> keys_;
    int column_ = 1;
    int previous_ = 0;
    bool ascending_ = true;
    Unsortable unsortable_ = Unsortable::Ignore;
};

// Where the four blanks go that make room for the marker.
enum class MarkerBlanks { After, Before };

// Sort marker: every header cell gets no picture, the sort column gets the
// ascending (white triangle pointing down) or descending (pointing up)
// picture, aligned left, and four blanks added to its text. Call it right
// after the header texts were written.
void drawSortMarker(FlexGrid* grid, int sortColumn, bool ascending,
                    MarkerBlanks blanks = MarkerBlanks::After);

// ---------------------------------------------------------------- row fitting

// Gives every row one height (the list font of a_system plus a fifth of a
// line), colours the rows in the highlight style (yellow selection with red
// text, odd rows the window colour, even rows pale yellow, header bold),
// stores in state().GridVisibleHeight the height (twips) that shows rows
// 0..lastVisibleRow and returns the height (twips) that shows all rows.
// Both count the grid's frame as drawn, so a grid given the pixel height
// twipsToPx(height) shows exactly those rows (not grid->setHeight(), which
// adds the designed frame). The look is that of Module1::FitGridRows in
// the highlight style with the system font, with the same row height, but
// the work per row is constant (one default row height, alternating colours
// drawn by the view rather than set cell by cell), so a list of 10,000 rows
// fills quickly.
int fitListRows(FlexGrid* grid, int lastVisibleRow, QLabel* measuringLabel = nullptr);

// ---------------------------------------------------------------- reselect

// Makes data row `row` current and selected with `topRow` as the first
// visible row where the list allows it, and gives the grid the focus. A row
// beyond the list selects the last row; row <= 0 or an empty list selects
// nothing.
void ReselectRow(FlexGrid* grid, int row, int topRow);

// ---------------------------------------------------------------- fields

// Back colour of an input field (0xBBGGRR).
void setFieldColor(QWidget* field, std::uint32_t bbggrr);
QColor fieldColor(const QWidget* field);

// A required field that is empty: its back colour becomes FieldColorError,
// the message MsgInputRequired is shown (exclamation icon), the field takes
// the focus.
void RequiredFieldMark(QWidget* owner, QWidget* field);

// The field's back colour returns to FieldColorNormal when it loses the
// focus, undoing a RequiredFieldMark.
void InputColourReset(QWidget* field);

// ---------------------------------------------------------------- hover

// Command buttons turn bold under the mouse; moving over a reset area (the
// window background, a frame) sets all of them back to normal weight.
class HoverBold : public QObject {
    Q_OBJECT
public:
    explicit HoverBold(QObject* parent) : QObject(parent) {}
    void addButton(QPushButton* b);
    void addResetArea(QWidget* w);
    void reset();  // all buttons normal weight

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QVector<QPointer<QPushButton>> buttons_;
    QVector<QPointer<QWidget>> areas_;
};

// ---------------------------------------------------------------- keys

// The key as the list windows know it: 13 Enter, 27 Esc, 14 Ctrl-N,
// 4 Ctrl-D, 24 Ctrl-X, other Ctrl-letters 1..26, printable characters by
// their code; 0 for anything else.
int keyCode(const QKeyEvent* e);

// Lets `window` see every key press aimed at it or one of its controls
// before the control does. The handler returns true to consume the key.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(int keyCode, QKeyEvent* e)>;
    KeyPreview(QWidget* window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> window_;
    Handler handler_;
};

// ---------------------------------------------------------------- data sheet

// The data sheet Frame1: a group box (designed caption "Datenblatt",
// translated by the key "Frame1") holding the input fields txtfld1(i), the
// buttons but_save and but_cancel, and the hidden mode letter vwkz and
// record key vwind. Its guard keeps the fields on one line, Tab in reading
// order and knows whether the user changed the record shown.
class DataSheet : public QGroupBox {
    Q_OBJECT
public:
    explicit DataSheet(QWidget* parent, const QString& name = QStringLiteral("Frame1"));

    SheetMode mode() const;
    void setMode(SheetMode m);
    QString key() const;  // vwind: "0" for a new record
    void setKey(const QString& k);

    // Creates txtfld1(i) at a designed place (twips), or returns it.
    QLineEdit* addField(int index, int left, int top, int width, int height = 270, int maxLength = 0);
    QLineEdit* field(int index) const;
    QVector<QLineEdit*> fields() const;  // by index
    // A caption ml_label(i) at a designed place (twips).
    QLabel* addLabel(int index, const QString& designed, int left, int top, int width = 2415);

    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    SheetGuard* guard() const { return guard_; }
    // Places the two buttons (twips), each 1815 x 300.
    void placeButtons(int saveLeft, int cancelLeft, int top);

    // Typing replaces a field's old text: the first field, which takes the
    // focus when the sheet opens, gets its first 50 characters selected; the
    // others select their text when Tab brings the focus to them (a line
    // edit does that itself), so no field but the focused one shows a
    // selection.
    void selectFieldTexts();
    // After the children are built: the title bold, the fields in a normal font.
    void finishLayout();

private:
    QVector<QLineEdit*> fields_;  // txtfld1(i) at index i
    QLineEdit* vwkz_;
    QLineEdit* vwind_;
    QPushButton* save_;
    QPushButton* cancel_;
    SheetGuard* guard_;
};

// A click on the header cell `col` of a list that has a data sheet: the
// list sorted by that column (SortState::click), with the sheet closed and
// no row to select again, refilled by `fill`; where the refill fails
// (RefillChange), the sort, the row and the sheet are as they were.
void sortListWithSheet(int col, SortState& sort, int& reselect, DataSheet* sheet, const std::function<bool()>& fill);

// ---------------------------------------------------------------- the window

struct ListColumn {
    QString header;                 // designed header text (may be empty)
    int widthTwips = 0;             // 0 hides the column
    Qt::Alignment align = {};       // empty: the grid's default
};

// Sets the grid's columns: their widths and, where a column names one, their
// alignment (else `fallback`, when given). Returns the visible width in pixels.
int applyListColumns(FlexGrid* grid, const QVector<ListColumn>& columns, Qt::Alignment fallback = {});
// Gives a filled list its size: all its rows (`allRowsTwips`, as fitListRows
// gave them) where they fit into GridVisibleHeight, else that height with a
// vertical scroll bar; as wide as its columns (`columnsPx`) and the scroll
// bar.
void sizeList(FlexGrid* grid, int allRowsTwips, int columnsPx);

struct ListSpec {
    QString windowName;             // object name and text key, e.g. "frmSpieler"
    QString designedCaption;        // window caption until the menu gives its own
    QString designedTitle;          // ml_label(0) above the list
    QVector<ListColumn> columns;    // column 0 = the record's key
    bool writeDesignedHeaders = true;
    QString defaultOrder;
    QVector<SortKey> sortKeys;
    int lastVisibleRow = 11;        // rows 0..n visible without scrolling
    int buttonGapTwips = 300;       // list to buttons
    int sheetGapTwips = 300;        // list to sheet
    int buttonSpacingTwips = 360;   // from one list button to the next
    int gridLeftTwips = 960;
    int gridTopTwips = 960;
    bool hasSearch = false;         // dspstart, cmd_refresh, ml_label(1) above the list
    bool changeSetsReselectRow = false;  // Change remembers the chosen row as row to reselect
    // Builds the window's data sheet (parent = the window); empty: a plain DataSheet.
    std::function<DataSheet*(QWidget*)> makeSheet;
};

// The cells of list rows read by a statement (nothing when it failed), for
// MasterDataForm::listRows().
template <class Row, class Cells>
std::optional<QVector<QStringList>> cellsOf(const std::optional<QVector<Row>>& rows, Cells cells)
{
    if (!rows)
        return std::nullopt;
    QVector<QStringList> out;
    out.reserve(rows->size());
    for (const Row& r : *rows)
        out.append(cells(r));
    return out;
}

// The list window. A window derives from it, builds its sheet fields in its
// constructor (into sheet()), then calls load(). The hooks below carry what
// is the window's own; everything else is done here.
class MasterDataForm : public KWindow {
    Q_OBJECT
public:
    MasterDataForm(const ListSpec& spec, QWidget* parent = nullptr);
    ~MasterDataForm() override;

    // ---- controls (named as the window has them)
    FlexGrid* grid() const { return grid_; }
    DataSheet* sheet() const { return sheet_; }
    QPushButton* addButton() const { return cmdAdd_; }
    QPushButton* changeButton() const { return cmdUpd_; }
    QPushButton* deleteButton() const { return cmdDel_; }
    QPushButton* closeButton() const { return cmdEnde_; }
    QLineEdit* searchBox() const { return search_; }       // null without search
    QPushButton* refreshButton() const { return refresh_; }
    QLabel* titleLabel() const { return title_; }
    const SortState& sortState() const { return sort_; }

    // ---- state
    bool listMode() const;  // sheet hidden

    // ---- the actions (what the buttons, keys and clicks run)
    // Fills the list anew; false when a read failed (the user was told):
    // the list and the window show what they showed.
    bool FillGrid();
    void HeaderSort(int col);
    void Add();
    void Change();
    void Save();
    void Cancel();
    void Delete();
    void Refresh();
    void Close();
    void EnableListButtons();
    void DisableListButtons();
    // The key table; true when the key was consumed.
    bool ShortcutKeys(int code);
    // A sheet the user changed asks before the window goes.
    bool mayClose() override;

protected:
    // Builds the sort state, translates and fills. Derived constructors call
    // it once their sheet is built.
    void load();

    // An extra list button below the four (e.g. "alle freigeben"); it is
    // switched and made bold with the others.
    QPushButton* addListButton(const QString& name, const QString& caption, int extraGapTwips = 120);

    // ---- hooks
    // The list rows in the order to show, each the cells in column order
    // (key first); nothing when the statement failed (the user was told).
    // A window that adds its rows itself (addListRows) gives none here.
    virtual std::optional<QVector<QStringList>> listRows() { return QVector<QStringList>(); }
    // True when list row `index` (0-based, in the order listRows() gave)
    // is the record the sheet holds (for reselecting after a fill); by
    // default the name in column 1 equals txtfld1(0) exactly.
    virtual bool matchesSheet(int index, const QStringList& cells) const;
    // Adds the list rows in the order to show to `grid` and returns the row
    // of the record the sheet holds (the last one when several are, 0 when
    // none is); -1 when the statement failed (the user was told). By default
    // the rows of listRows() with matchesSheet(); long lists add theirs
    // straight from their query.
    virtual int addListRows(FlexGrid* grid);
    // Empties the sheet and sets the defaults of a new record.
    virtual void prepareAdd() = 0;
    // Fills the sheet with the record of list row `row`; false: it cannot
    // be changed (the user was told) and nothing of the sheet changed.
    virtual bool prepareChange(int row) = 0;
    // Checks the required fields in the window's order; the first missing
    // one gets RequiredFieldMark and false is returned.
    virtual bool checkRequired();
    // The required fields, in order (used by the default checkRequired).
    virtual QVector<QLineEdit*> requiredFields() const { return {}; }
    // Writes the sheet: insert for mode Add, update for mode Update. False
    // when it failed (the user was told); the sheet stays open.
    virtual bool writeRecord() = 0;
    // Gets ready to delete list row `row` (mode D is set already): e.g. puts
    // the record's key and name into the hidden sheet.
    virtual void prepareDelete(int /*row*/) {}
    // The name shown in the delete question.
    virtual QString deleteName(int row) const;
    // Deletes the record of list row `row`.
    virtual bool deleteRecord(int row) = 0;
    // The list query reads the search box (windows with a search).
    QString searchText() const;

    void TranslateForm();
    void placeSheet();
    void resizeEvent(QResizeEvent* e) override;
    ListSpec spec_;

private:
    void buildList();
    int listWidth_ = 0;  // the list as wide as its columns
    void layoutAfterFill();
    // The list, its buttons, the controls above it and the sheet below it
    // moved together to the left margin the window's width allows.
    void placeOnWidth();
    // A list wider than the window leaves its buttons the room beside it
    // and scrolls its columns across itself.
    void fitListToWidth();
    int contentWidth() const;
    void openSheet();
    QVector<QPushButton*> listButtons() const;  // the four and the extra ones
    QVector<QWidget*> listControls() const;

    FlexGrid* grid_ = nullptr;
    DataSheet* sheet_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* label1_ = nullptr;  // Label1, the hidden measuring label
    QLabel* searchLabel_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdUpd_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
    QVector<QPushButton*> extraButtons_;
    QVector<int> extraGaps_;
    HoverBold* hover_ = nullptr;
    KeyPreview* keys_ = nullptr;
    SortState sort_;
    int reselect_ = 0;
    bool searchFocus_ = false;
};

// A list of records with a name (column 1, txtfld1(0)) and a short name
// (column 2, txtfld1(1)), both required: the clubs and the teams. Change
// fills the sheet from the list row.
class NameListForm : public MasterDataForm {
    Q_OBJECT
protected:
    // The sheet: the captions ml_label(1) and ml_label(2) above the two
    // fields; shortMaxLength 0 leaves the short name unlimited.
    NameListForm(const ListSpec& spec, const QString& nameCaption, int shortMaxLength, QWidget* parent);

    void prepareAdd() override;
    bool prepareChange(int row) override;
    QVector<QLineEdit*> requiredFields() const override;
};

}  // namespace kordavin
