// frmRanglistenPunkte: the points schemes, each followed by its rows
// (placing and number of entrants to points), with a sheet for a scheme's
// name, a sheet for one row, the four fixed rows of "Punkteschema" and the
// generator sheet Frame3.
#pragma once

#include "rankings/two_level_editor.h"

#include <QLineEdit>
#include <array>

namespace kordavin::rankings {

class PointsSchemeWindow : public TwoLevelEditor {
    Q_OBJECT
public:
    explicit PointsSchemeWindow(QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }        // txtfld0(0)
    QLineEdit* placingField() const { return placing_; }  // txtfld1(0)
    QLineEdit* entrantsField() const { return entrants_; }  // anzsp
    QLineEdit* pointsField() const { return points_; }    // txtfld1(1)
    QGroupBox* generatorSheet() const { return frame3_; }
    QLineEdit* generatorField(const QString& name) const;  // platzvon .. spielerbis
    QLineEdit* bonusField(int placing) const;             // sonderpunkte(1..32)

    void NewScheme();      // cmd_schema
    void NewPlacing();     // cmd_position
    void FourEntrantRows();  // cmd_punkte
    // Opens the generator sheet for the scheme of the selected header row
    // (nothing in the window offers it).
    void ShowGeneratorSheet();
    void RunGenerator();   // but_save2
    void CancelGenerator();  // but_cancel2

    void SaveSheet1() override;
    void SaveSheet2() override;

protected:
    QVector<QPair<QGroupBox*, std::function<void()>>> editSheets() override;
    std::optional<QVector<EditorRow>> listRows() override;
    bool isNewRecord(const QStringList& cells) const override;
    QWidget* prepareHeaderChange(int row) override;
    QWidget* prepareDetailChange(int row) override;
    QString deleteName(int row) const override;
    bool mayDelete(int row, bool header) override;
    WriteResult deleteRecord(int row, bool header) override;

private:
    void buildGenerator();
    // After a change of the points of scheme `shid`: names the rounds that
    // get the new points at the next rebuild of their placings.
    void tellRoundsOfChangedScheme(qint64 shid);

    QLineEdit* name_ = nullptr;
    QLineEdit* placing_ = nullptr;
    QLineEdit* entrants_ = nullptr;
    QLineEdit* points_ = nullptr;
    QGroupBox* frame3_ = nullptr;
    std::array<QLineEdit*, 4> bounds_{};
    std::array<QLineEdit*, 32> bonus_{};

    // What the open sheets work on (kept when they open).
    bool addingScheme_ = false;
    qint64 schemeId_ = 0;   // the scheme changed, or the scheme a new row joins
    bool addingRow_ = false;
    qint64 rowId_ = 0;      // the row changed
    qint64 generatorScheme_ = 0;
};

}  // namespace kordavin::rankings
