/*
 * Builds the input fields of one player and moves the record between them and the players
 * functions. Preparing an add or a change sets mode and key, then fills the fields and both
 * combos; record() reads everything back and write() goes by the mode. Each combo shares its item
 * order with an id list, so the chosen index finds the id. The club or team id and name must be
 * set before its combo is filled, because the first item is made from them.
 */
#include "player_sheet.h"

#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "masterdata/clubs.h"
#include "masterdata/teams.h"

#include <QButtonGroup>

namespace kordavin {

namespace {
// txtfld1(i) and the column it holds.
enum Field { Nname = 0, Vname = 1, Str = 2, Plz = 3, Ort = 4, Tel1 = 5, Tel2 = 6, Fax = 7, Email = 8, Passnr = 9 };
}  // namespace

PlayerSheet::PlayerSheet(QWidget* parent) : DataSheet(parent)
{
    resize(twipsToPx(6615), twipsToPx(4335));

    // Row 1: "Herr / Dame" with the two option buttons, surname, first name.
    addLabel(2, QStringLiteral("Herr / Dame"), 120, 480, 1200);
    male_ = new QRadioButton(this);
    male_->setObjectName(QStringLiteral("male"));
    male_->setGeometry(twipsRect(240, 720, 255, 255));
    female_ = new QRadioButton(this);
    female_->setObjectName(QStringLiteral("female"));
    female_->setGeometry(twipsRect(720, 720, 255, 255));
    // The group makes the two buttons exclude each other; prepareChange() reaches it through male_
    // to lift that rule for a moment.
    auto* group = new QButtonGroup(this);
    group->addButton(male_);
    group->addButton(female_);
    addLabel(3, QStringLiteral("Nachname"), 1440, 480);
    addField(Nname, 1440, 720, 2415, 270, 50);
    addLabel(4, QStringLiteral("Vorname"), 4080, 480);
    addField(Vname, 4080, 720, 2415);

    // Row 2: pass number, club, team.
    addLabel(5, QStringLiteral("Pass-Nr"), 120, 1080, 900);
    // The field numbers follow the Field enum, not the place on the sheet: the pass number is 9
    // but stands in the second row.
    addField(Passnr, 120, 1320, 735);
    addLabel(6, QStringLiteral("Verein"), 1080, 1080);
    vereinstr_ = new QComboBox(this);
    vereinstr_->setObjectName(QStringLiteral("vereinstr"));
    vereinstr_->setEditable(false);  // a typed text would have no id
    vereinstr_->setGeometry(twipsRect(1080, 1320, 2415, 315));
    addLabel(7, QStringLiteral("Team"), 3720, 1080);
    teamstr_ = new QComboBox(this);
    teamstr_->setObjectName(QStringLiteral("teamstr"));
    teamstr_->setEditable(false);
    teamstr_->setGeometry(twipsRect(3720, 1320, 2415, 315));

    // Row 3: street, postcode, town.
    addLabel(8, QStringLiteral("Strasse"), 120, 1800);
    addField(Str, 120, 2040, 2415);
    addLabel(9, QStringLiteral("PLZ"), 2760, 1800, 735);
    addField(Plz, 2760, 2040, 735);
    addLabel(10, QStringLiteral("Ort"), 3600, 1800);
    addField(Ort, 3600, 2040, 2415);

    // Row 4: phones; row 5: e-mail.
    addLabel(11, QStringLiteral("Telefon"), 120, 2400, 1575);
    addField(Tel1, 120, 2640, 1575);
    addLabel(12, QStringLiteral("Handy"), 2040, 2400, 1575);
    addField(Tel2, 2040, 2640, 1575);
    addLabel(13, QStringLiteral("Fax"), 3960, 2400, 1575);
    addField(Fax, 3960, 2640, 1575);
    addLabel(14, QStringLiteral("Email"), 120, 3000);
    addField(Email, 120, 3240, 2415);

    placeButtons(120, 2160, 3840);
    // Tab runs in reading order (the sheet's guard): from the surname, which
    // has the focus, to the e-mail, save and cancel, then the option buttons.
    finishLayout();
}

QString PlayerSheet::nname() const { return field(Nname)->text(); }
QString PlayerSheet::vname() const { return field(Vname)->text(); }

// Items and ids are appended in pairs, so index i means the same entry in both. With id 7 named
// "X" and the items 3 "A" and 7 "X", the combo holds X, none, A, X and the ids are 7, 0, 3, 7.
void PlayerSheet::fillCombo(QComboBox* combo, QVector<qint64>& ids, qint64 id, const QString& name,
                            const QVector<std::pair<qint64, QString>>& items)
{
    combo->clear();
    ids.clear();
    // An empty name or a single blank counts as no choice: the id passed in is then dropped and 0
    // stands at index 0.
    if (!name.isEmpty() && name != QLatin1String(" ")) {
        combo->addItem(name);
        ids << id;
    } else {
        combo->addItem(QStringLiteral(" "));
        ids << 0;
    }
    QString none = QStringLiteral("- keine Angabe -");
    mod_language::GetComboItemText(none, combo, 0);
    combo->addItem(none);
    ids << 0;
    for (const auto& [itemId, text] : items) {
        combo->addItem(text);
        ids << itemId;
    }
    // Index 0 is the value the sheet came with, so saving without touching the combo keeps it.
    combo->setCurrentIndex(0);
}

void PlayerSheet::FillClubCombo()
{
    QVector<std::pair<qint64, QString>> items;
    // When the read gives nothing, the list stays empty but the combo still offers the sheet's own
    // club and the "none" item.
    if (auto rows = clubs::byName())
        for (const clubs::ClubRow& c : *rows)
            items.append({c.id, c.name});
    fillCombo(vereinstr_, clubIds_, clubId_, clubName_, items);
}

void PlayerSheet::FillTeamCombo()
{
    QVector<std::pair<qint64, QString>> items;
    if (auto rows = teams::byName())
        for (const teams::TeamRow& t : *rows)
            items.append({t.id, t.name});
    fillCombo(teamstr_, teamIds_, teamId_, teamName_, items);
}

void PlayerSheet::prepareAdd()
{
    setMode(SheetMode::Add);
    setKey(QStringLiteral("0"));
    for (QLineEdit* f : fields())
        f->clear();
    male_->setChecked(true);
    // Cleared before the fill, else the club of the player shown last would be offered as the new
    // player's.
    clubId_ = 0;
    clubName_.clear();
    FillClubCombo();
    teamId_ = 0;
    teamName_.clear();
    FillTeamCombo();
}

bool PlayerSheet::prepareChange(QWidget* owner, qint64 id)
{
    // Loaded before anything is set, so a missing player leaves mode, key and fields as they were.
    const std::optional<players::PlayerRecord> p = players::load(id);
    if (!p) {
        // Deleted meanwhile (or unreadable): nothing to change.
        Prompt::message(owner, state().texts.MsgNoRecord, PromptIcon::Warning);
        return false;
    }
    setMode(SheetMode::Update);
    setKey(QString::number(id));
    field(Nname)->setText(p->nname);
    field(Vname)->setText(p->vname);
    field(Str)->setText(p->str);
    field(Plz)->setText(p->plz);
    field(Ort)->setText(p->ort);
    field(Tel1)->setText(p->tel1);
    field(Tel2)->setText(p->tel2);
    field(Fax)->setText(p->fax);
    field(Email)->setText(p->email);
    field(Passnr)->setText(p->passnr);
    // The two buttons exclude each other: both set shows "female", neither
    // shows neither.
    auto* group = male_->group();
    // An exclusive group refuses to uncheck its checked button, so without this a player with
    // neither flag would keep the previous player's choice.
    group->setExclusive(false);
    male_->setChecked(p->male);
    female_->setChecked(p->female);
    // Saving such a record stores female only, since record() reads the buttons and not the loaded
    // flags.
    if (p->male && p->female)
        male_->setChecked(false);
    group->setExclusive(true);
    clubId_ = p->evid;
    clubName_ = p->evname;
    teamId_ = p->teamid;
    teamName_ = p->teamname;
    FillClubCombo();
    FillTeamCombo();
    return true;
}

// Mode and key are set even when the player can't be loaded; the two names are then empty. The
// other fields and the combos keep their contents.
void PlayerSheet::prepareDelete(qint64 id)
{
    setMode(SheetMode::Delete);
    setKey(QString::number(id));
    const std::optional<players::PlayerRecord> p = players::load(id);
    field(Nname)->setText(p ? p->nname : QString());
    field(Vname)->setText(p ? p->vname : QString());
}

bool PlayerSheet::checkRequired(QWidget* owner)
{
    if (field(Nname)->text().isEmpty()) {
        RequiredFieldMark(owner, field(Nname));
        return false;
    }
    return true;
}

players::PlayerRecord PlayerSheet::record() const
{
    players::PlayerRecord r;
    r.id = key().toLongLong();
    r.nname = field(Nname)->text();
    r.vname = field(Vname)->text();
    r.passnr = field(Passnr)->text();
    r.str = field(Str)->text();
    r.plz = field(Plz)->text();
    r.ort = field(Ort)->text();
    r.tel1 = field(Tel1)->text();
    r.tel2 = field(Tel2)->text();
    r.fax = field(Fax)->text();
    r.email = field(Email)->text();
    r.male = male_->isChecked();
    r.female = female_->isChecked();

    // With no current item the index is -1, which gives an empty name and, through the default of
    // value(), id 0. The "none" item also gives id 0, but its name is the text shown.
    auto resolve = [](const QComboBox* combo, const QVector<qint64>& ids, qint64& id, QString& name) {
        const int i = combo->currentIndex();
        name = i >= 0 ? combo->itemText(i) : QString();
        id = ids.value(i, 0);
    };
    resolve(vereinstr_, clubIds_, r.evid, r.evname);
    resolve(teamstr_, teamIds_, r.teamid, r.teamname);
    // Comes last because the chosen ids and names must be in the record first.
    players::settleClubAndTeam(r);
    return r;
}

bool PlayerSheet::write()
{
    players::PlayerRecord r = record();
    switch (mode()) {
    // A new player goes out with id 0 whatever the key holds; an update keeps the id taken from
    // the key.
    case SheetMode::Add: r.id = 0; return players::save(r).has_value();
    case SheetMode::Update: return players::save(r).has_value();
    // The modes Delete and None write nothing here and count as success.
    default: return true;
    }
}

}  // namespace kordavin

#include "moc_player_sheet.cpp"
