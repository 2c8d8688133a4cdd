// frmSpieler_T "Spieler laden": master players into the current round.
// Left the master list with the player data sheet (Frame1), right the
// round's entrants with the entrant data sheet (Frame2).
#pragma once

#include "registration/entrants.h"
#include "registration/player_sheet.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace kordavin::registration {

class frmSpieler_T : public PlayerListWindow {
    Q_OBJECT
public:
    explicit frmSpieler_T(QWidget* parent = nullptr);
    ~frmSpieler_T() override;

    FlexGrid* grid2() const { return grid2_; }
    QPushButton* anmelden() const { return cmdAnmelden_; }
    QPushButton* abmelden() const { return cmdAbmelden_; }
    QGroupBox* frame2() const { return frame2_; }
    QLineEdit* seedBox() const { return setzpos_; }
    QComboBox* clubCombo2() const { return vereinstr2_; }
    QComboBox* teamCombo2() const { return teamstr2_; }
    QCheckBox* paidBox() const { return checkbezahlt_; }
    QCheckBox* newBox() const { return checkneumeldung_; }
    const QString& lastAction() const { return lastAction_; }
    const RoundKey& roundKey() const { return round_; }

    // Fills the entrants list anew; false when a read failed (the user was
    // told): the list and the window show what they showed.
    bool FillGrid2();
    void HeaderSort2(int col);
    void Register();     // cmd_anmelden, double click on the master list
    void Deregister();   // cmd_abmelden
    void OpenEntrantSheet();  // double click on the entrants list
    void SaveEntrantSheet();
    void CancelEntrantSheet();
    void EnableListButtons() override;
    void DisableListButtons() override;
    // The window's key handling; true when the key was consumed.
    bool ShortcutKeys(int code);
    // The player sheet or the entrant sheet, changed by the user, asks
    // before the window goes.
    bool mayClose() override;

protected:
    void fillList1() override;
    void layOutAfterFill1() override { layOutLists(); }
    void sheetClosed(bool saved) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void TranslateForm();
    void layOutLists();
    void fillCombo2(QComboBox* combo, QStringList& ids, const QString& id, const QString& name, bool clubs);
    void clickGrid1(int row);
    void clickGrid2(int row);

    RoundKey round_;
    RoundInfo info_;
    FlexGrid* grid2_ = nullptr;
    QLabel* title2_ = nullptr;
    QPushButton* cmdAnmelden_ = nullptr;
    QPushButton* cmdAbmelden_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QLabel* spielername_ = nullptr;
    QLineEdit* setzpos_ = nullptr;
    QLineEdit* vwind2_ = nullptr;
    QCheckBox* checkneumeldung_ = nullptr;
    QCheckBox* checkbezahlt_ = nullptr;
    QComboBox* vereinstr2_ = nullptr;
    QComboBox* teamstr2_ = nullptr;
    QPushButton* save2_ = nullptr;
    QPushButton* cancel2_ = nullptr;
    SheetGuard* guard2_ = nullptr;
    QStringList clubIds2_, teamIds2_;
    SortState sort2_;
    int reselect2_ = 0;
    QString lastAction_;
    QVector<EntrantRow> rows2_;
    KeyPreview* keys_ = nullptr;
};

}  // namespace kordavin::registration
