// The player data sheet: the Frame1 of the player window. It edits one row
// of Spieler: surname (required), first name, pass number, male/female,
// club and team (combos that accept no typed text), address and phones.
//
// Use: create it inside the window, call prepareAdd() / prepareChange(id) /
// prepareDelete(id) as the window's buttons say, show it, and on save call
// checkRequired(owner) then write().
#pragma once

#include "masterdata/master_data_form.h"
#include "masterdata/players.h"

#include <QComboBox>
#include <QRadioButton>
#include <QStringList>

namespace kordavin {

class PlayerSheet : public DataSheet {
    Q_OBJECT
public:
    explicit PlayerSheet(QWidget* parent);

    QRadioButton* male() const { return male_; }
    QRadioButton* female() const { return female_; }
    QComboBox* clubCombo() const { return vereinstr_; }  // "vereinstr"
    QComboBox* teamCombo() const { return teamstr_; }    // "teamstr"

    // Combo items: 0 the sheet's club (or one blank), 1 the "none" text of
    // a_language (key "vereinstr" / "teamstr", index 0), then every club by
    // name. The id list runs parallel.
    void FillClubCombo();
    void FillTeamCombo();

    // Mode A, key "0", every field empty, male, no club, no team.
    void prepareAdd();
    // Mode U, key = id, fields from the stored player. False (and a
    // MsgNoRecord message to `owner`) when the player is gone.
    bool prepareChange(QWidget* owner, qint64 id);
    // Mode D, key = id, the two name fields from the stored player.
    void prepareDelete(qint64 id);

    // Surname empty: RequiredFieldMark, false.
    bool checkRequired(QWidget* owner);
    // The player as the sheet would store it (club and team resolved from
    // the combos, short names read anew).
    players::PlayerRecord record() const;
    // Insert (mode A) or update (mode U, key). False when it failed.
    bool write();

    QString nname() const;
    QString vname() const;

private:
    void fillCombo(QComboBox* combo, QVector<qint64>& ids, qint64 id, const QString& name,
                   const QVector<std::pair<qint64, QString>>& items);

    QRadioButton* male_;
    QRadioButton* female_;
    QComboBox* vereinstr_;
    QComboBox* teamstr_;
    QVector<qint64> clubIds_, teamIds_;
    qint64 clubId_ = 0, teamId_ = 0;
    QString clubName_, teamName_;
};

}  // namespace kordavin
