/*
 * Puts a master player or the bye into one slot of a drawn bracket. The constructor copies the
 * shared hand-over into target_, so later changes to the shared state do not move the slot, then
 * reads the round and builds two header lines. fillList1 offers the bye above the players, and
 * Register sends the chosen row's id and name to that slot.
 */
#include "registration/frm_spielernachm_t.h"

#include "foundation/twips.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"

#include <QLabel>
#include <QPushButton>

namespace kordavin::registration {

namespace {

// Club and team are columns 3 and 4 here, since this list carries no id columns between them as
// the group window's does.
QVector<SortKey> lateEntryKeys()
{
    return {{1, "m_nname, m_vname", "m_nname DESC, m_vname DESC"},
            {2, "m_passnr, m_nname, m_vname", "m_passnr DESC, m_nname, m_vname"},
            {3, "m_evname, m_nname, m_vname", "m_evname DESC, m_nname, m_vname"},
            {4, "m_teamname, m_nname, m_vname", "m_teamname DESC, m_nname, m_vname"}};
}

QString headerText(int index, const QString& designed)
{
    return mod_language::indexedText(QStringLiteral("frmSpielernachm_T"), index, designed);
}

}  // namespace

frmSpielernachm_T::frmSpielernachm_T(QWidget* parent) : LateEntryWindow(QStringLiteral("frmSpielernachm_T"))
{
    if (parent)
        setParent(parent);
    // The hand-over as it stands now is this window's for its whole life.
    const auto& h = state().lateEntry;
    target_.round = RoundKey::fromDesk();
    target_.gruppe = state().desk.CurrentGruppe.trimmed().toInt();
    target_.spielid = h.CurrentGame.trimmed().toInt();
    // Anything but "2", empty text included, means slot 1.
    target_.slot = h.LateEntrySlot.trimmed() == QLatin1String("2") ? 2 : 1;
    target_.oldPlayerId = h.LateEntryPlayerId;
    connect(cmdEnde_, &QPushButton::clicked, this, &frmSpielernachm_T::Finish);

    // ---- load
    sort1_ = SortState(QStringLiteral("m_nname ASC, m_vname ASC"), lateEntryKeys(), 1, 0,
                       SortState::Unsortable::RevertToPrevious);
    const RoundInfo info = readRound(target_.round);
    tarvolin_ = info.tarvolin;
    state().SeedByClub = info.setzVerein;
    state().SeedByTeam = info.setzTeam;

    QString h0 = QStringLiteral("Header"), h1 = QStringLiteral("header(1)");
    const QString game = headerText(11, QStringLiteral("Spiel ")) + QString::number(target_.spielid) +
                         QStringLiteral(" - ");
    // The replaced entry decides the wording: a bye has no name to show. For player Muster in game
    // 7 of grid 2 in a KO round, the second line reads "Muster - Spiel 7 - Raster 2 - " followed
    // by cup and round.
    if (target_.oldPlayerId == kByeId) {
        h0 = headerText(0, h0);
        h1 = game;
    } else {
        h0 = headerText(1, h0);
        // A slot whose box showed no name gives no name and no dash before the game.
        const QString name = h.LateEntryPlayerName.trimmed();
        h1 = name.isEmpty() ? game : name + QStringLiteral(" - ") + game;
    }
    if (info.modus == QLatin1String("KO"))
        h1 += headerText(12, QStringLiteral("Raster ")) + QString::number(target_.gruppe) + QStringLiteral(" - ");
    h1 += info.pokalanbezeichnung + QStringLiteral(" / ") + info.rundenbezeichnung;
    header0_->setText(h0);
    header1_->setText(h1);
    finishLoad();
}

void frmSpielernachm_T::fillList1()
{
    // Player and club names of 30 characters show whole.
    beginFill1({0, kNameColumnTwips, tarvolin_ ? 900 : 0, state().SeedByClub ? kNameColumnTwips : 0,
                state().SeedByTeam ? 2200 : 0},
               {1, 1, 6, 1, 1},
               {QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("Pass  "), QStringLiteral("Verein"),
                QStringLiteral("Team")});
    // The bye stays the first row under every search and sort.
    grid1_->AddItem(QStringLiteral("-1\t") + state().texts.TxtBye);
    // Without ifnull a missing pass number would make the whole SQL concatenation null.
    addPlayerRows({QStringLiteral("m_id"), players::kListNameColumn, QStringLiteral("ifnull(m_passnr, '') || '  '"),
                   QStringLiteral("m_evname"), QStringLiteral("m_teamname")});
    mod_language::TranslateGridHeader(this, grid1_);
}

// Row 0 means nothing is chosen and ends the call. The bye row takes the same path as a player,
// with -1 as its id.
void frmSpielernachm_T::Register()
{
    if (const int r = chosenRow())
        conclude(lateEntryIntoSlot(target_, {rowId(r), grid1_->TextMatrix(r, 1)}, state().texts.TxtBye));
}

void frmSpielernachm_T::Finish() { return_.comeBack(this); }

}  // namespace kordavin::registration

#include "moc_frm_spielernachm_t.cpp"
