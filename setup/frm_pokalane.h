// The tournament administration: one list of the tournaments, each followed
// by its rounds, with a data sheet for a tournament (Frame1) and one for a
// round (Frame2).
#pragma once

#include "setup_data.h"

#include "foundation/window_registry.h"

#include <QColor>
#include <QVector>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kordavin {

class FlexGrid;
class SheetGuard;

class PokalaneWindow : public KWindow {
    Q_OBJECT
public:
    explicit PokalaneWindow(QWidget* parent = nullptr);

    // ---- list
    // Fills the list anew; false when a read failed (the user was told):
    // the list and the window show what they showed.
    bool FillGrid();
    void EnableListButtons();
    void DisableListButtons();
    // What a click on list row `row` does (selects it first).
    void selectRow(int row);
    void gridClicked();

    // ---- commands
    void changeClicked();        // "Ändern", Enter, double click
    void deleteClicked();        // "Löschen", Ctrl-D
    void newTournamentClicked(); // "Neues Pokalan"
    void newRoundClicked();      // "Neue Runde"
    void saveTournamentClicked();
    void cancelTournamentClicked();
    void saveRoundClicked();
    void cancelRoundClicked();

    // ---- sheet highlighting
    void HighlightPokalanSheet();
    void HighlightRoundSheet();

    FlexGrid* grid() const { return grid_; }
    bool tournamentSheetOpen() const;
    bool roundSheetOpen() const;

    // A sheet the user changed asks before the window goes.
    bool mayClose() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool handleKey(QKeyEvent* e);
    void TranslateForm();
    void ReselectRow(int row);
    void FillSchemeCombo();
    // False when the round is not there (gone, or its read failed).
    bool fillRoundSheetForChange(qint32 roundId);
    void markField(QWidget* control, const QString& message, bool selectTen = false);
    // A field's error colour, or back to its own colour (nothing).
    static void setMarkColour(QWidget* w, const std::optional<QColor>& c);
    QWidget* control(const QString& name) const;
    QString selectedModeCode() const;
    QString cell(int row, int col) const;
    int selectedRow() const;
    // The tournament or round a row of the list shows.
    setup::ListKey keyOfRow(int row) const;
    // Lays out the list and its buttons on the window's area: the list takes
    // the height there is above an open sheet, the name column the width.
    void placeList();
    // Scrolls the list so that data row `row` shows (none: 0).
    void showRow(int row);

    FlexGrid* grid_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* measure_ = nullptr;
    QPushButton* cmd_pokalan_ = nullptr;
    QPushButton* cmd_runde_ = nullptr;
    QPushButton* cmd_upd_ = nullptr;
    QPushButton* cmd_del_ = nullptr;
    QPushButton* cmd_ende_ = nullptr;
    QVector<QPushButton*> buttons_;  // every button, for the hover

    // Tournament sheet.
    QGroupBox* frame1_ = nullptr;
    QLineEdit* txtfld0_ = nullptr;
    QCheckBox* checkaktiv_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* checkspielg_ = nullptr;
    QRadioButton* checkspielgr_ = nullptr;
    QCheckBox* checkzeitmgm_ = nullptr;
    QCheckBox* checkspielgg_ = nullptr;    // never shown
    QCheckBox* checktarvolin_ = nullptr;   // never shown
    QLabel* checkaktivlbl_ = nullptr;
    QLabel* option1lbl_ = nullptr;
    QLabel* checkspielglbl_ = nullptr;
    QLabel* checkspielgrlbl_ = nullptr;
    QLabel* checkzeitmgmlbl_ = nullptr;
    QLabel* checktarvolinlbl_ = nullptr;
    QPushButton* but_save_ = nullptr;
    QPushButton* but_cancel_ = nullptr;
    SheetGuard* guard1_ = nullptr;

    // Round sheet.
    QGroupBox* frame2_ = nullptr;
    QLineEdit* txtfld1_[10] = {};
    QComboBox* vmodusstr_ = nullptr;
    QComboBox* rlstr_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QRadioButton* checkverein_ = nullptr;
    QRadioButton* checkteam_ = nullptr;
    QCheckBox* checkreferee_ = nullptr;
    QCheckBox* checkrefall_ = nullptr;
    QCheckBox* checkdifp_ = nullptr;
    QCheckBox* checkdifg_ = nullptr;
    QCheckBox* checkwong_ = nullptr;
    QLabel* option2lbl_ = nullptr;
    QLabel* vereinlbl_ = nullptr;
    QLabel* teamlbl_ = nullptr;
    QLabel* labelRef_[3] = {};
    QLabel* labelDV_[4] = {};
    QLabel* lblcurr_[2] = {};
    QPushButton* but_save1_ = nullptr;
    QPushButton* but_cancel1_ = nullptr;
    SheetGuard* guard2_ = nullptr;

    // Hidden state of the sheets.
    QString vwkz_, vwind_, vwkzind_;
    QString vwkz1_, vwind1_, vwtind_;

    // The record whose row the next refill makes current again, found by
    // its key wherever its new name puts it (none: Pokalanid 0).
    setup::ListKey RecordToReselect;
    // A record whose row the next refill brings into view as well (the new
    // round below its selected tournament).
    setup::ListKey RecordToShow;
    int RememberedTopRow = 0;
    bool NewPokalanPending = false;
    int columnsTwips_ = 0;   // the width of the list's columns as designed
    int allRowsTwips_ = 0;   // the list's height with every row shown
    QString ShownSchemeId, ShownSchemeName;
};

}  // namespace kordavin
