// The base of every bracket window: game boxes placed from a layout table
// with their connectors, the header and clock, the three side lists (free
// machines, next games, referee candidates), the row of main buttons, the
// game dialog, the game popup, the lock prompt and the game slip. All
// database work goes through the bracket engine; a window of this family
// adds its layout table, its sheet kind and its print version.
//
// The window reads the desk's selection once while it loads and keeps the
// sheet it was opened for; the game dialog keeps the game it was opened for.
#pragma once

#include "foundation/window_registry.h"
#include "knockout/engine.h"
#include "knockout/gamebox.h"
#include "knockout/ko_layout.h"
#include "knockout/side_lists.h"

#include <QPointer>
#include <QVector>
#include <functional>
#include <optional>

class QFont;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QTimer;

namespace kordavin {
class FlexGrid;
class KeyPreview;
}  // namespace kordavin

namespace kordavin::knockout {

class GameDialog;

class BracketWindow : public KWindow {
    Q_OBJECT
public:
    ~BracketWindow() override;

    const SheetRef& sheet() const { return sheet_; }
    const RoundSettings& settings() const { return settings_; }
    const SheetKind& kind() const { return kind_; }
    const SheetView& view() const { return view_; }
    // The scale the window's design is laid out at: the inner area the
    // window really has against its design, measured once it is shown and
    // again whenever that area changes.
    const LayoutScale& scale() const { return scale_; }
    // The area the sheet is laid out on: the window's own, or a larger one
    // where the window is too small for its parts to stand clear of each
    // other at a readable type (then the sheet scrolls in the window).
    QSize sheetArea() const { return sheetArea_; }
    // What the sheet's parts stand on: the window, or the page it scrolls.
    QWidget* surface() const;

    // ---- what the window does
    // but_refresh: the sheet read anew and shown; false (the sheet as it
    // was) when it could not be read whole.
    bool Refresh();
    void OpenGame(qint32 spielid);           // the game dialog of a game
    void ShowGamePopup(int box);
    void ShowLockPrompt(int box);
    void StartGame(qint32 spielid);          // popup: start now, nothing else
    void SweepByes();                        // but_freilose
    void ToggleReferees();                   // but_referee
    void OpenPrintVersion();                 // but_print
    void SaveGame();                         // dialog: but_save, Enter
    void CancelGame();                       // dialog: but_cancel, Esc
    void StartFromDialog(bool atRoundStart); // dialog: Command1 / Command3 with the game slip
    void RefereeDoubleClicked(int row);      // referee list
    void NextGameDoubleClicked(int row);     // next-games list: opens a game of this sheet
    void SwitchSheet();                      // but_switch: the other sheet of the round
    // A press on a box; `clickTime` is the mouse event's own timestamp
    // (none when the box is opened otherwise, from a list say).
    void BoxPressed(int box, Qt::MouseButton button, std::optional<ulong> clickTime = std::nullopt);
    void Tick();                             // the clock, once a second
    void BackgroundClicked();                // name fields usable again

    // ---- parts, for the print version and tests
    GameBoxWidget* box(int index) const { return sheetBoxes_.boxes.value(index); }
    GameBoxWidget* boxForGame(qint32 game) const { return sheetBoxes_.forGame(game); }
    int boxCount() const { return int(sheetBoxes_.boxes.size()); }
    QLabel* note(int box) const;
    FlexGrid* freeMachineList() const { return grid1_; }
    FlexGrid* refereeList() const { return grid2_; }
    FlexGrid* nextGamesList() const { return grid3_; }
    GameDialog* dialog() const { return dialog_; }
    QLabel* clock() const { return uhr_; }
    QLabel* header() const { return header_; }
    QPushButton* mainButton(const QString& name) const;
    // The game the open dialog handles; nothing while it is closed.
    std::optional<GameRef> dialogGame() const;
    const GameDialogModel& dialogModel() const { return model_; }

    // The open dialog holds entries that differ from the game as it was
    // opened (results, times, machine, referee, coin charge).
    bool dialogHoldsInput() const;
    // Closing the window drops what the dialog holds: the user is asked.
    bool mayClose() override;

    // Machine or referee in the detail line of started games; lives as long
    // as the program.
    static bool showReferees();
    static void setShowReferees(bool on);

protected:
    BracketWindow(const QString& name, SheetKindId kind, const SheetLayout& layout, const QString& printWindow,
                  QWidget* parent = nullptr);
    // The load: the desk's selection, the settings, the layout and the
    // first refresh. Each window calls it at the end of its constructor.
    void load();

    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    // Draws what the sheet shows between its parts (the connectors), in the
    // coordinates of its surface.
    virtual void paintSheet(QPainter& p);
    // The mouse moves over the sheet's ground (the window's or its page's).
    virtual void mouseOverGround() {}
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    // ---- hooks for the windows of the family
    // Where the window goes when shown (default: beside the Control Desk).
    virtual void placeWindow();
    // A window of a two-sheet round names its sibling before load(): the
    // main button `but_switch` then opens that window on the given sheet of
    // the same round and closes this one.
    void setSheetSwitch(const SheetSwitch& to) { switch_ = to; }
    // The game dialog has been shown (it stands where it will stay until it
    // closes) / has been closed by a save or a cancel.
    virtual void dialogOpened() {}
    // What stands beside the open dialog (a referee frame): its width in
    // pixels and whether it stands left of the dialog; the dialog is placed
    // beside the clicked box together with it.
    struct DialogCompanion {
        int width = 0;
        bool left = false;
    };
    virtual DialogCompanion dialogCompanion() const { return {}; }
    // Parts beside the side lists that the open dialog and its companion
    // keep clear of as they keep clear of the lists (a coin list and its
    // print button).
    virtual QVector<QWidget*> panelsBesideLists() const { return {}; }
    // Where the companion goes (its left edge in pixels), set when the
    // dialog is placed: beside the dialog, or on the other side of the box
    // when the two do not fit on one side.
    int dialogCompanionLeft() const { return companionLeft_; }
    virtual void dialogClosed(bool saved) { Q_UNUSED(saved); }
    // The number of a compact box was clicked.
    virtual void gameNumberPressed(qint32 game) { Q_UNUSED(game); }
    // After the base's parts are built, before the first layout: a window
    // adds its own parts.
    virtual void buildParts() {}
    // Each layout of the window, after the base has laid its parts out
    // (before the side lists are shown again): a window lays out its own.
    virtual void layOutParts() {}
    // Each layout, after the side lists have been shown again at the new
    // scale (a refresh ends with afterRefresh() instead).
    virtual void afterLayout() {}
    // A main button's place in the design (twips), instead of its place in
    // the row.
    void setButtonPlace(const QString& name, const QRect& twips);
    // What the window shows of its own, read by each refresh inside its
    // reading, with the sheet: the call it returns shows it, and runs only
    // when everything the refresh read came whole (after the side lists,
    // before afterRefresh()).
    virtual std::function<void()> readParts() { return {}; }
    // The refresh's data before the boxes are filled (captions, visibility);
    // only data that was read whole.
    virtual void adjustView(SheetView& view) { Q_UNUSED(view); }
    // At the end of every refresh that was read whole, after the side lists.
    virtual void afterRefresh() {}
    // Fits a side list's rows, cuts it to the visible height and shows it.
    void fitSideList(FlexGrid* g, int visibleRows, bool plainSelection) { finishGrid(g, visibleRows, plainSelection); }
    QLabel* measureLabel() const { return measure_; }
    const SheetLayout& layout() const { return layout_; }
    int resultDigits() const { return digits_; }

private:
    // A main button with its icon and text, at `place` (0 = first) of the row.
    QPushButton* faceButton(const QString& name, const QString& key, const QString& designed, int place, int icon);
    int buttonLeft(int place) const;
    // Where the sheet scrolls, the main buttons stand in a row at the
    // window's foot, in view, below the page (`on`); else at their places
    // on the sheet.
    void setFooted(bool on);
    // The main buttons at their places: on the sheet, or at the foot.
    void placeMainButtons();
    // The main buttons' places in the row at the foot (an empty one for a
    // hidden button), from its top; `height`: what the row takes.
    QVector<QRect> footPlaces(int* height) const;
    int footHeight() const;
    QFont buttonFont() const;
    void setRefereeFace();
    // The main buttons' texts whole at the window's scale.
    void showButtonFacesWhole();
    // Lays every part out from the design at `scale`.
    void layOutWindow(const LayoutScale& scale);
    // Lays the sheet out on the window's area, or on the smallest larger
    // one on which no part lies over another (up to the design's size).
    void fitToArea();
    void layOutOn(const QSize& area);
    // Whether a part of the sheet (a box, a label by its text, a list, a
    // button, the clock) lies over another; the game window and the panels
    // shown on demand stand over the sheet by design.
    bool partsOverlap() const;
    // Whether every part of the sheet stands inside `area`.
    bool partsInside(const QSize& area) const;
    // Side lists end above the parts below them.
    void keepListsAbove();
    void placeHeadingNow();
    // The page at its top left and the keys with the sheet, as it opens.
    void startAtTopLeft();
    // The scroll area of the page the sheet scrolls on; none where it fits.
    QScrollArea* pageArea() const;
    // The height the game window may take so as to stand whole in view.
    int dialogRoom() const;
    // Scrolls the open game window into view, top left first.
    void showDialogInView();
    QVector<QRect> partRects(const QVector<const QWidget*>& leaveOut) const;
    // The side lists from the rows the last refresh read.
    void showSideLists();
    void fillFreeMachines();
    void fillNextGames();
    void fillRefereeCandidates();
    void finishGrid(FlexGrid* g, int visibleRows, bool plainSelection);
    void setMainButtonsEnabled(bool on);
    void closeDialog();
    bool dialogKeys(int code);
    GameEntry currentEntry() const;
    void markField(EntryField f);
    void printSlip(const GameEntry& entry);
    void startAndRefresh(qint32 spielid);
    // Refreshes this window and the open windows of the round's other sheets.
    void refreshRound();
    void placeDialogBeside(qint32 spielid);
    // The dialog `dialogHeight` pixels high (its rows closed up where that is
    // less than designed) beside its game.
    void placeDialogAt(qint32 spielid, int dialogHeight);
    void keepListsUsable(const QRect& box, int& left, int& top, int companionWidth);
    bool confirmDiscardDialog();
    bool confirmNewStart(qint32 spielid, const QString& ende);

    const SheetLayout& layout_;
    SheetKind kind_;
    LayoutScale scale_;
    QSize sheetArea_;
    QPointer<QObject> surfacePainter_;  // draws the sheet on the page it scrolls
    QString printWindow_;
    SheetRef sheet_;
    RoundSettings settings_;
    SheetView view_;
    int digits_ = 1;
    QString clockWord_;

    SheetBoxes sheetBoxes_;
    QLabel* header_ = nullptr;
    QLabel* uhr_ = nullptr;
    QLabel* measure_ = nullptr;
    FlexGrid* grid1_ = nullptr;
    FlexGrid* grid2_ = nullptr;
    FlexGrid* grid3_ = nullptr;
    QPushButton* butFreilose_ = nullptr;
    QPushButton* butPrint_ = nullptr;
    QPushButton* butReferee_ = nullptr;
    QPushButton* butRefresh_ = nullptr;
    QPushButton* butEnde_ = nullptr;
    QPushButton* butSwitch_ = nullptr;
    SheetSwitch switch_;
    QVector<NextGameRow> nextRows_;  // the next-games list's rows, for its double click
    QVector<FreeMachineRow> machineRows_;
    QVector<RefereeRow> refereeRows_;
    QVector<QPair<QPushButton*, QRect>> buttonPlaces_;  // twips
    bool loaded_ = false;
    bool opened_ = false;  // shown once
    bool onPage_ = false;  // the parts stand on the page the window scrolls
    bool footed_ = false;  // the main buttons stand at the window's foot
    bool keptAtFoot_ = false;  // the window base keeps them there
    QTimer* timer_ = nullptr;
    GameDialog* dialog_ = nullptr;
    GameDialogModel model_;
    bool dialogOpen_ = false;
    int companionLeft_ = 0;
    QVector<QPair<QWidget*, QPoint>> movedLists_;  // side lists moved aside while the dialog is open
    KeyPreview* keys_ = nullptr;
};

}  // namespace kordavin::knockout
