/*
 * Builds the common part of a list window with one extra button that registers the chosen player,
 * and handles the way back to the window that was open before. The constructor notes the return
 * target and creates two empty header lines; finishLoad then translates the texts, fills the list
 * and hides the sheet. Each fill and each resize lays the list out again beside the button. An
 * entry's result goes to conclude, which either warns or starts the return.
 */
#include "registration/late_entry_window.h"

#include "foundation/fitgrid.h"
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

// The name is kept beside the guarded pointer because comeBack needs it for reopening, when the
// closed window may be gone and the pointer null.
ReturnTarget ReturnTarget::fromState()
{
    ReturnTarget t;
    t.window = state().ReturnForm;
    if (t.window)
        t.name = t.window->objectName();
    return t;
}

// A window registered as open under its name is closed through the registry, another one directly.
// With an empty name nothing is reopened.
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

LateEntryWindow::LateEntryWindow(const QString& name)
    : PlayerListWindow(name, SheetVariant::LateEntry, QString()), return_(ReturnTarget::fromState())
{
    header0_ = headerLabel(this, QStringLiteral("header(0)"), 2400, 240, 11000);
    header1_ = headerLabel(this, QStringLiteral("header(1)"), 2400, 660, 11000);
    QFont f = header1_->font();
    f.setPointSizeF(11);
    header1_->setFont(f);
    cmdAnmelden_ = pictureButton(this, QStringLiteral("cmd_anmelden"), QStringLiteral("cmd_anmelden"),
                                 QStringLiteral("anmelden"), 7200, 1440);
    connect(cmdAnmelden_, &QPushButton::clicked, this, [this] { Register(); });
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return LateEntryKeys(code); });
    sheet_->nachname()->clear();
    sheet_->vorname()->clear();
    refreshRow_ = 1;
}

void LateEntryWindow::finishLoad()
{
    ListPalette::apply(grid1_);
    setWindowTitle(mod_language::text(QStringLiteral("txt_spielerladen"), QStringLiteral("Spieler laden")));
    mod_language::TranslateForm(this, QStringLiteral("frmSpieler"));
    for (QPushButton* b : {cmdAdd_, cmdUpd_, cmdDel_, cmdEnde_, sheet_->saveButton(), sheet_->cancelButton()})
        mod_language::TranslateButton(b);
    mod_language::TranslateFrame(sheet_);
    FillGrid();
    sheet_->hide();
    placeBesideDesk(this);
}

void LateEntryWindow::layOutAfterFill1()
{
    // The widths are recorded before layOutList runs, since its fit may narrow the name columns.
    keepFilledWidths(grid1_);
    layOutList();
}

void LateEntryWindow::layOutList()
{
    fitListBesideButtons(this, grid1_, {cmdAnmelden_}, 300);
    cmdAnmelden_->move(cmdAnmelden_->x(), grid1_->y());
}

void LateEntryWindow::resizeEvent(QResizeEvent* e)
{
    PlayerListWindow::resizeEvent(e);
    layOutList();
}

// Row 0 is the heading, so data rows start at 1 and a result of 0 tells the caller to stop.
int LateEntryWindow::chosenRow()
{
    const int r = grid1_->RowSel();
    if (r < 1) {
        warn(this, state().texts.MsgNoRecord);
        return 0;
    }
    return r;
}

// After an entered result this window has been asked to close, so a caller should do nothing more
// with it afterwards.
void LateEntryWindow::conclude(const EntryResult& result)
{
    if (result.outcome != Outcome::Entered)
        warn(this, outcomeMessage(result));
    else
        return_.comeBack(this);
}

void LateEntryWindow::EnableListButtons()
{
    PlayerListWindow::EnableListButtons();
    cmdAnmelden_->setEnabled(true);
}

void LateEntryWindow::DisableListButtons()
{
    PlayerListWindow::DisableListButtons();
    cmdAnmelden_->setEnabled(false);
}

}  // namespace kordavin::registration

#include "moc_late_entry_window.cpp"
