/*
 * Shows the placings of one round under the organisation's headings and prints them, with or
 * without the fee summary. The constructor does all the reading in order: it takes the round from
 * the desk, reads its settings, brings the placings up to date and only then fills the grid. One
 * flag chosen by the derived window decides the columns, the summary rows and the printed name.
 * Printing works from the filled grid and does not query the placings again.
 */
#include "results/tarvolin_window.h"

#include "foundation/db.h"
#include "foundation/fonts.h"
#include "foundation/printgrid.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "registration/list_support.h"
#include "results/result_list_print.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace kordavin::results {

TarvolinWindow::TarvolinWindow(const QString& name, bool withFees, QWidget* parent)
    : ResultWindow(name, parent), withFees_(withFees)
{
    // Taken once on opening, so a later selection on the desk does not change which round this
    // window lists or prints.
    round_ = RoundRef::fromDesk();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // These are only starting places; FillTableGrid ends by lining both buttons up beside the
    // grid.
    const int buttonLeft = withFees_ ? 5640 : 5760;
    cmdPrint_ = faceButton(QStringLiteral("cmd_print"), QStringLiteral("  Drucken"), buttonLeft, 2640);
    cmdEnde_ = faceButton(QStringLiteral("cmd_ende"), QStringLiteral("  Beenden"), buttonLeft, 3120);
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdEnde_, &QPushButton::clicked, this, [this] { closeSelf(); });

    QFont title = fonts::font(QStringLiteral("Verdana"), 15.75, true);
    title.setUnderline(true);
    const QFont line = fonts::font(QStringLiteral("Verdana"), 12, true);
    headers_[0] = designedLabel(QStringLiteral("header(0)"), title, 360, 480, 2535, 375);
    // The three lines stand 480 twips apart at 1080, 1560 and 2040, which leaves the grid to start
    // at 2640.
    for (int i = 1; i < 4; ++i)
        headers_[i] = designedLabel(QStringLiteral("header(%1)").arg(i), line, 360, 1080 + (i - 1) * 480, 10215, 375);
    headers_[0]->resize(qMax(headers_[0]->width(), headers_[0]->sizeHint().width()), headers_[0]->height());
    logo_ = designedLabel(QStringLiteral("Picture1"), font(), 6360, 480, 3375, 1455);
    logo_->setPixmap(QPixmap::fromImage(organisation().logo));
    logo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    grid_->setObjectName(withFees_ ? QStringLiteral("flgfield1") : QStringLiteral("MSFlexGrid1"));
    grid_->move(twipsToPx(360), twipsToPx(2640));
    readOnlyClicks();
    registration::placeBesideDesk(this);

    const Organisation& org = organisation();
    headers_[0]->setText(QStringLiteral("Ergebnisliste"));
    headers_[1]->setText(QStringLiteral("Lokal: ") + org.venue);
    headers_[2]->setText(QStringLiteral("Ort: ") + org.place);
    // Without a settings row the window is still built: settings_ keeps its defaults, listed_
    // stays false and the grid ends up empty and hidden.
    if (const auto r = readRoundSettings(round_)) {
        settings_ = *r;
        entrants_ = countEntrants(round_);
        // Has to run before FillTableGrid, which reads the placings only when this succeeded.
        listed_ = placingsToList(round_.pokalanId, round_.rundenId);
        // Places that could not be brought in step with the games are not
        // listed, and the window is not shown: the user was told why.
        if (!listed_)
            kdb::Db::readingFailed();
    } else {
        registration::warn(this, state().texts.MsgNoRecord);
    }
    headers_[3]->setText(QStringLiteral("Datum: ") + settings_.rundenbezeichnung);
    FillTableGrid();
}

// Needs round_, listed_, entrants_ and both buttons set beforehand. It starts from resetGrid, so a
// repeated call replaces the rows instead of adding to them.
void TarvolinWindow::FillTableGrid()
{
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const QStringList heads{QStringLiteral("Platz"), QStringLiteral("Ausw.Nr."), QStringLiteral("Vorname / Name")};
    // Both forms have six columns. Without fees the last two get width 0 and no alignment, and
    // resetGrid fills in their blank headers.
    if (withFees_)
        resetGrid({600, 1100, 3000, 1000, 1000, 1300}, {centre, right, left, centre, centre, centre},
                  heads + QStringList{QStringLiteral("Herr"), QStringLiteral("Dame"), QStringLiteral("neue Sp. X")});
    else
        resetGrid({600, 1100, 3000, 1300, 0, 0}, {centre, right, left, centre}, heads + QStringList{QStringLiteral("RL-Punkte")});

    const QVector<PlacingRow> rows = listed_ ? readPlacings(round_) : QVector<PlacingRow>{};
    const QStringList places = placingTexts(rows);
    const QString x = QStringLiteral("X");
    qint64 newPlayers = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const PlacingRow& r = rows[i];
        // The two spaces after the number keep the right-aligned text off the cell's edge.
        QStringList cells{places[i], r.passnr + QStringLiteral("  "), r.vorname + QLatin1Char(' ') + r.nachname};
        if (withFees_) {
            // Counts new players among the placed rows only, while entrants_ comes from the
            // round's entrants, placed or not.
            if (r.newPlayer)
                ++newPlayers;
            cells << (r.male ? x : QString()) << (r.female ? x : QString()) << (r.newPlayer ? x : QString());
        } else {
            cells << QString::number(r.rlpoints);
        }
        grid_->AddItem(cells.join(QLatin1Char('\t')));
        // The row just added is the last one, and rows count from 1 below the header, so
        // dataRows() is its index.
        grid_->setCellName(grid_->dataRows(), 2, {{}, r.nachname, r.vorname, {}, 1, true});
    }
    // Stored before the summary rows are added, because it marks where they begin: with 30
    // placings the first summary row is 31.
    placingRows_ = int(rows.size());
    if (withFees_)
        for (const QStringList& s : feeSummaryRows(entrants_, newPlayers, readFeeAmounts()))
            grid_->AddItem((QStringList{QString(), QString()} + s).join(QLatin1Char('\t')));

    fitGrid(25, false);
    // The summary rows: right-aligned and bold.
    for (int row = placingRows_ + 1; row <= grid_->dataRows() && withFees_; ++row)
        for (int col = 0; col < grid_->Cols(); ++col) {
            grid_->setCellFontBold(row, col, true);
            grid_->setCellAlignment(row, col, right);
        }
    // With no placings the grid stays hidden, even when summary rows were added to it.
    grid_->setVisible(placingRows_ > 0);
    buttonsRightOfGrid({cmdPrint_, cmdEnde_});
}

// The printout is named after the kind of list, followed by the parts that identify the round. The
// result of printing goes to the caller; the print button ignores it.
bool TarvolinWindow::Print()
{
    return printResultList(grid_, ResultListPage{}, settings_.rundenbezeichnung, withFees_, this,
                           printoutName(QStringList{withFees_ ? QStringLiteral("Ergebnisliste Tarvolin")
                                                              : QStringLiteral("Tabelle & Punkte Tarvolin")} +
                                        roundPrintParts(round_.pokalanId, round_.rundenId)));
}

}  // namespace kordavin::results

#include "moc_tarvolin_window.cpp"
