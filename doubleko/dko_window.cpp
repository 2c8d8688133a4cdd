#include "doubleko/dko_window.h"

#include "foundation/cell_tips.h"
#include "foundation/db.h"
#include "foundation/flexgrid.h"
#include "foundation/fonts.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/numbers.h"
#include "foundation/printgrid.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "setup/control_desk.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace kordavin::doubleko {

using knockout::BracketWindow;
using knockout::GameBoxWidget;
using knockout::WindowPlaces;

namespace {

// The name panels are wide enough for a long name to show whole.
constexpr int kPanelWidth = 1755, kPanelWide = 2950;
constexpr int kNameWidth = 1455, kNameWide = 2700;
// The name column by the sheet, less what the games column needs for its
// heading in either language ("Sp", "Legs").
constexpr int kCoinWidths[] = {0, 2000, 650, 1200};
constexpr int kCoinGamesExtra = 150;

QString cssColour(const QColor& c) { return c.name(QColor::HexRgb); }

// The labels of a sheet; their places and type come with each layout.
QLabel* loserEntryLabel(QWidget* parent, const LoserEntryLabel& l)
{
    auto* lab = new ElidingLabel(loserEntryCaption(l), parent);
    lab->setObjectName(QStringLiteral("LostIdx(%1)").arg(l.game));
    lab->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }").arg(cssColour(l.back), cssColour(l.fore)));
    return lab;
}

QLabel* fixedLabel(QWidget* parent, const SheetLabel& l)
{
    auto* lab = new ElidingLabel(sheetLabelText(l), parent);
    lab->setObjectName(l.name);
    lab->setAlignment(l.align);
    QString css = QStringLiteral("QLabel { color: %1;").arg(cssColour(l.fore));
    if (l.back.isValid())
        css += QStringLiteral(" background: %1;").arg(cssColour(l.back));
    if (l.framed)
        css += QStringLiteral(" border: 1px solid #404040;");
    lab->setStyleSheet(css + QStringLiteral(" }"));
    return lab;
}

void layOutLabel(QLabel* label, const LoserEntryLabel& l, const knockout::LayoutScale& scale)
{
    label->setGeometry(scale.rect(l.left, l.top, l.width, 240));
    label->setFont(scale.font(QStringLiteral("MS Sans Serif"), 8.25, l.bold));
}

void layOutLabel(QLabel* label, const SheetLabel& l, const knockout::LayoutScale& scale)
{
    label->setGeometry(scale.rect(l.place));
    label->setFont(scale.font(QStringLiteral("MS Sans Serif"), 8.25, l.bold));
}

// The captions of the refresh's data, the sheet's lines and its loser-entry
// labels (each shows where its game is on the sheet, or, for a game of the
// round's other sheet, always).
QVector<QPolygon> prepareSheet(SheetView& view, const DkoSheet& sheet, const QMap<qint32, QLabel*>& loserLabels)
{
    applySheetCaptions(view, sheet);
    QVector<GameRow> games;
    for (const knockout::GameBox& b : view.boxes)
        games.append(b.game);
    for (auto it = loserLabels.cbegin(); it != loserLabels.cend(); ++it)
        it.value()->setVisible(view.box(it.key()) != nullptr || sheet.layout.boxOf(it.key()) < 0);
    return sheetLines(games, sheet);
}

void drawLines(QPainter& p, const QVector<QPolygon>& lines, const knockout::LayoutScale& scale = {})
{
    p.setPen(QPen(Qt::black, 1));
    for (const QPolygon& line : lines) {
        QPolygon px;
        for (const QPoint& pt : line)
            px << scale.point(pt);
        p.drawPolyline(px);
    }
}

}  // namespace

DoubleKoWindow::DoubleKoWindow(const DkoSheet& sheet, QWidget* parent)
    : BracketWindow(sheet.window, sheet.kind, sheet.layout, sheet.printWindow, parent), sheet_(sheet)
{
    setMouseTracking(true);
    setSheetSwitch(sheet.switchTo);
}

void DoubleKoWindow::buildParts()
{
    // Without machine management the dialog loses its machine row as well.
    const WindowPlaces& places = layout().window;
    dialog()->configure(resultDigits(), settings().ewspiele > 0, settings().referee, places.dialog.x(),
                        places.dialog.y(), settings().usesMachines());
    for (const DkoSheet::Button& b : sheet_.buttons)
        setButtonPlace(QString::fromLatin1(b.name), QRect(b.left, b.top, places.buttonWidth, 375));
    if (!sheet_.refereeButton)
        mainButton(QStringLiteral("but_referee"))->hide();

    if (!sheet_.seedsInNames) {
        for (int i = 0; i < sheet_.seeds.size(); ++i) {
            auto* lab = new QLabel(sheet_.seeds[i].caption, this);
            lab->setObjectName(QStringLiteral("Label2(%1)").arg(i));
            lab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            seeds_.append(lab);
        }
    }
    for (const LoserEntryLabel& l : sheet_.loserLabels) {
        QLabel* lab = loserEntryLabel(this, l);
        lab->setCursor(Qt::PointingHandCursor);
        lab->installEventFilter(this);
        lostIdx_.insert(l.game, lab);
    }
    for (const SheetLabel& l : sheet_.labels)
        labels_.append(fixedLabel(this, l));

    frame2_ = new QFrame(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setFrameShape(QFrame::Box);
    frame2_->setAutoFillBackground(true);
    for (int s = 0; s < 2; ++s) {
        dspSpieler_[s] = new LoserPanelName(frame2_);
        dspSpieler_[s]->setObjectName(QStringLiteral("DspSpieler(%1)").arg(s + 1));
        dspErg_[s] = new QLabel(frame2_);
        dspErg_[s]->setObjectName(QStringLiteral("DspErg(%1)").arg(s + 1));
        dspErg_[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    frame2_->hide();

    // The game information panel of compact boxes: players and legs, then
    // up to three lines of machine, referee and time.
    if (layout().shape.compact) {
        frame3_ = new QGroupBox(this);
        frame3_->setObjectName(QStringLiteral("Frame3"));
        frame3_->setStyleSheet(QStringLiteral(
            "QGroupBox#Frame3 { background: %1; border: 1px solid #404040; margin-top: 0px; font-weight: bold; "
            "color: red; padding-top: 0px; } QGroupBox#Frame3::title { subcontrol-origin: padding; left: 6px; top: "
            "2px; color: red; } QLabel { background: #e0e0e0; color: black; font-weight: normal; }")
                                   .arg(cssColour(colorFromBgr(0xFFFFC0))));
        for (int i = 0; i < 7; ++i) {
            info_[i] = new QLabel(frame3_);
            info_[i]->setObjectName(QStringLiteral("Info(%1)").arg(i));
            info_[i]->setIndent(2);
            if (i == 2 || i == 3)
                info_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        frame3_->hide();
    }

    // The referee candidates beside the game dialog, in a frame of their own.
    if (sheet_.referees != RefereePlace::Column) {
        refFrame_ = new QGroupBox(dkoText(QStringLiteral("txt_referees")), this);
        refFrame_->setObjectName(QStringLiteral("RefereeFrame"));
        refFrame_->setAutoFillBackground(true);
        refereeList()->setParent(refFrame_);
        refFrame_->hide();
    }

    grid4_ = new FlexGrid(this, QStringLiteral("MSFlexGrid4"));
    grid4_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid4_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid4_->setFixedColors(colorFromBgr(0x57AE), Qt::white);
    grid4_->setBodyColors(colorFromBgr(0x80FFFF), Qt::black, colorFromBgr(0x80FFFF), QColor(0xC0, 0xC0, 0xC0));
    grid4_->setSelectionColors(colorFromBgr(0x42A0FF), colorFromBgr(0xFF));
    grid4_->hide();
    connect(grid4_, &FlexGrid::cellDoubleClickedAt, this, [this](int row, int) { SettleCoinMoney(row); });

    cmdPrint_ = new QPushButton(this);
    cmdPrint_->setObjectName(QStringLiteral("cmd_print"));
    QString face = QStringLiteral("drucken");
    mod_language::GetButtonText(face, QStringLiteral("cmd_print"));
    cmdPrint_->setText(face);
    cmdPrint_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdPrint_->setIconSize(QSize(14, 14));
    cmdPrint_->setAutoDefault(false);
    cmdPrint_->setFocusPolicy(Qt::TabFocus);
    cmdPrint_->hide();
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { PrintCoinList(); });
}

void DoubleKoWindow::layOutParts()
{
    const knockout::LayoutScale& s = scale();
    const QFont small = s.font(QStringLiteral("MS Sans Serif"), 8.25);
    for (int i = 0; i < seeds_.size(); ++i) {
        const SeedLabel& seed = sheet_.seeds[i];
        // Three result digits widen the results: the seeds move with them.
        const int left = resultDigits() > 2 ? seed.left + 3 * 110 + 10 - 255 - 90 : seed.left;
        seeds_[i]->setGeometry(s.rect(left, seed.top, 255, 240));
        seeds_[i]->setFont(s.font(QStringLiteral("MS Sans Serif"), 7));
    }
    for (const LoserEntryLabel& l : sheet_.loserLabels)
        layOutLabel(lostIdx_.value(l.game), l, s);
    for (int i = 0; i < labels_.size(); ++i)
        layOutLabel(labels_[i], sheet_.labels[i], s);
    for (int k = 0; k < 2; ++k) {
        dspSpieler_[k]->setFont(small);
        dspErg_[k]->setFont(small);
    }
    if (frame3_) {
        frame3_->setFont(s.font(QStringLiteral("MS Sans Serif"), 8.25, true));
        for (QLabel* l : info_)
            l->setFont(small);
    }
    if (refFrame_) {
        refFrame_->setFont(small);
        refereeList()->move(s.x(120), s.y(240));
    }
    grid4_->move(s.point(sheet_.coinList));
    cmdPrint_->resize(s.x(1335), s.y(375));
    cmdPrint_->setFont(small);
    knockout::showFacesWhole({cmdPrint_});
}

void DoubleKoWindow::afterLayout()
{
    finishSideColumn();
    // A panel that was open shows its game again at the new places.
    if (frame2_->isVisibleTo(this))
        ShowLoserSource(panelGame_);
    if (frame3_ && frame3_->isVisibleTo(this))
        ShowGameInfo(infoGame_);
}

QLabel* DoubleKoWindow::sheetLabel(const QString& name) const
{
    for (QLabel* l : labels_)
        if (l->objectName() == name)
            return l;
    return nullptr;
}

void DoubleKoWindow::adjustView(knockout::SheetView& view)
{
    lines_ = prepareSheet(view, sheet_, lostIdx_);
    for (int i = 0; i < seeds_.size(); ++i)
        seeds_[i]->setVisible(view.box(i / 2 + 1) != nullptr);
}

void DoubleKoWindow::paintSheet(QPainter& p)
{
    BracketWindow::paintSheet(p);
    drawLines(p, lines_, scale());
}

std::function<void()> DoubleKoWindow::readParts()
{
    // The heading with the tournament and round, and the coin money of the
    // round where the sheet keeps it, read with the sheet.
    const QString heading = sheet_.headerKey.isEmpty() ? QString() : sheetHeader(sheet(), sheet_.headerKey);
    CoinState coin;
    coin.placings.ok = true;
    if (keepsCoinMoney()) {
        coin = refreshCoinMoney(sheet(), settings(), kind());
        // Placings the round could not keep leave the coin list unknown.
        if (!coin.placings.ok)
            kdb::Db::readingFailed();
    }
    return [this, heading, coin] {
        if (!sheet_.headerKey.isEmpty())
            header()->setText(heading);
        coin_ = coin;
    };
}

void DoubleKoWindow::afterRefresh()
{
    // A game against a bye shows neither machine, referee nor times.
    for (int i = 0; i < boxCount(); ++i) {
        GameBoxWidget* b = box(i);
        if (b->playerId(1) == knockout::kBye || b->playerId(2) == knockout::kBye)
            for (QWidget* f : {static_cast<QWidget*>(b->machine()), static_cast<QWidget*>(b->refname()),
                               static_cast<QWidget*>(b->runningTime()), static_cast<QWidget*>(b->playedTime())})
                f->hide();
    }
    finishSideColumn();
}

bool DoubleKoWindow::keepsCoinMoney() const
{
    return settings().ewbetrag > 0 && (kind().placingsOnRefresh || kind().showsCoinList);
}

void DoubleKoWindow::finishSideColumn()
{
    if (kind().hidesEmptySideLists)
        for (FlexGrid* g : {freeMachineList(), refereeList()})
            if (g->dataRows() == 0)
                g->hide();
    grid4_->hide();
    cmdPrint_->hide();
    if (keepsCoinMoney())
        fillCoinList();
    stackSideLists();
    if (refFrame_) {
        FlexGrid* g = refereeList();
        refFrame_->resize(g->width() + scale().x(300), g->height() + scale().y(350));
        placeRefereeFrame();
    }
}

QWidget* DoubleKoWindow::sidePart(SidePart part) const
{
    switch (part) {
    case SidePart::Referees: return sheet_.referees == RefereePlace::Column ? refereeList() : nullptr;
    case SidePart::Clock: return clock();
    case SidePart::NextGames: return nextGamesList();
    case SidePart::FreeMachines: return freeMachineList();
    case SidePart::CoinList: return sheet_.coinPlace == CoinPlace::Column ? grid4_ : nullptr;
    }
    return nullptr;
}

// The side column from its top: each shown part closed up to the one above
// it; the coin list at its own place or beside the free machines, with its
// print button on its top edge.
void DoubleKoWindow::stackSideLists()
{
    if (sheet_.coinListHidesNextGames && !grid4_->isHidden())
        nextGamesList()->hide();
    // The parts the column shows: the clock always, a list where it shows.
    QVector<std::pair<QWidget*, int>> shown;
    int widest = 0;
    for (const SideSlot& slot : sheet_.sideColumn) {
        QWidget* w = sidePart(slot.part);
        if (!w || (slot.part != SidePart::Clock && w->isHidden()))
            continue;
        shown.append({w, slot.gapAfter});
        widest = std::max(widest, w->width());
    }
    // A list's scroll bar does not get smaller with the sheet: on a small
    // screen the column moves left as far as its widest part needs to stay
    // whole inside the window.
    const int x = std::max(0, std::min(scale().x(sheet_.sideColumnAt.x()), sheetArea().width() - widest - twipsToPx(60)));
    int y = scale().y(sheet_.sideColumnAt.y());
    for (const auto& [w, gapAfter] : std::as_const(shown)) {
        w->move(x, y);
        y = w->y() + w->height() + scale().y(gapAfter);
    }
    const bool beside = sheet_.coinPlace == CoinPlace::BesideFreeMachines;
    if (beside) {
        // Level with the clock, right of the machines where the tournament
        // manages machines or times (a hidden machine list keeps its place in
        // the column free), else at the list's own place.
        int left = scale().x(sheet_.coinList.x());
        if (settings().usesMachines() || settings().zeitmgm) {
            const FlexGrid* m = freeMachineList();
            left = (m->isHidden() ? scale().x(sheet_.sideColumnAt.x() + layout().window.freeMachinesWidth)
                                  : m->x() + m->width())
                   + scale().x(200);
        }
        grid4_->move(left, clock()->y());
    }
    if (!grid4_->isHidden()) {
        if (beside) {
            cmdPrint_->move(grid4_->x() + grid4_->width() + scale().x(50), grid4_->y());
            // The next games go on below the list where they would meet it.
            FlexGrid* next = nextGamesList();
            const int bottom = grid4_->y() + grid4_->height();
            if (bottom > next->y())
                next->move(next->x(), bottom + scale().y(50));
        } else {
            cmdPrint_->move(grid4_->x() + grid4_->width() - cmdPrint_->width(),
                            grid4_->y() - cmdPrint_->height() - scale().y(sheet_.coinPrintGap));
        }
        // A list that a small window cannot hold whole keeps its button inside.
        cmdPrint_->move(std::clamp(cmdPrint_->x(), 0, std::max(0, width() - cmdPrint_->width())), cmdPrint_->y());
        cmdPrint_->raise();
    }
}

void DoubleKoWindow::fillCoinList()
{
    FlexGrid* g = grid4_;
    g->hide();
    g->clearData();
    if (!kind().showsCoinList)
        return;
    g->setCols(4);
    for (int c = 0; c < 4; ++c)
        g->setColWidth(c, scale().twipsAcross(c == 1 ? sheet_.coinNameWidth - kCoinGamesExtra : kCoinWidths[c]));
    g->setHeader({QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("Sp "), QStringLiteral("Betrag ")});
    mod_language::TranslateGridHeader(this, g);
    g->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    g->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    g->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    for (const knockout::CoinRow& r : coin_.rows) {
        g->AddItem(QString::number(r.id) + QLatin1Char('\t') + r.name + QLatin1Char('\t') + QString::number(r.games) +
                   QLatin1Char(' ') + QLatin1Char('\t') + r.amountText + QLatin1Char(' '));
        g->setCellName(g->dataRows(), 1, r.person);
    }
    if (coin_.rows.isEmpty())
        return;
    fitSideList(g, sheet_.coinListRows, true);
    // At its own place the list stays above the bottom row of games and shows
    // whole rows: as many entrants as fit, the others scroll.
    if (sheet_.coinPlace == CoinPlace::Fixed) {
        const int room = scale().y(sheet_.coinListBottom) - g->y();
        for (int rows = sheet_.coinListRows - 1; rows > 0 && g->height() > room; --rows)
            fitSideList(g, rows, true);
    }
    cmdPrint_->show();  // placed with the side column
}

void DoubleKoWindow::SettleCoinMoney(int row)
{
    if (row < 1 || row > grid4_->dataRows())
        return;
    bool isNumber = false;
    const qint64 id = grid4_->TextMatrix(row, 0).trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return;
    const ActionResult r = knockout::markCoinPaid(id);
    if (!r.ok && !r.message.isEmpty())
        Prompt::message(this, r.message);
    // The list anew where it could be read whole; else it stays as it was.
    QVector<knockout::CoinRow> rows;
    if (!kdb::Db::reading([&] { rows = knockout::coinList(sheet().pokalanId, sheet().rundenId, settings()); }))
        return;
    coin_.rows = std::move(rows);
    grid4_->hide();
    cmdPrint_->hide();
    fillCoinList();
    stackSideLists();
}

bool DoubleKoWindow::PrintCoinList()
{
    if (coin_.rows.isEmpty())
        return false;
    return mod_printgrid::PrintGrid(grid4_, 20, 40, 20, 5, coinListTitle(sheet()), QString(), 0, this,
                                    printoutName(QStringList{deskStepName(QStringLiteral("frmEinwurfRR"),
                                                                          QStringLiteral("Einwurfgeld"))} +
                                                 roundPrintParts(sheet().pokalanId, sheet().rundenId) +
                                                 QStringList{knockout::sheetPrintName(sheet_.window, sheet().gruppe)}));
}

// ---------------------------------------------------------------- dialog hooks

void DoubleKoWindow::placeRefereeFrame()
{
    if (!refFrame_)
        return;
    // Level with the dialog's referee row, touching the dialog on its side,
    // inside the sheet or as far down as the dialog reaches past it.
    const QWidget* d = dialog();
    const QWidget* row = dialog()->referees();
    const int top = d->y() + (row ? row->y() - scale().y(240) : 0);
    refFrame_->move(dialogCompanionLeft(),
                    std::clamp(top, 0,
                               std::max(0, std::max(sheetArea().height(), d->y() + d->height()) - refFrame_->height())));
}

BracketWindow::DialogCompanion DoubleKoWindow::dialogCompanion() const
{
    if (!refFrame_ || !settings().referee)
        return {};
    return {refFrame_->width(), sheet_.referees == RefereePlace::LeftOfDialog};
}

QVector<QWidget*> DoubleKoWindow::panelsBesideLists() const { return {grid4_, cmdPrint_}; }

void DoubleKoWindow::dialogOpened()
{
    if (!refFrame_ || !settings().referee)
        return;
    placeRefereeFrame();
    refFrame_->show();
    refFrame_->raise();
}

void DoubleKoWindow::dialogClosed(bool saved)
{
    if (refFrame_)
        refFrame_->hide();
    if (!saved && sheet_.refreshOnCancel)
        Refresh();
}

// ---------------------------------------------------------------- panels

void LoserPanelName::setNames(const QVector<ShownName>& names)
{
    names_ = names;
    setText(namesText(names, kPairSeparator));
    update();
}

QString LoserPanelName::shownText() const
{
    const QString full = text();
    if (full.isEmpty() || fontMetrics().horizontalAdvance(full) <= textWidth())
        return full;
    return fitNames(names_, kPairSeparator, fontMetrics(), textWidth());
}

void LoserPanelName::paintEvent(QPaintEvent* e)
{
    // Nothing is cut without a sign: what is shortened shows whole as the
    // field's tooltip.
    const QString shown = shownText();
    setToolTip(shown == text() ? QString() : text());
    if (shown == text()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect().adjusted(margin(), 0, -margin(), 0), int(alignment()), shown);
}

void DoubleKoWindow::ShowLoserSource(qint32 game)
{
    QLabel* label = lostIdx_.value(game);
    if (!label)
        return;
    const LoserEntryLabel* entry = nullptr;
    for (const LoserEntryLabel& l : sheet_.loserLabels)
        if (l.game == game)
            entry = &l;
    // A panel shows only what was read whole.
    LoserSource src;
    if (!kdb::Db::reading([&] { src = loserSource(sheet(), game); }))
        return;
    const bool wide = src.pair[0] || src.pair[1];
    const QColor back = entry ? entry->back : QColor(Qt::white);
    frame2_->setStyleSheet(QStringLiteral("QFrame#Frame2 { background: %1; border: 1px solid #404040; }"
                                          " QLabel { color: black; }")
                               .arg(cssColour(back)));
    // The player who comes here from game n (its loser, or its winner where
    // the label says so) stands out once the game has a result.
    int marked = 0;
    if (sheet_.loserPanelMarksEntrant && entry && src.leader != 0)
        marked = entry->winnerEnters ? src.leader : 3 - src.leader;
    panelGame_ = game;
    const knockout::LayoutScale& scaled = scale();
    frame2_->resize(scaled.x(wide ? kPanelWide : kPanelWidth), scaled.y(585));
    for (int s = 0; s < 2; ++s) {
        const int top = 45 + s * 255;
        const int width = src.pair[s] ? kNameWide : kNameWidth;
        dspSpieler_[s]->setGeometry(scaled.rect(45, top, width, 240));
        dspSpieler_[s]->setNames(src.players[s]);
        dspSpieler_[s]->setStyleSheet(marked == s + 1 ? QStringLiteral("color: blue;") : QString());
        dspErg_[s]->setGeometry(scaled.rect(45 + width, top, 210, 240));
        dspErg_[s]->setText(src.legs[s]);
    }
    // Players whose names differ never read the same in the panel.
    QVector<NameField> fields;
    for (LoserPanelName* f : dspSpieler_) {
        const QVector<int> shares = nameShares(f->names(), kPairSeparator, f->fontMetrics(), f->textWidth());
        for (int i = 0; i < f->names().size(); ++i)
            fields.append({&f->names()[i], f->fontMetrics(), shares[i]});
    }
    kordavin::tellNamesApart(fields);
    int x = label->x(), y = label->y() + label->height();
    if (entry && entry->panelLeft) {
        x = label->x() - frame2_->width();
        y = label->y();
    }
    x = std::clamp(x, 0, std::max(0, sheetArea().width() - frame2_->width()));
    // Where it would leave the window, or cover a button, a list, the clock
    // or the header where above its label it would not, the panel opens
    // above its label.
    const QRect here(QPoint(x, y), frame2_->size());
    const QRect above(QPoint(x, label->y() - frame2_->height()), frame2_->size());
    if (here.bottom() >= sheetArea().height() || (coversPanel(here) && above.top() >= 0 && !coversPanel(above)))
        y = above.y();
    frame2_->move(x, y);
    frame2_->show();
    frame2_->raise();
}

bool DoubleKoWindow::coversPanel(const QRect& r) const
{
    QVector<const QWidget*> panels{header(), clock(), freeMachineList(), nextGamesList(), refereeList(), grid4_};
    for (const QPushButton* b : surface()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        panels << b;
    for (const QWidget* p : panels)
        if (!p->isHidden() && p->parentWidget() == surface() && p->geometry().intersects(r))
            return true;
    return false;
}

void DoubleKoWindow::HideLoserSource() { frame2_->hide(); }

void DoubleKoWindow::gameNumberPressed(qint32 game) { ShowGameInfo(game); }

void DoubleKoWindow::ShowGameInfo(qint32 game)
{
    GameBoxWidget* b = boxForGame(game);
    if (!frame3_ || !b)
        return;
    GameInfo info;
    if (!kdb::Db::reading([&] { info = gameInfo(sheet(), game, Clock::timeText()); }))
        return;
    infoGame_ = game;
    const knockout::LayoutScale& scaled = scale();
    frame3_->setTitle(info.caption);
    for (QLabel* l : info_)
        l->clear();
    // Names and legs, then one line each below them.
    info_[0]->setGeometry(scaled.rect(120, 360, 1815, 255));
    info_[1]->setGeometry(scaled.rect(120, 600, 1815, 255));
    info_[2]->setGeometry(scaled.rect(1920, 360, 255, 255));
    info_[3]->setGeometry(scaled.rect(1920, 600, 255, 255));
    int bottom = 600 + 255 + 100;
    if (info.found) {
        for (int s = 0; s < 2; ++s) {
            info_[s]->setText(info.name[s]);
            info_[2 + s]->setText(info.legs[s]);
        }
        for (int k = 0; k < info.lines.size() && k < 3; ++k) {
            QLabel* l = info_[4 + k];
            l->setText(info.lines[k]);
            const int w = l->fontMetrics().horizontalAdvance(info.lines[k]) + scaled.x(120);
            const QRect line = scaled.rect(120, 960 + 240 * k, 2055, 240);
            l->setGeometry(line.x(), line.y(), std::min(w, line.width()), line.height());
            bottom = 960 + 240 * k + 240 + 100;
        }
    }
    frame3_->resize(scaled.x(2295), scaled.y(bottom));
    for (int i = 0; i < 7; ++i)
        info_[i]->setVisible(i < 4 || !info_[i]->text().isEmpty());
    // Beside the number; a panel that would leave the window moves up.
    const QLabel* number = b->caption();
    const QPoint at = number->mapTo(surface(), QPoint(0, 0));
    int x = std::clamp(at.x() - scaled.x(150), 0, std::max(0, sheetArea().width() - frame3_->width()));
    int y = at.y();
    if (y + frame3_->height() > sheetArea().height())
        y = sheetArea().height() - frame3_->height();
    frame3_->move(x, std::max(0, y));
    frame3_->show();
    frame3_->raise();
}

void DoubleKoWindow::HideGameInfo()
{
    if (frame3_)
        frame3_->hide();
}

// The side column is laid out by the load's refresh, before the window
// shows; once it shows (its lists styled, its size final) the column is laid
// out again and kept above the boxes, so that clock and lists are there from
// the start, not only after the next refresh.
void DoubleKoWindow::showEvent(QShowEvent* e)
{
    BracketWindow::showEvent(e);
    if (shown_)
        return;
    shown_ = true;
    stackSideLists();
    for (QWidget* w : {static_cast<QWidget*>(clock()), static_cast<QWidget*>(nextGamesList()),
                       static_cast<QWidget*>(freeMachineList()), static_cast<QWidget*>(refereeList())})
        w->raise();
    Tick();
}

void DoubleKoWindow::mouseMoveEvent(QMouseEvent* e)
{
    mouseOverGround();
    BracketWindow::mouseMoveEvent(e);
}

void DoubleKoWindow::mouseOverGround()
{
    HideLoserSource();
    HideGameInfo();
}

bool DoubleKoWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        for (auto it = lostIdx_.cbegin(); it != lostIdx_.cend(); ++it) {
            if (it.value() == watched) {
                ShowLoserSource(it.key());
                return true;
            }
        }
    }
    return BracketWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- print version

DoubleKoPrintVersion::DoubleKoPrintVersion(const DkoSheet& sheet, QWidget* parent)
    : PrintVersionWindow(sheet.printWindow, QSize(sheet.designedWidth, sheet.designedHeight), parent), sheet_(sheet)
{
    setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    ref_ = {state().desk.CurrentPokalanId.toInt(), state().desk.CurrentRundenId.toInt(),
            state().desk.CurrentGruppe.toInt()};
    knockout::BracketPrintVersion::takeNextSource(&ref_);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    const PrintRules& places = sheet.print;
    PaperTitle* header = knockout::printHeading(this, Qt::black);
    QRect headerPlace = places.header;

    s_ = knockout::buildSheetBoxes(this, sheet.layout, GameBoxWidget::Style::Print,
                                   std::clamp(state().ResultDigits, 1, 3));
    if (sheet.print.plain && !sheet.layout.boxes.isEmpty()) {
        // A page of the games alone: the block of boxes in the middle of the
        // sheet, header and time line above and below its left edge.
        int from = sheet.designedWidth, to = 0;
        for (const knockout::BoxPlace& b : sheet.layout.boxes) {
            from = std::min(from, b.left);
            to = std::max(to, b.left + knockout::gameBoxArea(sheet.layout.shape, b).right());
        }
        const int left = from - (sheet.designedWidth - (to - from)) / 2;  // twips the games move to the left
        for (GameBoxWidget* b : s_.boxes)
            b->setShift(QPoint(-left, 0));
        headerPlace.moveLeft(from - left);
    }
    setHeading(header, headerPlace, QRect(0, 0, sheet.designedWidth, sheet.designedHeight));
    // On paper every label stands on white; its text keeps its colour.
    for (LoserEntryLabel l : sheet.loserLabels) {
        l.back = Qt::white;
        lostIdx_.insert(l.game, loserEntryLabel(this, l));
    }
    if (!sheet.print.plain)
        for (SheetLabel l : sheet.labels) {
            if (l.back.isValid())
                l.back = Qt::white;
            labels_.append({fixedLabel(this, l), l});
        }
    for (const SheetLabel& l : sheet.print.labels)
        labels_.append({fixedLabel(this, l), l});

    parts_ = knockout::buildPrintVersionParts(this, places.time.y(), places.buttonWidth);
    uhr_ = parts_.timeLine;
    print_ = parts_.print;
    ende_ = parts_.ende;
    parts_.timePlace = places.time;
    if (headerPlace.left() != places.header.left())
        parts_.timePlace.moveLeft(headerPlace.left());
    uhr_->setAlignment(places.timeAlign);
    parts_.printPlace.moveTopLeft(places.buttons);
    parts_.endePlace.moveTopLeft(places.buttons + QPoint(places.buttonStep, 0));
    connect(print_, &QPushButton::clicked, this, [this] { PrintSheet(); });
    connect(ende_, &QPushButton::clicked, this, &QWidget::close);
    startLayout();
    applyFullScreenPlacement(this);
}

void DoubleKoPrintVersion::layOut()
{
    const knockout::LayoutScale& s = scale();
    knockout::layOutSheetBoxes(sheet_.layout, s_, s);
    for (const LoserEntryLabel& l : sheet_.loserLabels)
        layOutLabel(lostIdx_.value(l.game), l, s);
    for (const auto& [label, l] : std::as_const(labels_))
        layOutLabel(label, l, s);
    parts_.layOut(s, !onPaper());
}

void DoubleKoPrintVersion::fitNames() { knockout::fitSheetNames(s_.boxes, scale()); }

void DoubleKoPrintVersion::FillBracket()
{
    const RoundSettings settings = knockout::loadRoundSettings(ref_.pokalanId, ref_.rundenId);
    setWindowTitle(knockout::printVersionTitle(ref_, settings));
    SheetView view = knockout::readSheetView(ref_, settings, knockout::sheetKind(sheet_.kind));
    lines_ = prepareSheet(view, sheet_, lostIdx_);
    heading()->setText(sheet_.headerKey.isEmpty() ? knockout::sheetPrintTitle(sheet_.window, ref_)
                                                  : sheetHeader(ref_, sheet_.headerKey));
    for (GameBoxWidget* b : s_.boxes)
        b->hide();
    const PrintRules& rules = sheet_.print;
    for (knockout::GameBox data : view.boxes) {
        GameBoxWidget* b = s_.forGame(data.game.spielid);
        if (!b || data.hidden)
            continue;
        const GameRow& g = data.game;
        if (rules.plain) {
            // The fixed German caption and the legs as stored, for every slot
            // that holds a player or a bye.
            data.caption = QStringLiteral("Spiel ") + QString::number(g.spielid);
            data.result1 = g.player1.spielerid != 0 ? QString::number(g.games1) : QString();
            data.result2 = g.player2.spielerid != 0 ? QString::number(g.games2) : QString();
        }
        b->apply(data, false, false, QString());
        if (!rules.plain && rules.plannedStarts && !b->compact() && settings.zeitmgm && !g.begun()
            && g.schedule > QLatin1String("00:00:00")) {
            b->showPlannedStart(state().texts.TxtCirca + formatClockText(g.schedule));
            b->playedTime()->setBack(Qt::white);
        }
        b->setOpenable(false);
        b->show();
    }
    refit();
    update();
}

QVector<QWidget*> DoubleKoPrintVersion::buttons() const { return {print_, ende_}; }

bool DoubleKoPrintVersion::PrintSheet()
{
    if (!printOnLandscapePage(knockout::sheetPrintoutName(sheet_.window, ref_)))
        return false;
    close();
    return true;
}

void DoubleKoPrintVersion::paintDrawing(QPainter& p)
{
    if (sheet_.print.plain)
        return;
    knockout::paintConnectors(p, sheet_.layout, s_, {}, scale());  // the sheet's own drawing, where it has one
    drawLines(p, lines_, scale());
}

void DoubleKoPrintVersion::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    KWindow::mousePressEvent(e);
}

}  // namespace kordavin::doubleko

#include "moc_dko_window.cpp"
