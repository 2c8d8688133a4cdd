// frmAutomaten_T "Automaten zuweisen": machines of the master list assigned
// to a tournament (round 0) or a round, released one by one or all made
// available again; with its own copy of the machine data sheet.
#pragma once

#include "foundation/window_registry.h"
#include "masterdata/master_data_form.h"
#include "registration/machines.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kordavin::registration {

class frmAutomaten_T : public KWindow {
    Q_OBJECT
public:
    explicit frmAutomaten_T(QWidget* parent = nullptr);

    FlexGrid* grid1() const { return grid1_; }
    FlexGrid* grid2() const { return grid2_; }
    QPushButton* zuordnen() const { return cmdAnmelden_; }
    QPushButton* freigeben() const { return cmdAbmelden_; }
    DataSheet* sheet() const { return sheet_; }
    QLineEdit* descField() const { return desc_; }
    QCheckBox* availableBox() const { return checkavailable_; }

    // Fill the machines list and the list of those assigned anew; false
    // when a read failed (the user was told): the list and the window show
    // what they showed.
    bool FillGrid();
    bool FillGrid2();
    void Assign();      // cmd_anmelden "zuordnen", double click on the master list
    void Release();     // cmd_abmelden "freigeben", double click on the assigned list
    void ReleaseAll();  // cmd_release "alle freigeben"
    void Add();
    void Change();
    void Delete();
    void Save();
    void Cancel();
    void HeaderSort1(int col);
    void HeaderSort2(int col);
    void EnableListButtons();
    void DisableListButtons();
    bool ShortcutKeys(int code);
    // A machine sheet the user changed asks before the window goes.
    bool mayClose() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TranslateForm();
    void layOutLists();
    void openSheet(SheetMode mode, const QString& key, const QString& desc, bool available);

    RoundKey round_;
    int gruppe_ = 0;
    FlexGrid* grid1_ = nullptr;
    FlexGrid* grid2_ = nullptr;
    QLabel* title1_ = nullptr;
    QLabel* title2_ = nullptr;
    QPushButton* cmdAnmelden_ = nullptr;
    QPushButton* cmdAbmelden_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdUpd_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
    QPushButton* cmdRelease_ = nullptr;
    DataSheet* sheet_ = nullptr;
    QLineEdit* desc_ = nullptr;
    QCheckBox* checkavailable_ = nullptr;
    SortState sort1_, sort2_;
    int reselect1_ = 0, reselect2_ = 0;
    QString assignedMode_;
    QVector<AssignedRow> assigned_;
    KeyPreview* keys_ = nullptr;
};

}  // namespace kordavin::registration
