#include "registration/frm_spielernachm_rr.h"

#include "foundation/mod_language.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kordavin::registration {

namespace {

QVector<SortKey> groupEntryKeys()
{
    return {{1, "m_nname, m_vname", "m_nname DESC, m_vname DESC"},
            {3, "m_evname, m_nname, m_vname", "m_evname DESC, m_nname, m_vname"},
            {5, "m_teamname, m_nname, m_vname", "m_teamname DESC, m_nname, m_vname"}};
}

}  // namespace

frmSpielernachm_RR::frmSpielernachm_RR(QWidget* parent)
    : PlayerListWindow(QStringLiteral("frmSpielernachm_RR"), SheetVariant::LateEntry, QString())
{
    if (parent)
        setParent(parent);
    // The group, round and return window as the overview handed them over.
    round_ = RoundKey::fromDesk();
    gruppe_ = state().desk.CurrentGruppe.trimmed().toInt();
    return_ = ReturnTarget::fromState();

    header0_ = headerLabel(this, QStringLiteral("header(0)"), 2400, 240, 11000);
    header1_ = headerLabel(this, QStringLiteral("header(1)"), 2400, 660, 11000);
    QFont f = header1_->font();
    f.setPointSizeF(11);
    header1_->setFont(f);
    cmdAnmelden_ = pictureButton(this, QStringLiteral("cmd_anmelden"), QStringLiteral("cmd_anmelden"),
                                 QStringLiteral("anmelden"), 7200, 1440);
    connect(cmdAnmelden_, &QPushButton::clicked, this, &frmSpielernachm_RR::Register);
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeWindow(this); });
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return LateEntryKeys(code); });

    // ---- load
    sort1_ = SortState(QStringLiteral("m_nname ASC, m_vname ASC"), groupEntryKeys(), 1, 0,
                       SortState::Unsortable::RevertToPrevious);
    sheet_->nachname()->clear();
    sheet_->vorname()->clear();
    refreshRow_ = 1;
    const RoundInfo info = readRound(round_);
    state().SeedByClub = info.setzVerein;
    state().SeedByTeam = info.setzTeam;
    header0_->setText(mod_language::indexedText(QStringLiteral("frmSpielernachm_T"), 0, QStringLiteral("Header")));
    QString h1 = QStringLiteral("header(1)");
    if (mod_language::lookup(QStringLiteral("frmSpielernachm_T"), 21, &h1))
        h1 += QLatin1Char(' ') + QString::number(gruppe_) + QStringLiteral(" - ") + info.pokalanbezeichnung +
              QStringLiteral(" / ") + info.rundenbezeichnung;
    header1_->setText(h1);
    TranslateForm();
    FillGrid();
    sheet_->hide();
    placeBesideDesk(this);
}

void frmSpielernachm_RR::TranslateForm()
{
    ListPalette::apply(grid1_);
    mod_language::TranslateForm(this, QStringLiteral("frmSpieler"));
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_->saveButton(), sheet_->cancelButton()})
        mod_language::TranslateButton(b);
    mod_language::TranslateFrame(sheet_);
}

void frmSpielernachm_RR::FillGrid()
{
    QVector<int> widths(17, 0);
    widths[1] = 3000;
    widths[3] = state().SeedByClub ? 1500 : 0;
    widths[5] = state().SeedByTeam ? 1500 : 0;
    beginFill1(widths, QVector<int>(17, 1),
               {QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("evid"), QStringLiteral("Verein"),
                QStringLiteral("teamid"), QStringLiteral("Team")});
    int row = 0;
    for (const MasterPlayer& p : searchPlayers()) {
        ++row;
        grid1_->AddItem(QStringList{QString::number(p.id), p.listName(), QString::number(p.evid), p.evname,
                                    QString::number(p.teamid), p.teamname, p.str, p.plz, p.ort, p.tel1, p.tel2, p.fax,
                                    p.email, p.nname, p.vname, p.evnamek, p.teamnamek}
                            .join(QLatin1Char('\t')));
        if (matchesRemembered(p.nname, p.vname))
            reselect1_ = row;
    }
    endFill1();
    cmdAnmelden_->move(grid1_->x() + grid1_->width() + twipsToPx(300), grid1_->y());
}

void frmSpielernachm_RR::Register()
{
    const int r = grid1_->RowSel();
    if (r < 1) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    GroupPick pick;
    pick.name = grid1_->TextMatrix(r, 1);
    PlayerCopy& c = pick.copy;
    c.Spielerid = qint32(grid1_->TextMatrix(r, 0).toLongLong());
    c.Nachname = grid1_->TextMatrix(r, 13);
    c.Vorname = grid1_->TextMatrix(r, 14);
    c.Vereinsid = qint32(grid1_->TextMatrix(r, 2).toLongLong());
    c.Verein = grid1_->TextMatrix(r, 3);
    c.Vereink = grid1_->TextMatrix(r, 15);
    c.Teamid = qint32(grid1_->TextMatrix(r, 4).toLongLong());
    c.Team = grid1_->TextMatrix(r, 5);
    c.Teamk = grid1_->TextMatrix(r, 16);
    const EntryResult res = lateEntryIntoGroup(round_, gruppe_, pick);
    if (res.outcome != Outcome::Entered) {
        warn(this, outcomeMessage(res));
        return;
    }
    return_.comeBack(this);
}

void frmSpielernachm_RR::EnableListButtons()
{
    PlayerListWindow::EnableListButtons();
    cmdAnmelden_->setEnabled(true);
}

void frmSpielernachm_RR::DisableListButtons()
{
    PlayerListWindow::DisableListButtons();
    cmdAnmelden_->setEnabled(false);
}

}  // namespace kordavin::registration
