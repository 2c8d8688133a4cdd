// frmSpieleruebern_T "Spieler laden": players taken over from the placings
// of an earlier round of the tournament, with a seed by group or placing.
#pragma once

#include "foundation/window_registry.h"
#include "masterdata/master_data_form.h"
#include "registration/entrants.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kordavin {
class SheetGuard;
}

namespace kordavin::registration {

class frmSpieleruebern_T : public KWindow {
    Q_OBJECT
public:
    explicit frmSpieleruebern_T(QWidget* parent = nullptr);

    FlexGrid* grid1() const { return grid1_; }
    FlexGrid* grid2() const { return grid2_; }
    QComboBox* roundCombo() const { return rundenstr_; }
    QComboBox* seedingCombo() const { return setzstr_; }
    QPushButton* anmelden() const { return cmdAnmelden_; }
    QPushButton* abmelden() const { return cmdAbmelden_; }
    QGroupBox* frame2() const { return frame2_; }
    QLineEdit* seedBox() const { return setzpos_; }
    QString seedingCode() const;

    // Fill the earlier round's list and the entrants list anew; false when a
    // read failed (the user was told): the list and the window show what
    // they showed.
    bool FillGrid();
    bool FillGrid2();
    // "Go" and a choice in the round combo: the earlier round's list; false
    // where it could not be read (the list shows the round it showed).
    bool Refresh();
    void TakeOver();
    void Deregister();
    void OpenSeedSheet();
    void SaveSeedSheet();
    void CancelSeedSheet();
    // Esc on the open seed sheet: a typed seed goes only once the user said so.
    void EscapeSeedSheet();
    void HeaderSort1(int col);
    void HeaderSort2(int col);

    bool mayClose() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TranslateForm();
    void layOutLists();
    void FillRoundCombo();
    void FillSeedingCombo();

    RoundKey round_;
    QString modus_;
    QString earlierId_ = QStringLiteral("0");
    QString earlierModus_;
    QVector<EarlierRound> rounds_;
    QStringList codes_;
    QString rememberedN_, rememberedV_;
    QString lastAction_;
    QVector<EntrantRow> rows2_;  // the entrants as the right list shows them

    FlexGrid* grid1_ = nullptr;
    FlexGrid* grid2_ = nullptr;
    QLabel* title1_ = nullptr;
    QLabel* title2_ = nullptr;
    QLabel* seedLabel_ = nullptr;
    QComboBox* rundenstr_ = nullptr;
    QComboBox* setzstr_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* cmdAnmelden_ = nullptr;
    QPushButton* cmdAbmelden_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QLabel* spielername_ = nullptr;
    QLineEdit* setzpos_ = nullptr;
    QLineEdit* vwind2_ = nullptr;
    QPushButton* save2_ = nullptr;
    QPushButton* cancel2_ = nullptr;
    SheetGuard* guard_ = nullptr;
    SortState sort1_, sort2_;
    int reselect1_ = 0, reselect2_ = 0;
    KeyPreview* keys_ = nullptr;
};

}  // namespace kordavin::registration
