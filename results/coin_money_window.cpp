/*
 * Shows the coin money each entrant of one round owes, with a total, and turns an entrant's paid
 * mark round by button or double click. A change goes to setCoinMoneyPaid and the whole list is
 * then read again, so the grid shows the stored mark and not one set in memory. Grid row i + 1 is
 * taken to be entry i of rows_, so rows_ is replaced only once a refill has succeeded; otherwise a
 * click could settle the wrong entrant.
 */
#include "results/coin_money_window.h"

#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/numbers.h"
#include "foundation/printgrid.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"

#include <QLabel>
#include <QPushButton>

namespace kordavin::results {

// The round is taken from the desk once, so that later refills stay with it even when the desk has
// moved on. Without settings for the round the user is warned and the fill still runs, with
// settings_ as it was constructed.
CoinMoneyWindow::CoinMoneyWindow(const QString& name, CoinKind kind, QWidget* parent)
    : ResultWindow(name, parent), kind_(kind)
{
    round_ = RoundRef::fromDesk();
    header_ = captionHeader(480, 360);
    cmdUpd_ = faceButton(QStringLiteral("cmd_upd"), buttonText(QStringLiteral("cmd_abgerechnet"), QStringLiteral("abgerechnet")),
                         6000, 1080, 1455);
    cmdPrint_ = faceButton(QStringLiteral("cmd_print"), buttonText(QStringLiteral("cmd_print"), QStringLiteral("drucken")),
                           6000, 1560, 1455);
    cmdEnde_ = faceButton(QStringLiteral("cmd_ende"), buttonText(QStringLiteral("cmd_ende2"), QStringLiteral("beenden")),
                          6000, 2040, 1455);
    connect(cmdUpd_, &QPushButton::clicked, this, [this] { Settle(); });
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeSelf(); });
    connect(grid_, &FlexGrid::cellDoubleClickedAt, this, [this](int, int) { Settle(); });
    connect(grid_, &FlexGrid::headerClicked, this, [this](int) { HeaderClick(); });
    grid_->move(twipsToPx(480), twipsToPx(1080));
    // Palette of the list; the fitting lays its plain style over it.
    grid_->setFixedColors(colorFromBgr(0x57AE), colorFromBgr(0xFFFFFF));
    grid_->setSelectionColors(colorFromBgr(0x42A0FF), colorFromBgr(0xFF));

    if (const auto r = readRoundSettings(round_)) {
        settings_ = *r;
        // The finished marks read the placings as the games give them; when
        // they could not be brought in step (the user was told why), nobody
        // is marked finished, so that an old placing never passes for the
        // games'.
        if (kind_ == CoinKind::KnockOut)
            placingsListed_ = placingsToList(round_.pokalanId, round_.rundenId);
    } else {
        registration::warn(this, state().texts.MsgNoRecord);
    }
    FillCoinMoneyGrid();
}

bool CoinMoneyWindow::FillCoinMoneyGrid()
{
    // Taken before the refill resets the list, so that reselectRow can bring the same part of it
    // back into view.
    const int topRow = grid_->TopRow();
    QVector<CoinRow> rows;
    // A list whose read fails shows what it showed; the window stays as it
    // was around it.
    const bool filled = grid_->refill([&] {
        // Columns 0, 5 and 6 are filled although their width stays 0: they hold the entrant's id,
        // the paid flag as True or False and the finished mark. The visible sign of a payment is
        // the X in column 4.
        QVector<int> widths(17, 0);
        widths[1] = 2500;
        widths[2] = 900;
        widths[3] = 1300;
        widths[4] = 1000;
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
        resetGrid(widths,
                  {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, right, right,
                   Qt::AlignHCenter | Qt::AlignTop},
                  {QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("Spiele  "),
                   QStringLiteral("Betrag  "), QStringLiteral("bezahlt")});
        mod_language::TranslateGridHeader(objectName(), grid_);

        rows = readCoinMoney(round_, kind_, settings_.ewspiele, settings_.ewbetrag);
        if (!placingsListed_)
            for (CoinRow& r : rows)
                r.finished = false;
        qint64 totalGames = 0;
        double totalAmount = 0;
        const QString x = QStringLiteral("X");
        for (const CoinRow& r : rows) {
            totalGames += r.games;
            totalAmount += r.amount;
            grid_->AddItem(QStringList{QString::number(r.entrantId), r.name,
                                       QString::number(r.games) + QStringLiteral("  "),
                                       formatMoney(r.amount) + QLatin1Char(' '), r.paid ? x : QString(),
                                       r.paid ? QStringLiteral("True") : QStringLiteral("False"),
                                       r.finished ? x : QString()}
                               .join(QLatin1Char('\t')));
            grid_->setCellName(grid_->dataRows(), 1, r.person);
        }
        QString total = QStringLiteral("Gesamt");
        mod_language::GetButtonText(total, QStringLiteral("txt_gesamt"));
        // A blank row parts the entrants from the total. With three entrants, rows 1 to 3 are
        // theirs, row 4 is blank and row 5 holds the total, so a row above rows_.size() has no
        // entrant.
        grid_->AddItem(QStringLiteral("\t"));
        grid_->AddItem(QStringList{QString(), total + QStringLiteral(":  "),
                                   QString::number(totalGames) + QStringLiteral("  "),
                                   formatMoney(totalAmount) + QLatin1Char(' ')}
                           .join(QLatin1Char('\t')));

        fitGrid(28, firstFill_);

        // Paid rows blue, finished unpaid rows red.
        for (int i = 0; i < rows.size(); ++i) {
            const CoinRow& r = rows[i];
            if (!r.paid && !r.finished)
                continue;
            // Paid goes before finished: an entrant who is both is shown in blue. The colours are
            // given in the order blue, green, red, so 0xFF0000 is blue and 0xFF is red.
            const QColor c = r.paid ? colorFromBgr(0xFF0000) : colorFromBgr(0xFF);
            for (int col = 1; col < grid_->Cols(); ++col)
                grid_->setCellForeColor(i + 1, col, c);
        }
        grid_->clearSelectionRows();
    });
    if (!filled)
        return false;
    savedTopRow_ = topRow;
    rows_ = rows;
    firstFill_ = false;
    buttonsRightOfGrid({cmdUpd_, cmdPrint_, cmdEnde_});
    registration::placeBesideDesk(this);
    grid_->show();
    // After Settle this selects the settled row again; 0 stands for no selection, as on the first
    // fill.
    if (selectedRow_ > 0)
        reselectRow(selectedRow_);
    return true;
}

void CoinMoneyWindow::Settle()
{
    const int row = grid_->RowSel();
    // Only an entrant's row carries an entrant.
    if (row < 1 || row > rows_.size())
        return;
    selectedRow_ = row;
    // The reference points into rows_, which the refill below replaces, so it must not be used
    // after that call. Grid row 2 gives rows_[1].
    const CoinRow& r = rows_[row - 1];
    setCoinMoneyPaid(r.entrantId, !r.paid);
    FillCoinMoneyGrid();
}

void CoinMoneyWindow::HeaderClick()
{
    // The selection is cleared before the fill, which would otherwise select the old row again. It
    // is put back when the fill fails, because the old list is then still on show.
    const int selected = std::exchange(selectedRow_, 0);
    if (!FillCoinMoneyGrid())
        selectedRow_ = selected;
}

bool CoinMoneyWindow::Print()
{
    return mod_printgrid::PrintGrid(grid_, 20, 40, 20, 5, header_->text(), QString(), 0, this);
}

void CoinMoneyWindow::reselectRow(int row)
{
    grid_->setFocus();
    grid_->setTopRow(savedTopRow_);
    // The row is capped at the last data row for a list that has become shorter: row 9 of a list
    // that now has 7 data rows selects row 7.
    grid_->setRow(qMin(row, grid_->dataRows()));
}

}  // namespace kordavin::results

#include "moc_coin_money_window.cpp"
