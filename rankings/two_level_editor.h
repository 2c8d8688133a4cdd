// The two-level list editor of the points schemes and the ranking lists: one
// grid lists every record (a bold "header row", row type "0") followed by
// its detail rows (row type "1"); a data sheet Frame1 edits a header record,
// a second sheet Frame2 a detail record. The list keeps Enter, Ctrl-D,
// Ctrl-X and Esc of the list windows but has no Ctrl-N, and the grid stays
// usable while a sheet is open.
#pragma once

#include "foundation/flexgrid.h"
#include "foundation/window_registry.h"
#include "masterdata/master_data_form.h"
#include "rankings/rankings_data.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QLabel;

namespace kordavin::rankings {

struct TwoLevelSpec {
    QString windowName;
    QString designedCaption;
    QString designedTitle;        // ml_label(0)
    QVector<ListColumn> columns;  // column 0 the key, column 1 the row type
    // The list buttons top to bottom: object name and designed caption.
    QVector<QPair<QString, QString>> buttons;
    // Buttons that only work on a header row.
    QStringList headerOnlyButtons;
    int lastVisibleRow = 20;
    int sheetGapTwips = 300;
};

// One grid row: the row type and the six (or more) cells.
struct EditorRow {
    bool header = false;
    QStringList cells;
};

class TwoLevelEditor : public KWindow {
    Q_OBJECT
public:
    TwoLevelEditor(const TwoLevelSpec& spec, QWidget* parent = nullptr);

    FlexGrid* grid() const { return grid_; }
    QGroupBox* sheet1() const { return frame1_; }
    QGroupBox* sheet2() const { return frame2_; }
    QPushButton* button(const QString& name) const;
    QLabel* titleLabel() const { return title_; }

    // The grid's selected data row (0 none) and its row type ("0", "1", "").
    int selectedRow() const;
    QString rowType(int row) const;
    bool isHeaderRow(int row) const { return rowType(row) == QLatin1String("0"); }

    // Fills the list anew; false when a read failed (the user was told):
    // the list and the window show what they showed.
    bool FillGrid();
    void EnableListButtons();
    void DisableListButtons();
    // Enter, Ctrl-D, Ctrl-X on the list, Enter and Esc in the open sheet.
    bool ShortcutKeys(int code);
    void Close();

    // The actions behind the common buttons and keys.
    void Change();
    void Delete();
    virtual void SaveSheet1() = 0;
    virtual void SaveSheet2() = 0;
    void CancelSheet1();
    void CancelSheet2();

    // A sheet the user changed asks before the window goes.
    bool mayClose() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The window's data sheets, each with its save.
    virtual QVector<QPair<QGroupBox*, std::function<void()>>> editSheets();
    // Before the list puts another record into a sheet (the grid stays
    // usable while a sheet is open): an open sheet the user changed is saved,
    // given up or kept, as the user says. False when it stays, and when it
    // was saved (the list was filled anew under the user's click).
    bool mayReplaceOpenSheet();

    // The rows to show, in order; nothing when the statement failed.
    virtual std::optional<QVector<EditorRow>> listRows() = 0;
    // After a fill that was asked to select a new header record: whether
    // header row `cells` is that record (the last match wins).
    virtual bool isNewRecord(const QStringList& /*cells*/) const { return false; }
    // Fill the sheet for a change of data row `row`; the field to focus.
    virtual QWidget* prepareHeaderChange(int row) = 0;
    virtual QWidget* prepareDetailChange(int row) = 0;
    // The name the delete question shows for `row`.
    virtual QString deleteName(int row) const = 0;
    // Whether `row` may be deleted at all; a refusal tells the user why and
    // comes before the question.
    virtual bool mayDelete(int /*row*/, bool /*header*/) { return true; }
    virtual WriteResult deleteRecord(int row, bool header) = 0;

    // The key (column 0) of a data row.
    qint64 rowKey(int row) const;
    // After a save that went through: the sheet closes, the list is filled anew.
    void finishSave(QGroupBox* sheet);

    // Builds a sheet with the designed caption "Datenblatt" and the
    // save/cancel buttons named but_save<suffix>/but_cancel<suffix>.
    QGroupBox* makeSheet(const QString& name, const QString& suffix, int widthTwips, int heightTwips);
    QLabel* sheetLabel(QGroupBox* sheet, int index, const QString& designed, int left, int top, int width = 2415);
    // Finishes construction: translation, first fill, both sheets hidden.
    void load();
    void translate();
    // Buttons that turn bold under the mouse (the list's and the sheets' are in).
    HoverBold* hover() const { return hover_; }
    // Shows one of the two sheets (the other one closes).
    void openSheet(QGroupBox* sheet, QWidget* focus);
    // Marks a field as wrong, shows `message` and gives it the focus.
    void markField(QWidget* field, const QString& message);
    // True when the write went through; otherwise the user is told why
    // (MsgNoRecord for a record that is gone; a failed statement was shown
    // by the database layer).
    bool writeSucceeded(WriteResult r);

    TwoLevelSpec spec_;
    int rowToReselect_ = 0;
    bool selectNew_ = false;

private:
    void onGridClick();
    void layoutAfterFill();
    // The designed margin left of the list where the window has the room;
    // a narrower window takes it from there, down to a narrow margin, so
    // that the buttons beside the list stay in view.
    void placeOnWidth();

    FlexGrid* grid_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* label1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QVector<QPushButton*> buttons_;
    HoverBold* hover_ = nullptr;
};

}  // namespace kordavin::rankings
