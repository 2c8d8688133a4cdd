#include "registration/frm_spielernachm_t.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_registry.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kordavin::registration {

ReturnTarget ReturnTarget::fromState()
{
    ReturnTarget t;
    t.window = state().ReturnForm;
    if (t.window)
        t.name = t.window->objectName();
    return t;
}

void ReturnTarget::comeBack(QWidget* self) const
{
    if (!name.isEmpty() && WindowRegistry::isOpen(name))
        WindowRegistry::close(name);
    else if (window)
        window->close();
    closeWindow(self);
    wait::Pause(1000);
    if (!name.isEmpty())
        WindowRegistry::show(name);
}

namespace {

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

frmSpielernachm_T::frmSpielernachm_T(QWidget* parent)
    : PlayerListWindow(QStringLiteral("frmSpielernachm_T"), SheetVariant::LateEntry, QString())
{
    if (parent)
        setParent(parent);
    // The hand-over as it stands now is this window's for its whole life.
    const auto& h = state().lateEntry;
    target_.round = RoundKey::fromDesk();
    target_.gruppe = state().desk.CurrentGruppe.trimmed().toInt();
    target_.spielid = h.CurrentGame.trimmed().toInt();
    target_.slot = h.LateEntrySlot.trimmed() == QLatin1String("2") ? 2 : 1;
    target_.oldPlayerId = h.LateEntryPlayerId;
    oldName_ = h.LateEntryPlayerName;
    return_ = ReturnTarget::fromState();

    header0_ = headerLabel(this, QStringLiteral("header(0)"), 2400, 240, 11000);
    header1_ = headerLabel(this, QStringLiteral("header(1)"), 2400, 660, 11000);
    QFont f = header1_->font();
    f.setPointSizeF(11);
    header1_->setFont(f);
    cmdAnmelden_ = pictureButton(this, QStringLiteral("cmd_anmelden"), QStringLiteral("cmd_anmelden"),
                                 QStringLiteral("anmelden"), 7200, 1440);
    connect(cmdAnmelden_, &QPushButton::clicked, this, &frmSpielernachm_T::Register);
    connect(cmdEnde_, &QPushButton::clicked, this, &frmSpielernachm_T::Finish);
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return LateEntryKeys(code); });

    // ---- load
    sort1_ = SortState(QStringLiteral("m_nname ASC, m_vname ASC"), lateEntryKeys(), 1, 0,
                       SortState::Unsortable::RevertToPrevious);
    sheet_->nachname()->clear();
    sheet_->vorname()->clear();
    refreshRow_ = 1;
    const RoundInfo info = readRound(target_.round);
    tarvolin_ = info.tarvolin;
    state().SeedByClub = info.setzVerein;
    state().SeedByTeam = info.setzTeam;

    QString h0 = QStringLiteral("Header"), h1 = QStringLiteral("header(1)");
    const QString game = headerText(11, QStringLiteral("Spiel ")) + QString::number(target_.spielid) +
                         QStringLiteral(" - ");
    if (target_.oldPlayerId == kByeId) {
        h0 = headerText(0, h0);
        h1 = game;
    } else {
        h0 = headerText(1, h0);
        h1 = oldName_ + QStringLiteral(" - ") + game;
    }
    if (info.modus == QLatin1String("KO"))
        h1 += headerText(12, QStringLiteral("Raster ")) + QString::number(target_.gruppe) + QStringLiteral(" - ");
    h1 += info.pokalanbezeichnung + QStringLiteral(" / ") + info.rundenbezeichnung;
    header0_->setText(h0);
    header1_->setText(h1);

    TranslateForm();
    FillGrid();
    sheet_->hide();
    placeBesideDesk(this);
}

void frmSpielernachm_T::TranslateForm()
{
    ListPalette::apply(grid1_);
    mod_language::TranslateForm(this, QStringLiteral("frmSpieler"));
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_->saveButton(), sheet_->cancelButton()})
        mod_language::TranslateButton(b);
    mod_language::TranslateFrame(sheet_);
}

void frmSpielernachm_T::FillGrid()
{
    beginFill1({0, 3000, tarvolin_ ? 900 : 0, state().SeedByClub ? 1500 : 0, state().SeedByTeam ? 1500 : 0},
               {1, 1, 6, 1, 1},
               {QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("Pass  "), QStringLiteral("Verein"),
                QStringLiteral("Team")});
    // The bye stays the first row under every search and sort.
    grid1_->AddItem(QStringLiteral("-1\t") + state().texts.TxtBye);
    int row = 1;
    for (const MasterPlayer& p : searchPlayers()) {
        ++row;
        grid1_->AddItem(QStringList{QString::number(p.id), p.listName(), p.passnr + QStringLiteral("  "), p.evname,
                                    p.teamname}
                            .join(QLatin1Char('\t')));
        if (matchesRemembered(p.nname, p.vname))
            reselect1_ = row;
    }
    endFill1();
    cmdAnmelden_->move(grid1_->x() + grid1_->width() + twipsToPx(300), grid1_->y());
}

void frmSpielernachm_T::Register()
{
    const int r = grid1_->RowSel();
    if (r < 1) {
        warn(this, state().texts.MsgNoRecord);
        return;
    }
    const EntryResult res = lateEntryIntoSlot(target_, {rowId(r), grid1_->TextMatrix(r, 1)}, state().texts.TxtBye);
    if (res.outcome != Outcome::Entered) {
        warn(this, outcomeMessage(res));
        return;
    }
    return_.comeBack(this);
}

void frmSpielernachm_T::Finish() { return_.comeBack(this); }

void frmSpielernachm_T::EnableListButtons()
{
    PlayerListWindow::EnableListButtons();
    cmdAnmelden_->setEnabled(true);
}

void frmSpielernachm_T::DisableListButtons()
{
    PlayerListWindow::DisableListButtons();
    cmdAnmelden_->setEnabled(false);
}

}  // namespace kordavin::registration
