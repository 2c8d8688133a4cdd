/*
 * Shows header and detail records together in one grid and edits either kind in its own sheet
 * below the list. The spec supplies captions, columns and buttons, while listRows, the prepare
 * calls and deleteRecord deal with the records. load translates and fills the window; Change fills
 * and opens one sheet, and finishSave closes a sheet and reads the list again. While a sheet is
 * open the list buttons are off, which also decides where Enter goes. rowToReselect_ and
 * selectNew_ carry a wish for the selection into the next FillGrid, which uses them up.
 */
#include "two_level_editor.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QApplication>
#include <QLabel>

namespace kordavin::rankings {

namespace {
// Positions and sizes are in twips and go through twipsToPx before they reach Qt.
constexpr int kGridLeft = 960;
constexpr int kGridTop = 960;
constexpr int kButtonWidth = 1935;
constexpr int kButtonHeight = 300;
constexpr int kButtonSpacing = 360;
}  // namespace

TwoLevelEditor::TwoLevelEditor(const TwoLevelSpec& spec, QWidget* parent) : KWindow(spec.windowName, parent), spec_(spec)
{
    setWindowTitle(spec_.designedCaption);
    setMouseTracking(true);
    setWindowState(Qt::WindowMaximized);

    title_ = new QLabel(spec_.designedTitle, this);
    title_->setObjectName(QStringLiteral("ml_label(0)"));
    QFont tf(QStringLiteral("Verdana"));
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    title_->setFont(tf);

    // Stays hidden; it is there to be handed to fitListRows in FillGrid.
    label1_ = new QLabel(QStringLiteral("Label1"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(QFont(QStringLiteral("Arial"), 9));
    label1_->hide();

    grid_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid_->move(twipsToPx(kGridLeft), twipsToPx(kGridTop));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    // The cell coordinates are dropped because both handlers ask the grid for its selected row.
    connect(grid_, &FlexGrid::cellClickedAt, this, [this](int, int) { onGridClick(); });
    connect(grid_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Change(); });

    hover_ = new HoverBold(this);
    // The object name is the key button() searches by, so the names in the spec must agree with
    // those used below and in headerOnlyButtons.
    for (const auto& [name, caption] : spec_.buttons) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons_.append(b);
        hover_->addButton(b);
    }
    // A spec may leave out any of these three, since button() then gives null. Other buttons of
    // the spec get no click action from this constructor.
    if (QPushButton* b = button(QStringLiteral("cmd_upd")))
        connect(b, &QPushButton::clicked, this, [this] { Change(); });
    if (QPushButton* b = button(QStringLiteral("cmd_del")))
        connect(b, &QPushButton::clicked, this, [this] { Delete(); });
    if (QPushButton* b = button(QStringLiteral("cmd_ende")))
        connect(b, &QPushButton::clicked, this, [this] { Close(); });
    hover_->addResetArea(this);

    // The suffix "1" makes the second sheet's buttons but_save1 and but_cancel1, the names the
    // findChild calls below rely on. hover_ must exist by now, because makeSheet registers the
    // sheet's buttons with it.
    frame1_ = makeSheet(QStringLiteral("Frame1"), QString(), 5200, 1900);
    frame2_ = makeSheet(QStringLiteral("Frame2"), QStringLiteral("1"), 5200, 1900);
    connect(frame1_->findChild<QPushButton*>(QStringLiteral("but_save")), &QPushButton::clicked, this,
            [this] { SaveSheet1(); });
    connect(frame1_->findChild<QPushButton*>(QStringLiteral("but_cancel")), &QPushButton::clicked, this,
            [this] { CancelSheet1(); });
    connect(frame2_->findChild<QPushButton*>(QStringLiteral("but_save1")), &QPushButton::clicked, this,
            [this] { SaveSheet2(); });
    connect(frame2_->findChild<QPushButton*>(QStringLiteral("but_cancel1")), &QPushButton::clicked, this,
            [this] { CancelSheet2(); });

    new KeyPreview(this, [this](int code, QKeyEvent*) { return ShortcutKeys(code); });
}

QPushButton* TwoLevelEditor::button(const QString& name) const
{
    for (QPushButton* b : buttons_)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

// Builds an empty sheet with its two buttons placed from the bottom edge: at a height of 1900
// twips they sit at 1900 - 480 = 1420. A sheet that needs more room for fields must be made higher
// here, or move its buttons when it is resized.
QGroupBox* TwoLevelEditor::makeSheet(const QString& name, const QString& suffix, int widthTwips, int heightTwips)
{
    auto* f = new QGroupBox(QStringLiteral("Datenblatt"), this);
    f->setObjectName(name);
    f->resize(twipsToPx(widthTwips), twipsToPx(heightTwips));
    auto* save = new QPushButton(QStringLiteral("Speichern <Enter>"), f);
    save->setObjectName(QStringLiteral("but_save") + suffix);
    save->setAutoDefault(false);
    save->setGeometry(twipsRect(120, heightTwips - 480, 2300, 300));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen <Esc>"), f);
    cancel->setObjectName(QStringLiteral("but_cancel") + suffix);
    cancel->setAutoDefault(false);
    cancel->setGeometry(twipsRect(2540, heightTwips - 480, 2300, 300));
    hover_->addButton(save);
    hover_->addButton(cancel);
    hover_->addResetArea(f);
    f->setMouseTracking(true);
    // Each sheet needs its guard: openSheet, the may... checks and ShortcutKeys fetch it with
    // SheetGuard::of and use the result without a null test.
    new SheetGuard(f);
    return f;
}

// Index 0 is taken by the window title, so a sheet label with that index would share its object
// name.
QLabel* TwoLevelEditor::sheetLabel(QGroupBox* sheet, int index, const QString& designed, int left, int top, int width)
{
    auto* l = new QLabel(designed, sheet);
    l->setObjectName(QStringLiteral("ml_label(%1)").arg(index));
    l->setGeometry(twipsRect(left, top, width, 240));
    return l;
}

void TwoLevelEditor::translate()
{
    ListPalette::apply(grid_);
    mod_language::TranslateForm(this, spec_.windowName);
    for (QPushButton* b : buttons_)
        mod_language::TranslateButton(b);
    for (QGroupBox* f : {frame1_, frame2_}) {
        for (QPushButton* b : f->findChildren<QPushButton*>())
            mod_language::TranslateButton(b);
        mod_language::TranslateFrame(f);
    }
    // The frame titles bold, their controls in the normal weight.
    for (QGroupBox* f : {frame1_, frame2_}) {
        // Qt passes a group box's font on to its children. Setting the weight explicitly on the
        // direct children stops the bold there, and widgets further down inherit from them.
        QFont normal = QApplication::font();
        normal.setBold(false);
        QFont bold = QApplication::font();
        bold.setBold(true);
        f->setFont(bold);
        for (QWidget* w : f->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            w->setFont(normal);
    }
}

// The sheets are hidden explicitly because Qt otherwise shows child widgets together with their
// parent.
void TwoLevelEditor::load()
{
    rowToReselect_ = 0;
    translate();
    FillGrid();
    frame1_->hide();
    frame2_->hide();
}

int TwoLevelEditor::selectedRow() const { return grid_->RowSel(); }

// Column 1 holds the type, "0" for a header row. Row 0 is the column headings, so it and any row
// past the data give an empty string, which matches no type.
QString TwoLevelEditor::rowType(int row) const
{
    if (row <= 0 || row > grid_->dataRows())
        return {};
    return grid_->TextMatrix(row, 1);
}

// Rebuilds the list and restores the selection. A new header record found while selectNew_ is set
// wins over rowToReselect_; the row is r + 1 because the headings take grid row 0, so the record
// at index 4 is selected as row 5. If the read fails, layout and selection are left alone.
bool TwoLevelEditor::FillGrid()
{
    // Taken before the refill empties the grid, so that ReselectRow can be given the old scroll
    // position.
    const int topRow = grid_->TopRow();
    int reselect = rowToReselect_;
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool filled = grid_->refill([&] {
        grid_->clearData();
        const int cols = int(spec_.columns.size());
        const int widthPx = applyListColumns(grid_, spec_.columns, Qt::AlignLeft | Qt::AlignVCenter);
        for (int c = 0; c < cols; ++c)
            grid_->setTextMatrix(0, c, spec_.columns[c].header);
        mod_language::TranslateGridHeader(spec_.windowName, grid_);

        const auto rows = listRows();
        if (rows) {
            for (int r = 0; r < rows->size(); ++r) {
                const EditorRow& row = rows->at(r);
                grid_->AddRow(row.cells);
                if (row.header && selectNew_ && isNewRecord(row.cells))
                    reselect = r + 1;
            }
        }
        const int fullTwips = fitListRows(grid_, spec_.lastVisibleRow, label1_);
        // Header rows bold on pale yellow, detail rows on the window colour.
        const QColor headerBack(255, 255, 204);
        const QColor detailBack = colorFromBgr(0x80000005);
        if (rows) {
            for (int r = 0; r < rows->size(); ++r) {
                const bool header = rows->at(r).header;
                grid_->setRowBackColor(r + 1, header ? headerBack : detailBack);
                if (header)
                    grid_->setRowFontBold(r + 1, true);
            }
        }
        sizeList(grid_, fullTwips, widthPx);
        grid_->clearSelectionRows();
    });
    // Both wishes are cleared after a failed read too; otherwise a later, unrelated refill would
    // jump to an outdated row.
    rowToReselect_ = 0;
    selectNew_ = false;
    if (filled) {
        layoutAfterFill();
        if (reselect > 0)
            ReselectRow(grid_, reselect, topRow);
    }
    EnableListButtons();
    return filled;
}

// Arranges everything around the grid, so it must run after sizeList has set the grid's size.
// Buttons form a column to its right, one every 360 twips. Both sheets get the same place below
// the grid, which works because openSheet shows one and hides the other.
void TwoLevelEditor::layoutAfterFill()
{
    const int left = grid_->x() + grid_->width() + twipsToPx(300);
    int top = grid_->y();
    for (QPushButton* b : buttons_) {
        b->setGeometry(left, top, twipsToPx(kButtonWidth), twipsToPx(kButtonHeight));
        top += twipsToPx(kButtonSpacing);
    }
    title_->setGeometry(grid_->x(), grid_->y() - twipsToPx(300), grid_->width(), twipsToPx(270));
    const int sheetTop = grid_->y() + grid_->height() + twipsToPx(spec_.sheetGapTwips);
    frame1_->move(grid_->x(), sheetTop);
    frame2_->move(grid_->x(), sheetTop);
    // The window must hold whichever reaches further, the button column or a sheet, plus a margin
    // of 600 twips.
    const int right = qMax(left + twipsToPx(kButtonWidth), grid_->x() + frame1_->width()) + twipsToPx(600);
    const int bottom = qMax(top, sheetTop + qMax(frame1_->height(), frame2_->height())) + twipsToPx(600);
    growTo(QSize(right, bottom));
    placeOnWidth();
}

// Shifts the whole block sideways so the buttons stay in view in a narrow window. In twips, with
// content 9000 wide: a window of 12000 keeps the grid at 960, one of 9600 moves it to 9600 - 9000
// - 120 = 480, and one of 9100 stops at the minimum of 120.
void TwoLevelEditor::placeOnWidth()
{
    // Also covers a resize that arrives before the buttons are made; first() needs a non-empty
    // list.
    if (buttons_.isEmpty())
        return;
    const int narrow = twipsToPx(120);
    // All buttons share one left edge and width, so the first stands for the column. Measured from
    // the grid's own x, the width does not change with the shift, and a repeated call moves
    // nothing.
    const int content = buttons_.first()->geometry().right() + 1 - grid_->x();
    const int left = qMin(twipsToPx(kGridLeft), qMax(narrow, width() - content - narrow));
    const int dx = left - grid_->x();
    if (dx == 0)
        return;
    QList<QWidget*> moved = {grid_, title_, frame1_, frame2_};
    for (QPushButton* b : buttons_)
        moved << b;
    for (QWidget* w : moved)
        w->move(w->x() + dx, w->y());
}

void TwoLevelEditor::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    placeOnWidth();
}

void TwoLevelEditor::EnableListButtons()
{
    for (QPushButton* b : buttons_)
        b->setEnabled(true);
    const bool header = isHeaderRow(selectedRow());
    for (const QString& name : spec_.headerOnlyButtons)
        if (QPushButton* b = button(name))
            b->setEnabled(header);
}

// Turning cmd_upd off also hands Enter to the open sheet, because ShortcutKeys passes over
// disabled buttons.
void TwoLevelEditor::DisableListButtons()
{
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
}

// With the header sheet open, a click on a header row changes nothing, so the buttons openSheet
// switched off stay off.
void TwoLevelEditor::onGridClick()
{
    const QString type = rowType(selectedRow());
    if (type == QLatin1String("0") && !frame1_->isHidden())
        return;
    // The header-only buttons follow the row clicked; with no data row
    // (an empty list) they stay off.
    for (const QString& name : spec_.headerOnlyButtons)
        if (QPushButton* b = button(name))
            b->setEnabled(type == QLatin1String("0"));
}

// Column 0 holds the record's id; text that is not a number gives 0.
qint64 TwoLevelEditor::rowKey(int row) const { return grid_->TextMatrix(row, 0).toLongLong(); }

// A double click gets here even while the buttons are disabled, so another sheet may be open. Its
// user is asked before the prepare call runs, since that call may overwrite the fields.
void TwoLevelEditor::Change()
{
    const int row = selectedRow();
    if (row <= 0) {
        Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
        return;
    }
    if (!mayReplaceOpenSheet())
        return;
    // What the sheet offers to choose from is read whole, or the sheet does
    // not open; the user hears why once.
    const bool header = isHeaderRow(row);
    QWidget* focus = nullptr;
    if (!kdb::Db::reading([&] { focus = header ? prepareHeaderChange(row) : prepareDetailChange(row); })) {
        // A sheet open before (its user agreed to give it up) holds what was
        // read in part now: it goes.
        if (header && frame1_->isVisible())
            CancelSheet1();
        else if (!header && frame2_->isVisible())
            CancelSheet2();
        return;
    }
    // Kept until the next FillGrid, so that saving returns to the row that was edited.
    rowToReselect_ = row;
    openSheet(header ? frame1_ : frame2_, focus);
}

void TwoLevelEditor::Delete()
{
    const int row = selectedRow();
    if (row <= 0) {
        Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
        return;
    }
    const bool header = isHeaderRow(row);
    if (!mayDelete(row, header)) {
        grid_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Prompt::question(this, state().texts.MsgDelete + QLatin1Char(' ') + deleteName(row))) {
        // Called for its message: the list is read again whatever the result, which also removes a
        // row that turned out to be gone already.
        writeSucceeded(deleteRecord(row, header));
        // Selects the row above the deleted one: row 5 leads to 4, while row 1 gives 0, which
        // FillGrid takes as no selection.
        rowToReselect_ = row - 1;
        frame1_->hide();
        FillGrid();
    }
    grid_->setFocus(Qt::OtherFocusReason);
}

// The buttons come back on through FillGrid, which ends in EnableListButtons even when its read
// fails.
void TwoLevelEditor::finishSave(QGroupBox* sheet)
{
    sheet->hide();
    FillGrid();
    grid_->setFocus(Qt::OtherFocusReason);
}

// Expects the fields to be filled already. The guard is told last, when the sheet is visible and
// holds its starting values.
void TwoLevelEditor::openSheet(QGroupBox* sheet, QWidget* focus)
{
    (sheet == frame1_ ? frame2_ : frame1_)->hide();
    sheet->show();
    sheet->raise();
    DisableListButtons();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    SheetGuard::of(sheet)->opened();
}

// Pairs each sheet with its own save, so the guard's questions can offer to save the right one.
QVector<QPair<QGroupBox*, std::function<void()>>> TwoLevelEditor::editSheets()
{
    return {{frame1_, [this] { SaveSheet1(); }}, {frame2_, [this] { SaveSheet2(); }}};
}

// Stops at the first refusal, so the caller must leave everything as it is when this is false.
bool TwoLevelEditor::mayReplaceOpenSheet()
{
    for (const auto& [sheet, save] : editSheets()) {
        if (!SheetGuard::of(sheet)->mayReplace(this, save))
            return false;
    }
    return true;
}

bool TwoLevelEditor::mayClose()
{
    for (const auto& [sheet, save] : editSheets())
        if (!SheetGuard::of(sheet)->mayLeave(this, save))
            return false;
    return true;
}

void TwoLevelEditor::CancelSheet1()
{
    frame1_->hide();
    EnableListButtons();
    grid_->setFocus(Qt::OtherFocusReason);
}

void TwoLevelEditor::CancelSheet2()
{
    frame2_->hide();
    EnableListButtons();
    grid_->setFocus(Qt::OtherFocusReason);
}

// The focus is set after the message call, so that the message does not take it away from the
// field again.
void TwoLevelEditor::markField(QWidget* field, const QString& message)
{
    setFieldColor(field, state().FieldColorError);
    Prompt::message(this, message, PromptIcon::Warning);
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

// Only NoRecord gets its message here, and a database failure has been shown already. Duplicate
// and InUse return false silently, so a caller that can get them must explain them itself.
bool TwoLevelEditor::writeSucceeded(WriteResult r)
{
    if (r == WriteResult::NoRecord)
        Prompt::message(this, state().texts.MsgNoRecord, PromptIcon::Warning);
    return r == WriteResult::Ok;
}

// Returns true when the key was used. List buttons come first, but only if enabled; with a sheet
// open they are off, so 13 falls through and saves that sheet instead of calling Change.
bool TwoLevelEditor::ShortcutKeys(int code)
{
    auto press = [this](const char* name, const std::function<void()>& action) {
        QPushButton* b = button(QString::fromLatin1(name));
        if (b && b->isEnabled()) {
            action();
            return true;
        }
        return false;
    };
    if (code == 13 && press("cmd_upd", [this] { Change(); }))
        return true;
    if (code == 4 && press("cmd_del", [this] { Delete(); }))
        return true;
    if (code == 24 && press("cmd_ende", [this] { Close(); }))
        return true;
    // Esc cancels a sheet; typed changes go only once the user said so.
    if (!frame1_->isHidden()) {
        if (code == 13) {
            SaveSheet1();
            return true;
        }
        if (code == 27) {
            SheetGuard::of(frame1_)->escape(this, [this] { SaveSheet1(); }, [this] { CancelSheet1(); });
            return true;
        }
    }
    if (!frame2_->isHidden()) {
        if (code == 13) {
            SaveSheet2();
            return true;
        }
        if (code == 27) {
            SheetGuard::of(frame2_)->escape(this, [this] { SaveSheet2(); }, [this] { CancelSheet2(); });
            return true;
        }
    }
    return false;
}

void TwoLevelEditor::Close()
{
    WindowRegistry::WindowBarRemove(this);
    // Closing by name would hit the wrong window if the registry holds another instance under it,
    // so an unregistered one closes itself directly.
    if (WindowRegistry::find(objectName()) == this)
        WindowRegistry::close(objectName());
    else
        close();
}

}  // namespace kordavin::rankings

#include "moc_two_level_editor.cpp"
