/*
 * Provides the player data sheet and the list window that contains it, in a registration and a
 * late-entry variant. The window fills its list from a search statement; adding or changing loads
 * the sheet below the list and disables the list until the sheet is saved or cancelled. Saving
 * hands the sheet's record to the players module and refills the list. The hidden sheet also
 * serves as memory: the surname and first name left in its fields decide which row a refill
 * selects again. The combos rely on id lists kept parallel to their items.
 */
#include "registration/player_sheet.h"

#include "masterdata/clubs.h"
#include "masterdata/teams.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <numeric>
#include <QRadioButton>

namespace kordavin::registration {

// ================================================================ the sheet

namespace {
// The second item of both combos in the late-entry windows: "- keine Angabe -".
QString noneText()
{
    return QStringLiteral("- ") + mod_language::text(QStringLiteral("txt_keineangabe"), QStringLiteral("keine Angabe")) +
           QStringLiteral(" -");
}
}  // namespace

// The first argument of addField is the index by which load() and record() reach the field, not
// its place on the sheet: Pass-Nr is index 9 although it is the third field created. Changing an
// index here means changing both of those methods.
RegistrationPlayerSheet::RegistrationPlayerSheet(QWidget* parent, SheetVariant variant) : DataSheet(parent), variant_(variant)
{
    const bool late = variant == SheetVariant::LateEntry;
    resize(twipsToPx(6615), twipsToPx(4335));
    addLabel(2, QStringLiteral("Herr / Dame"), 120, 480, 1215);
    male_ = new QRadioButton(this);
    male_->setObjectName(QStringLiteral("male"));
    male_->setGeometry(twipsRect(240, 720, 255, 255));
    female_ = new QRadioButton(this);
    female_->setObjectName(QStringLiteral("female"));
    female_->setGeometry(twipsRect(720, 720, 255, 255));
    addLabel(3, QStringLiteral("Nachname"), 1440, 480);
    addField(0, 1440, 720, 2415, 270, late ? 50 : 0);
    addLabel(4, QStringLiteral("Vorname"), 4080, 480);
    addField(1, 4080, 720, 2415);
    addLabel(5, QStringLiteral("Pass-Nr"), 120, 1080, 900);
    addField(9, 120, 1320, 735);
    addLabel(6, QStringLiteral("Verein"), 1080, 1080);
    club_ = new QComboBox(this);
    club_->setObjectName(QStringLiteral("vereinstr"));
    club_->setGeometry(twipsRect(1080, 1320, 2415, 315));
    addLabel(7, QStringLiteral("Team"), 3720, 1080);
    team_ = new QComboBox(this);
    team_->setObjectName(QStringLiteral("teamstr"));
    team_->setGeometry(twipsRect(3720, 1320, 2415, 315));
    addLabel(8, QStringLiteral("Strasse"), 120, 1800);
    addField(2, 120, 2040, 2415);
    addLabel(9, QStringLiteral("PLZ"), 2760, 1800, 735);
    addField(3, 2760, 2040, 735);
    addLabel(10, QStringLiteral("Ort"), 3600, 1800);
    addField(4, 3600, 2040, 2415);
    addLabel(11, QStringLiteral("Telefon"), 120, 2400, 1575);
    addField(5, 120, 2640, 1575);
    addLabel(12, QStringLiteral("Handy"), 2040, 2400, 1575);
    addField(6, 2040, 2640, 1575);
    addLabel(13, QStringLiteral("Fax"), 3960, 2400, 1575);
    addField(7, 3960, 2640, 1575);
    addLabel(14, QStringLiteral("Email"), 120, 3000);
    addField(8, 120, 3240, 2415);
    placeButtons(120, late ? 2040 : 2160, 3840);
    // Tab runs in reading order (the sheet's guard): the sex buttons stand
    // before the surname, so Tab reaches them after cancel.
    finishLayout();
}

void RegistrationPlayerSheet::clearForAdd()
{
    setMode(SheetMode::Add);
    // Key 0 makes record() return id 0, the mark of a player not stored yet.
    setKey(QStringLiteral("0"));
    for (QLineEdit* f : fields())
        f->clear();
    male_->setChecked(true);
    fillClubCombo(0, {});
    fillTeamCombo(0, {});
}

void RegistrationPlayerSheet::load(const players::PlayerRecord& p)
{
    setMode(SheetMode::Update);
    setKey(QString::number(p.id));
    // The position in this array is the field index, so the order has to agree with the one
    // record() reads back.
    const QString values[10] = {p.nname, p.vname, p.str, p.plz, p.ort, p.tel1, p.tel2, p.fax, p.email, p.passnr};
    for (int i = 0; i < 10; ++i)
        field(i)->setText(values[i]);
    // The two buttons exclude each other: both flags show "female", none
    // shows neither.
    male_->setAutoExclusive(false);
    female_->setAutoExclusive(false);
    // Exclusion is off at this point because Qt does not let the checked button of an exclusive
    // group be unchecked. A player with neither flag would otherwise keep the mark of the player
    // shown before.
    male_->setChecked(p.male && !p.female);
    female_->setChecked(p.female);
    male_->setAutoExclusive(true);
    female_->setAutoExclusive(true);
    fillClubCombo(p.evid, p.evname);
    fillTeamCombo(p.teamid, p.teamname);
    selectFieldTexts();
}

players::PlayerRecord RegistrationPlayerSheet::record() const
{
    players::PlayerRecord p;
    p.id = key().toLongLong();
    p.nname = field(0)->text();
    p.vname = field(1)->text();
    p.str = field(2)->text();
    p.plz = field(3)->text();
    p.ort = field(4)->text();
    p.tel1 = field(5)->text();
    p.tel2 = field(6)->text();
    p.fax = field(7)->text();
    p.email = field(8)->text();
    p.passnr = field(9)->text();
    p.male = male_->isChecked();
    p.female = female_->isChecked();
    // The current index is used both for the item text and for the id list, which works as long as
    // fillIdCombo fills the two together. With no current item the name is empty and the id 0.
    const int ci = club_->currentIndex();
    p.evname = ci >= 0 ? club_->itemText(ci) : QString();
    p.evid = ci >= 0 ? clubIds_.value(ci).toLongLong() : 0;
    const int ti = team_->currentIndex();
    p.teamname = ti >= 0 ? team_->itemText(ti) : QString();
    p.teamid = ti >= 0 ? teamIds_.value(ti).toLongLong() : 0;
    return p;
}

QString RegistrationPlayerSheet::secondItem(QComboBox* combo) const
{
    QString none = noneText();
    if (variant_ == SheetVariant::Registration)
        mod_language::GetComboItemText(none, combo, 0);
    return none;
}

void RegistrationPlayerSheet::fillClubCombo(qint64 id, const QString& name)
{
    // In the late-entry variant the clubs are listed by short name, and record() takes the item
    // text as the club's name. The first item still shows the name passed in.
    fillIdCombo(club_, clubIds_, QString::number(id), name, secondItem(club_), clubRows(),
                variant_ == SheetVariant::LateEntry);
}

void RegistrationPlayerSheet::fillTeamCombo(qint64 id, const QString& name)
{
    fillIdCombo(team_, teamIds_, QString::number(id), name, secondItem(team_), teamRows(), false);
}

QVector<NamedRow> clubRows()
{
    QVector<NamedRow> out;
    // A failed read turns into an empty list here. Add() and Change() therefore fill the sheet
    // inside Db::reading, which keeps it closed when a read fails.
    for (const clubs::ClubRow& c : clubs::byName().value_or(QVector<clubs::ClubRow>{}))
        out.append({c.id, c.name, c.namek});
    return out;
}

QVector<NamedRow> teamRows()
{
    QVector<NamedRow> out;
    for (const teams::TeamRow& t : teams::byName().value_or(QVector<teams::TeamRow>{}))
        out.append({t.id, t.name, t.namek});
    return out;
}

// Item i of the combo belongs to ids[i]. For id 7 named "Nord" the items are "Nord", the text for
// none and then the rows, with the ids 7, 0 and the rows' own. A blank name gives the item " "
// with id 0, whatever id was passed. The current entry comes from the caller and not from `rows`,
// so it can be shown even if it is no longer among them; if it still is, it stands in the combo
// twice.
void fillIdCombo(QComboBox* combo, QStringList& ids, const QString& id, const QString& name, const QString& second,
                 const QVector<NamedRow>& rows, bool shortNames)
{
    combo->clear();
    ids.clear();
    const bool blank = name.trimmed().isEmpty();
    combo->addItem(blank ? QStringLiteral(" ") : name);
    ids << (blank ? QStringLiteral("0") : id);
    combo->addItem(second);
    ids << QStringLiteral("0");
    for (const NamedRow& r : rows) {
        combo->addItem(shortNames ? r.shortName : r.name);
        ids << QString::number(r.id);
    }
    combo->setCurrentIndex(0);
}

// ================================================================ the list window

namespace {

// Mirrors the focus of the watched widget into a bool owned by someone else, which has to stay
// valid as long as focus events can arrive. LateEntryKeys() uses it to tell Enter and Esc in the
// search field from the same keys elsewhere.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject* parent, bool* flag) : QObject(parent), flag_(flag) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            *flag_ = true;
        else if (e->type() == QEvent::FocusOut)
            *flag_ = false;
        // False passes the event on, so that the field still handles its own focus change.
        return false;
    }

private:
    bool* flag_;
};

// Codes other than 3 and 6 mean left aligned; that includes the 1 which beginFill1() puts in for a
// column without a code.
Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// `sfx` is appended to the object names of the four list buttons, while the search field, Refresh
// and the list keep fixed names. The variant decides the captions, some of which name the keys,
// and whether several rows can be selected.
PlayerListWindow::PlayerListWindow(const QString& name, SheetVariant variant, const QString& sfx)
    : KWindow(name)
{
    setWindowTitle(QStringLiteral("Spieler laden"));
    resize(twipsToPx(12015), twipsToPx(9555));
    const bool late = variant == SheetVariant::LateEntry;
    hover_ = new HoverBold(this);
    title1_ = label(this, QStringLiteral("ml_label(0)"),
                    late ? QStringLiteral("ML Stammdaten Spieler") : QStringLiteral("Stammdaten Spieler"), 2400, 1140,
                    3000);
    QLabel* searchLabel =
        label(this, QStringLiteral("ml_label(1)"),
              late ? QStringLiteral("Anz-Start / Suche Name ( *... )") : QStringLiteral("Anz-Start / Suche Name"), 240,
              720, 2040, 480);
    searchLabel->setWordWrap(true);
    searchLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    dspstart_ = new QLineEdit(this);
    dspstart_->setObjectName(QStringLiteral("dspstart"));
    dspstart_->setGeometry(twipsRect(240, 1200, 1935, 285));
    dspstart_->installEventFilter(new FocusWatch(dspstart_, &searchFocused_));
    refresh_ = button(this, QStringLiteral("cmd_refresh"), QStringLiteral("Refresh"), 240, 1560);
    cmdAdd_ = button(this, QStringLiteral("cmd_add") + sfx,
                     late ? QStringLiteral("Hinzufügen <Ctrl-N>") : QStringLiteral("Hinzufügen <Enter>"), 240, 2040);
    cmdUpd_ = button(this, QStringLiteral("cmd_upd") + sfx, late ? QStringLiteral("Ändern <Enter>") : QStringLiteral("Ändern"),
                     240, 2400);
    cmdDel_ = button(this, QStringLiteral("cmd_del") + sfx,
                     late ? QStringLiteral("Löschen <Ctrl-D>") : QStringLiteral("Löschen "), 240, 2760);
    cmdEnde_ = button(this, QStringLiteral("cmd_ende") + sfx,
                      late ? QStringLiteral("Beenden <Ctrl-X>") : QStringLiteral("Beenden"), 240, 3120);
    grid1_ = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    grid1_->move(twipsToPx(2400), twipsToPx(1440));
    grid1_->setMultiSelect(!late);
    ListPalette::apply(grid1_);
    sheet_ = new RegistrationPlayerSheet(this, variant);
    sheet_->move(twipsToPx(2400), twipsToPx(5000));
    sheet_->hide();

    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_->saveButton(), sheet_->cancelButton()})
        hover_->addButton(b);
    if (!late)
        hover_->addButton(refresh_);
    hover_->addResetArea(this);
    hover_->addResetArea(sheet_);

    connect(grid1_, &FlexGrid::headerClicked, this, &PlayerListWindow::HeaderSort1);
    connect(refresh_, &QPushButton::clicked, this, &PlayerListWindow::Refresh);
    connect(cmdAdd_, &QPushButton::clicked, this, &PlayerListWindow::Add);
    connect(cmdUpd_, &QPushButton::clicked, this, &PlayerListWindow::Change);
    connect(cmdDel_, &QPushButton::clicked, this, &PlayerListWindow::Delete);
    connect(sheet_->saveButton(), &QPushButton::clicked, this, &PlayerListWindow::Save);
    connect(sheet_->cancelButton(), &QPushButton::clicked, this, &PlayerListWindow::Cancel);
}

// The number of widths sets the number of columns. Shorter lists are allowed: a missing alignment
// means left and a missing header an empty cell. The list is hidden here and shown again by
// finishFill().
void PlayerListWindow::beginFill1(const QVector<int>& widths, const QVector<int>& alignments,
                                  const QStringList& headers)
{
    grid1_->hide();
    grid1_->clearData();
    grid1_->setCols(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c) {
        grid1_->setColWidth(c, widths[c]);
        grid1_->setColAlignment(c, alignmentOf(alignments.value(c, 1)));
    }
    for (int c = 0; c < grid1_->Cols(); ++c)
        grid1_->setTextMatrix(0, c, headers.value(c));
}

void PlayerListWindow::addPlayerRows(const QStringList& cells)
{
    // The two names follow the shown cells: they find the row to select again.
    const int n = int(cells.size());
    // With three shown cells the statement selects five: columns 0 to 2 go into the list, and the
    // texts 3 and 4 are the surname and first name compared below.
    const players::Statement st =
        players::searchStatement(dspstart_->text(), sort1_.orderText(), sort1_,
                                 (cells + QStringList{QStringLiteral("m_nname"), QStringLiteral("m_vname")})
                                     .join(QStringLiteral(", ")));
    QVector<int> columns(n);
    std::iota(columns.begin(), columns.end(), 0);
    grid1_->AddRows(st.sql, st.values, columns, [&](const kdb::RowReader& r) {
        // Each match overwrites the one before, so among players with the same two names the last
        // one listed is selected.
        if (matchesRemembered(r.text(n), r.text(n + 1)))
            reselect1_ = grid1_->dataRows();
    });
}

bool PlayerListWindow::FillGrid()
{
    // The first visible row is noted before the refill rebuilds the list, so that finishFill() can
    // bring the same rows back into view.
    const int top = grid1_->TopRow();
    const int reselect = reselect1_;
    if (!grid1_->refill([this] {
            fillList1();
            fitList(grid1_);
        })) {
        // addPlayerRows() may already have changed the remembered row before the read failed, so
        // the old value is put back to fit the rows still shown.
        reselect1_ = reselect;
        return false;
    }
    finishFill(grid1_, sort1_, title1_, reselect1_, top);
    layOutAfterFill1();
    return true;
}

bool PlayerListWindow::matchesRemembered(const QString& nname, const QString& vname) const
{
    // After Delete() the sheet holds the names of the deleted player. Comparing them would let a
    // namesake replace the row chosen by reselectAfterDelete(), so that mode never matches.
    return sheet_->mode() != SheetMode::Delete && nname == sheet_->nachname()->text() &&
           vname == sheet_->vorname()->text();
}

// Column 0 holds the player's id. The header and rows beyond the data give 0.
qint64 PlayerListWindow::rowId(int row) const
{
    if (row < 1 || row > grid1_->dataRows())
        return 0;
    return grid1_->TextMatrix(row, 0).toLongLong();
}

void PlayerListWindow::HeaderSort1(int col)
{
    sortListWithSheet(col, sort1_, reselect1_, sheet_, [this] { return FillGrid(); });
}

void PlayerListWindow::Refresh()
{
    // The sheet's names are emptied so that the refill does not select the player last edited,
    // which would override the row set below.
    sheet_->nachname()->clear();
    sheet_->vorname()->clear();
    reselect1_ = refreshRow_;
    FillGrid();
    grid1_->setFocus();
}

void PlayerListWindow::showSheet()
{
    // The list's height changes with the number of rows, so the place 100 twips below it is worked
    // out at each opening.
    sheet_->move(grid1_->x(), grid1_->y() + grid1_->height() + twipsToPx(100));
    sheet_->show();
    DisableListButtons();
    sheet_->nachname()->setFocus();
    // Called last, once the fields are filled and the sheet is shown.
    sheet_->guard()->opened();
}

void PlayerListWindow::escapeSheet()
{
    sheet_->guard()->escape(this, [this] { Save(); }, [this] { Cancel(); });
}

bool PlayerListWindow::mayClose() { return sheet_->guard()->mayLeave(this, [this] { Save(); }); }

// Returns 0 for no choice, after telling the user; row 0 is the header and so never a valid
// answer. Callers just stop on 0.
int PlayerListWindow::chosenPlayerRow()
{
    const int r = grid1_->RowSel();
    if (r > 0 && isPlayerRow(r))
        return r;
    warn(this, state().texts.MsgNoRecord);
    return 0;
}

void PlayerListWindow::Add()
{
    // The sheet's lists to choose from are read whole, or it does not open;
    // the user hears why once.
    if (!kdb::Db::reading([this] { sheet_->clearForAdd(); }))
        return;
    showSheet();
}

void PlayerListWindow::Change()
{
    const int r = chosenPlayerRow();
    if (r == 0)
        return;
    // The player and the sheet's lists are read whole, or the sheet does not
    // open: the user hears why once (not also that there is no record).
    bool found = false;
    // The returns inside the lambda leave just the lambda. `found` is what tells the code after it
    // that no player was loaded, even though the reading itself may have succeeded.
    if (!kdb::Db::reading([&] {
            const auto p = players::load(rowId(r));
            if (!p) {
                warn(this, state().texts.MsgNoRecord);
                return;
            }
            found = true;
            sheet_->load(*p);
        }) ||
        !found)
        return;
    // Set after loading has succeeded, so a sheet that does not open leaves the remembered row
    // alone.
    reselect1_ = r;
    showSheet();
}

void PlayerListWindow::Delete()
{
    const int r = chosenPlayerRow();
    if (r == 0)
        return;
    const qint64 id = rowId(r);
    reselect1_ = reselectAfterDelete(r);
    // The sheet is not shown for deleting; it just takes the mode, key and names. The mode has to
    // be Delete before FillGrid() runs, because matchesRemembered() looks at it.
    sheet_->setMode(SheetMode::Delete);
    sheet_->setKey(QString::number(id));
    if (const auto p = players::load(id)) {
        sheet_->nachname()->setText(p->nname);
        sheet_->vorname()->setText(p->vname);
    }
    if (Prompt::question(this, state().texts.MsgDelete + QLatin1Char(' ') + grid1_->TextMatrix(r, 1))) {
        players::remove(id);
        sheet_->hide();
        EnableListButtons();
        FillGrid();
    }
    grid1_->setFocus();
}

void PlayerListWindow::Save()
{
    if (sheet_->nachname()->text().isEmpty()) {
        RequiredFieldMark(this, sheet_->nachname());
        return;
    }
    if (!players::save(sheet_->record()))
        return;  // the failure was told; the sheet stays open
    // The saved player's names are what the refill selects again; a club or
    // team chosen from the list has been stored with what the combo shows.
    sheet_->hide();
    // The list has to be enabled before setFocus() below, since Qt gives no focus to a disabled
    // widget. The name fields are left as they are, because the refill compares its rows with
    // them.
    EnableListButtons();
    sheetClosed(true);
    FillGrid();
    grid1_->setFocus();
}

// Nothing was stored, so the list is not refilled; sheetClosed() gets false where Save() passes
// true.
void PlayerListWindow::Cancel()
{
    sheet_->hide();
    EnableListButtons();
    sheetClosed(false);
    grid1_->setFocus();
}

void PlayerListWindow::EnableListButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, refresh_, dspstart_, grid1_})
        w->setEnabled(true);
}

void PlayerListWindow::DisableListButtons()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, refresh_, dspstart_, grid1_})
        w->setEnabled(false);
}

bool PlayerListWindow::LateEntryKeys(int code)
{
    const bool sheetShown = sheet_->isVisible();
    // Enter in the search field has to be caught before sheetListKeys(), where the same key means
    // change or save.
    if (code == 13 && searchFocused_) {
        Refresh();
        return true;
    }
    // The order of the Esc tests gives the key its three meanings: from the search field it goes
    // to the list, from the list without a sheet it empties the search field and returns there,
    // and with the sheet shown it goes to the sheet's guard. While the sheet is open the search
    // field is disabled, so it does not hold the focus.
    if (code == 27 && searchFocused_) {
        grid1_->setFocus();
        return true;
    }
    if (code == 27 && !sheetShown) {
        dspstart_->clear();
        dspstart_->setFocus();
        return true;
    }
    if (code == 27) {
        escapeSheet();
        return true;
    }
    return sheetListKeys(code, cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_);
}

}  // namespace kordavin::registration

#include "moc_player_sheet.cpp"
