// The player data sheet that the registration window and the two late-entry
// windows carry, and the master-list window they have in common: a master
// player list with name search whose players can be added, changed and
// deleted through the sheet.
#pragma once

#include "foundation/window_registry.h"
#include "masterdata/master_data_form.h"
#include "masterdata/players.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kordavin::registration {

enum class SheetVariant {
    Registration,  // frmSpieler_T: clubs by full name, second item from the texts
    LateEntry,     // the late-entry windows: clubs by short name, "- keine Angabe -"
};

// A club or team as the combos offer it.
struct NamedRow {
    qint64 id = 0;
    QString name;
    QString shortName;
};
// The clubs and the teams by name.
QVector<NamedRow> clubRows();
QVector<NamedRow> teamRows();

// Fills a club or team combo: item 0 the given name with its id (a single
// blank with id "0" when the name is empty or blank), item 1 `second` with
// id "0", then one item per row (its short or full name) with its id. `ids`
// gets the id of each item.
void fillIdCombo(QComboBox* combo, QStringList& ids, const QString& id, const QString& name, const QString& second,
                 const QVector<NamedRow>& rows, bool shortNames);

class RegistrationPlayerSheet : public DataSheet {
    Q_OBJECT
public:
    RegistrationPlayerSheet(QWidget* parent, SheetVariant variant);

    QLineEdit* nachname() const { return field(0); }
    QLineEdit* vorname() const { return field(1); }
    QComboBox* clubCombo() const { return club_; }
    QComboBox* teamCombo() const { return team_; }
    QRadioButton* male() const { return male_; }
    QRadioButton* female() const { return female_; }

    // Add: empty fields, "male", no club and no team.
    void clearForAdd();
    // Change: the player's values.
    void load(const players::PlayerRecord& p);
    // What the save writes (club and team from the chosen combo items).
    players::PlayerRecord record() const;
    // The id kept for the two combos' items.
    QString clubIdAt(int i) const { return clubIds_.value(i); }
    QString teamIdAt(int i) const { return teamIds_.value(i); }
    // The second item of a club or team combo, the one that stands for none.
    QString secondItem(QComboBox* combo) const;

private:
    void fillClubCombo(qint64 id, const QString& name);
    void fillTeamCombo(qint64 id, const QString& name);

    SheetVariant variant_;
    QComboBox* club_;
    QComboBox* team_;
    QRadioButton* male_;
    QRadioButton* female_;
    QStringList clubIds_, teamIds_;
};

// The part the three windows share: the master list MSFlexGrid1 with its
// search box, sort and reselection, and the sheet's add, change, delete,
// save and cancel.
class PlayerListWindow : public KWindow {
    Q_OBJECT
public:
    PlayerListWindow(const QString& name, SheetVariant variant, const QString& buttonSuffix);

    FlexGrid* grid1() const { return grid1_; }
    RegistrationPlayerSheet* sheet() const { return sheet_; }
    QLineEdit* searchBox() const { return dspstart_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* addButton() const { return cmdAdd_; }
    QPushButton* changeButton() const { return cmdUpd_; }
    QPushButton* deleteButton() const { return cmdDel_; }
    QPushButton* closeButton() const { return cmdEnde_; }
    const SortState& sort1() const { return sort1_; }

    // Fills the master list anew (fillList1) and lays the window out around
    // it; false when a read failed (the user was told): the list and the
    // window show what they showed.
    bool FillGrid();
    void HeaderSort1(int col);
    void Refresh();
    void Add();
    void Change();
    void Delete();
    void Save();
    void Cancel();
    virtual void EnableListButtons();
    virtual void DisableListButtons();
    // The keys of the late-entry windows; true when the key was consumed.
    bool LateEntryKeys(int code);
    // A player sheet the user changed asks before the window goes.
    bool mayClose() override;

protected:
    // One list row per player of the search box (in the list's order): the
    // list's columns show `cells`, expressions over the columns of Spieler
    // (a Null shows empty); the last row of the remembered player is the one
    // to select again.
    void addPlayerRows(const QStringList& cells);
    // The master list's columns and rows: beginFill1, then the rows.
    virtual void fillList1() = 0;
    // What stands beside the master list, laid out once it is filled.
    virtual void layOutAfterFill1() {}
    // The start of a master-list fill (the rows are added after it).
    void beginFill1(const QVector<int>& widths, const QVector<int>& alignments, const QStringList& headers);
    // True when the list row shows the player the sheet names (and the
    // sheet is not in a deletion).
    bool matchesRemembered(const QString& nname, const QString& vname) const;
    // The player id of a list row (0 for none, -1 for the bye row).
    qint64 rowId(int row) const;
    // A row that is not a master player (the bye row).
    virtual bool isPlayerRow(int row) const { return rowId(row) > 0; }
    virtual int reselectAfterDelete(int row) const { return row; }
    virtual void sheetClosed(bool /*saved*/) {}
    // Opens the sheet below the list, the list controls disabled.
    void showSheet();
    // Esc in the open player sheet: cancels, once a changed sheet has been
    // saved or its changes given up.
    void escapeSheet();
    // The selected master player's row; 0 after MsgNoRecord when none (or
    // the bye row) is selected.
    int chosenPlayerRow();
    bool searchFocused() const { return searchFocused_; }

    FlexGrid* grid1_ = nullptr;
    RegistrationPlayerSheet* sheet_ = nullptr;
    QLineEdit* dspstart_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdUpd_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
    QPushButton* cmdEnde_ = nullptr;
    QLabel* title1_ = nullptr;
    HoverBold* hover_ = nullptr;
    SortState sort1_;
    int reselect1_ = 0;
    int refreshRow_ = 0;  // row the refresh selects: 0 none, 1 the first

private:
    bool searchFocused_ = false;
};

}  // namespace kordavin::registration
