// frmKOGames "Spielplan": the play order of a tournament's knock-out and
// double knock-out rounds (round 0: all of them). One row per round with its
// time management, begin and game time and the mean game time played; the
// waiting games and the queued games side by side; queueing, releasing and
// dragging games into order; the time scheme. Closing stores the order shown.
#pragma once

#include "foundation/window_registry.h"
#include "playorder/play_order.h"

#include <QVector>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kordavin {
class FlexGrid;
class ProgressBox;
class SheetGuard;
}  // namespace kordavin

namespace kordavin::playorder {

class frmKOGames : public KWindow {
    Q_OBJECT
public:
    explicit frmKOGames(QWidget* parent = nullptr);

    struct RoundControls {
        RoundRow round;
        QCheckBox* check = nullptr;
        QLabel* name = nullptr;
        QLineEdit* beginn = nullptr;
        QLineEdit* gametime = nullptr;
        QLabel* gametimecal = nullptr;
    };

    const QVector<RoundControls>& rows() const { return rows_; }
    FlexGrid* grid1() const { return grid1_; }
    FlexGrid* grid2() const { return grid2_; }
    QPushButton* zuordnen() const { return cmdAnmelden_; }
    QPushButton* freigeben() const { return cmdAbmelden_; }
    QPushButton* zeitschema() const { return checkZeitschema_; }
    QGroupBox* frame() const { return frame5_; }
    QLabel* errMsg() const { return errMsg_; }
    ProgressBox* progress() const { return picProgress_; }
    bool planning() const { return planning_; }

    // Fill the waiting and the queued games anew; false when a read failed
    // (the user was told): the list and the window show what they showed.
    bool FillGrid();
    bool FillGrid2();
    void Queue();    // "zuordnen", double click on the waiting games
    void Release();  // "freigeben", double click on the queued games
    void TimeScheme();
    // A round's time-management box changed.
    void CheckClick(int index);
    // A time box was left: what it shows is written, or refused with the
    // message and the stored time shown again.
    WriteOutcome LeaveTimeBox(int index, TimeField field);
    // The time boxes typed into and not left yet, written as leaving them
    // writes them; a refused time stays typed in its box.
    void StoreTypedTimes();
    bool mayClose() override;
    // The order of the queued games as shown, which the window stores as it
    // goes: stored before a window that takes its place reads it.
    bool storeBeforeReplaced() override;
    // Moves a queued row to another place (what a drag does).
    void MoveQueuedRow(int from, int to);
    // The game ids of the queued grid, top to bottom.
    QVector<qint32> shownOrder() const;

    // Progress reports seen during the last time scheme (percentages).
    const QVector<int>& progressSeen() const { return progressSeen_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void TranslateForm();
    void addRoundRow(const RoundRow& r, const QString& average);
    void paintRoundName(int index);
    void placeAfterFill();
    // The waiting games' pairings on the width the window has, then the
    // buttons and the queued games beside them; where the window cannot
    // hold the two lists and the buttons side by side, the buttons in a row
    // above the lists.
    void layOutGrids();
    void placeBesideGrids();
    // Runs a queueing or release and shows the stored state again.
    void afterEdit(const std::function<EditOutcome()>& edit);

    Scope scope_;
    QVector<RoundControls> rows_;
    bool anyKORound_ = false;
    int savedTopRow1_ = 1, savedTopRow2_ = 1;
    int pairingNeed_ = 0;  // twips: the widest pairing of the waiting games whole
    int listsTop_ = 0;     // below the frame
    bool buttonsAbove_ = false;  // the buttons stand in a row above the lists
    int dragRow_ = 0;
    bool dragMoved_ = false;
    bool planning_ = false;
    QVector<int> progressSeen_;

    QLabel* header_ = nullptr;
    QGroupBox* frame5_ = nullptr;
    QLabel* errMsg_ = nullptr;
    FlexGrid* grid1_ = nullptr;
    FlexGrid* grid2_ = nullptr;
    QPushButton* cmdAnmelden_ = nullptr;
    QPushButton* cmdAbmelden_ = nullptr;
    QPushButton* checkZeitschema_ = nullptr;
    ProgressBox* picProgress_ = nullptr;
    QLabel* label1_ = nullptr;
    SheetGuard* guard_ = nullptr;
};

}  // namespace kordavin::playorder
