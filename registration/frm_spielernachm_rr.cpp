/*
 * Enters a player from the master list into one group of the round that the shared desk state
 * names on opening. The constructor copies round and group, reads the round's seeding flags into
 * shared state and builds the headers before finishLoad. fillList1 then puts the whole player into
 * the grid, largely in hidden columns, and Register reads its copy back from those same columns.
 * The column numbers in the sort keys, fillList1 and Register therefore have to change together.
 */
#include "registration/frm_spielernachm_rr.h"

#include "foundation/twips.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QPushButton>

namespace kordavin::registration {

namespace {

// The first number of a key is the grid column: club is 3 and team 5 because their ids sit in 2
// and 4. Descending turns round the club or team alone; names within one club still run from A to
// Z.
QVector<SortKey> groupEntryKeys()
{
    return {{1, "m_nname, m_vname", "m_nname DESC, m_vname DESC"},
            {3, "m_evname, m_nname, m_vname", "m_evname DESC, m_nname, m_vname"},
            {5, "m_teamname, m_nname, m_vname", "m_teamname DESC, m_nname, m_vname"}};
}

}  // namespace

frmSpielernachm_RR::frmSpielernachm_RR(QWidget* parent) : LateEntryWindow(QStringLiteral("frmSpielernachm_RR"))
{
    if (parent)
        setParent(parent);
    // The group, round and return window as the overview handed them over.
    round_ = RoundKey::fromDesk();
    // Text that is not a number gives group 0.
    gruppe_ = state().desk.CurrentGruppe.trimmed().toInt();
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeWindow(this); });

    // ---- load
    sort1_ = SortState(QStringLiteral("m_nname ASC, m_vname ASC"), groupEntryKeys(), 1, 0,
                       SortState::Unsortable::RevertToPrevious);
    // The flags go into shared state before finishLoad, because fillList1 takes the club and team
    // widths from there.
    const RoundInfo info = readRound(round_);
    state().SeedByClub = info.setzVerein;
    state().SeedByTeam = info.setzTeam;
    header0_->setText(mod_language::indexedText(QStringLiteral("frmSpielernachm_T"), 0, QStringLiteral("Header")));
    QString h1 = QStringLiteral("header(1)");
    // Group, cup and round are joined on only when the lookup succeeds.
    if (mod_language::lookup(QStringLiteral("frmSpielernachm_T"), 21, &h1))
        h1 += QLatin1Char(' ') + QString::number(gruppe_) + QStringLiteral(" - ") + info.pokalanbezeichnung +
              QStringLiteral(" / ") + info.rundenbezeichnung;
    header1_->setText(h1);
    finishLoad();
}

void frmSpielernachm_RR::fillList1()
{
    QVector<int> widths(17, 0);
    // Player and club names of 30 characters show whole.
    widths[1] = kNameColumnTwips;
    widths[3] = state().SeedByClub ? kNameColumnTwips : 0;
    widths[5] = state().SeedByTeam ? 2200 : 0;
    // Six titles serve 17 columns; those from 6 on have width 0 and need none.
    beginFill1(widths, QVector<int>(17, 1),
               {QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("evid"), QStringLiteral("Verein"),
                QStringLiteral("teamid"), QStringLiteral("Team")});
    // The hidden columns carry what the registration writes.
    // The whole player: the late entry copies it from the list.
    addPlayerRows({QStringLiteral("m_id"), players::kListNameColumn, QStringLiteral("ifnull(m_evid, 0)"),
                   QStringLiteral("m_evname"), QStringLiteral("ifnull(m_teamid, 0)"), QStringLiteral("m_teamname"),
                   QStringLiteral("m_str"), QStringLiteral("m_plz"), QStringLiteral("m_ort"), QStringLiteral("m_tel1"),
                   QStringLiteral("m_tel2"), QStringLiteral("m_fax"), QStringLiteral("m_email"),
                   QStringLiteral("m_nname"), QStringLiteral("m_vname"), QStringLiteral("m_evnamek"),
                   QStringLiteral("m_teamnamek")});
    mod_language::TranslateGridHeader(this, grid1_);
}

void frmSpielernachm_RR::Register()
{
    const int r = chosenRow();
    if (r == 0)
        return;
    GroupPick pick;
    pick.name = grid1_->TextMatrix(r, 1);
    PlayerCopy& c = pick.copy;
    // An id cell that holds no number becomes 0, the same value ifnull gives a player without club
    // or team.
    c.Spielerid = qint32(grid1_->TextMatrix(r, 0).toLongLong());
    c.Nachname = grid1_->TextMatrix(r, 13);
    c.Vorname = grid1_->TextMatrix(r, 14);
    c.Vereinsid = qint32(grid1_->TextMatrix(r, 2).toLongLong());
    c.Verein = grid1_->TextMatrix(r, 3);
    c.Vereink = grid1_->TextMatrix(r, 15);
    c.Teamid = qint32(grid1_->TextMatrix(r, 4).toLongLong());
    c.Team = grid1_->TextMatrix(r, 5);
    c.Teamk = grid1_->TextMatrix(r, 16);
    const EntryResult result = lateEntryIntoGroup(round_, gruppe_, pick);
    // The player is already entered here; the message only tells that the group's schedule lacks
    // him. It comes before conclude, while this window is still there as its parent.
    if (result.outcome == Outcome::Entered && result.scheduleWithoutHim)
        Prompt::message(this,
                        mod_language::text(QStringLiteral("msgboxspielplannachmeldung"),
                                           QStringLiteral("Der Spielplan der Gruppe %1 enthält den neuen Spieler noch "
                                                          "nicht. Bitte den Spielplan der Gruppe in der "
                                                          "Gruppenübersicht neu erstellen."))
                            .arg(gruppe_),
                        PromptIcon::Information);
    // Refused and failed entries pass through here too, not just successful ones.
    conclude(result);
}

}  // namespace kordavin::registration

#include "moc_frm_spielernachm_rr.cpp"
