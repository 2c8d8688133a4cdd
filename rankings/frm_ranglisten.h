// frmRanglisten: the ranking lists, each followed by the tournaments it
// counts, with a sheet for a list (name and discipline) and a sheet for a
// counted tournament.
#pragma once

#include "rankings/two_level_editor.h"

#include <QComboBox>
#include <QLineEdit>

namespace kordavin::rankings {

// A discipline's name as the editor shows it (translated where the
// database holds a text; an unknown code shows as its number).
QString disciplineText(qint32 code);

class RankingListsWindow : public TwoLevelEditor {
    Q_OBJECT
public:
    explicit RankingListsWindow(QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }            // txtfld0(0)
    QComboBox* disciplineCombo() const { return discipline_; }  // tartstr
    QComboBox* tournamentCombo() const { return tournament_; }  // pokalanstr

    void NewList();        // cmd_rangliste
    void NewTournament();  // cmd_rlpokalane

    void SaveSheet1() override;
    void SaveSheet2() override;

protected:
    std::optional<QVector<EditorRow>> listRows() override;
    bool isNewRecord(const QStringList& cells) const override;
    QWidget* prepareHeaderChange(int row) override;
    QWidget* prepareDetailChange(int row) override;
    QString deleteName(int row) const override;
    WriteResult deleteRecord(int row, bool header) override;

private:
    void fillDisciplines(qint32 first);
    // Item 0 the chosen tournament (id 0: "- Auswahl -"), then all others by name.
    void fillTournaments(qint64 chosenId, const QString& chosenName);

    QLineEdit* name_ = nullptr;
    QComboBox* discipline_ = nullptr;
    QComboBox* tournament_ = nullptr;

    bool addingList_ = false;
    qint64 listId_ = 0;       // the list changed, or the list a tournament joins
    bool addingCounted_ = false;
    qint64 countedId_ = 0;    // the counted row changed
};

}  // namespace kordavin::rankings
