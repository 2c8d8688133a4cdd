#include "doubleko/dko_window.h"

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

#include <QFrame>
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

// The names are a little wider than the first design, so that a long name
// is not cut.
constexpr int kPanelWidth = 1755, kPanelWide = 2950;
constexpr int kNameWidth = 1455, kNameWide = 2700;
constexpr int kLoserLabelWidth = 1470;
constexpr int kCoinWidths[] = {0, 2000, 500, 1200};

QLabel* loserEntryLabel(QWidget* parent, const LoserEntryLabel& l)
{
    auto* lab = new QLabel(loserEntryCaption(l.game), parent);
    lab->setObjectName(QStringLiteral("LostIdx(%1)").arg(l.game));
    lab->setGeometry(twipsRect(l.left, l.top, kLoserLabelWidth, 240));
    lab->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    lab->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));
    return lab;
}

// The captions of the refresh's data, the sheet's lines and its loser-entry
// labels (each shows where its game is on the sheet).
QVector<QPolygon> prepareSheet(SheetView& view, const DkoSheet& sheet, const QMap<qint32, QLabel*>& loserLabels)
{
    applySheetCaptions(view, sheet);
    QVector<GameRow> games;
    for (const knockout::GameBox& b : view.boxes)
        games.append(b.game);
    for (auto it = loserLabels.cbegin(); it != loserLabels.cend(); ++it)
        it.value()->setVisible(view.box(it.key()) != nullptr);
    return sheetLines(games, sheet);
}

}  // namespace

DoubleKoWindow::DoubleKoWindow(const DkoSheet& sheet, QWidget* parent)
    : BracketWindow(sheet.window, sheet.kind, sheet.layout, sheet.printWindow, parent), sheet_(sheet)
{
    setMouseTracking(true);
}

void DoubleKoWindow::layoutParts()
{
    // Without machine management the dialog loses its machine row as well.
    const WindowPlaces& places = layout().window;
    dialog()->configure(resultDigits(), settings().ewspiele > 0, settings().referee, places.dialog.x(),
                        places.dialog.y(), settings().usesMachines());
    for (const DkoSheet::Button& b : sheet_.buttons) {
        if (QPushButton* button = mainButton(QString::fromLatin1(b.name)))
            button->setGeometry(twipsRect(b.left, b.top, layout().window.buttonWidth, 375));
    }

    const QFont small = fonts::font(QStringLiteral("MS Sans Serif"), 8.25);
    for (int i = 0; i < sheet_.seeds.size(); ++i) {
        const SeedLabel& s = sheet_.seeds[i];
        auto* lab = new QLabel(s.caption, this);
        lab->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        // Three result digits widen the results: the seeds move with them.
        const int left = resultDigits() > 2 ? s.left + 3 * 110 + 10 - 255 - 90 : s.left;
        lab->setGeometry(twipsRect(left, s.top, 255, 240));
        lab->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 7));
        lab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        seeds_.append(lab);
    }
    for (const LoserEntryLabel& l : sheet_.loserLabels) {
        QLabel* lab = loserEntryLabel(this, l);
        lab->setCursor(Qt::PointingHandCursor);
        lab->installEventFilter(this);
        lostIdx_.insert(l.game, lab);
    }

    // The detail line of a narrow box takes a smaller type, so that a
    // machine's name and the time fit beside each other.
    const QFont detail = fonts::font(QStringLiteral("MS Sans Serif"), 7);
    for (int i = 0; i < boxCount(); ++i)
        for (QLabel* f : {static_cast<QLabel*>(box(i)->machine()), static_cast<QLabel*>(box(i)->refname()),
                          static_cast<QLabel*>(box(i)->runningTime()), static_cast<QLabel*>(box(i)->playedTime())})
            f->setFont(detail);

    frame2_ = new QFrame(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setFrameShape(QFrame::Box);
    frame2_->setAutoFillBackground(true);
    frame2_->setStyleSheet(QStringLiteral("QFrame#Frame2 { background: white; border: 1px solid #404040; }"));
    for (int s = 0; s < 2; ++s) {
        dspSpieler_[s] = new QLabel(frame2_);
        dspSpieler_[s]->setObjectName(QStringLiteral("DspSpieler(%1)").arg(s + 1));
        dspSpieler_[s]->setFont(small);
        dspErg_[s] = new QLabel(frame2_);
        dspErg_[s]->setObjectName(QStringLiteral("DspErg(%1)").arg(s + 1));
        dspErg_[s]->setFont(small);
        dspErg_[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    frame2_->hide();

    grid4_ = new FlexGrid(this, QStringLiteral("MSFlexGrid4"));
    grid4_->move(twipsToPx(sheet_.coinList.x()), twipsToPx(sheet_.coinList.y()));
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
    cmdPrint_->setFont(small);
    cmdPrint_->resize(twipsToPx(1335), twipsToPx(375));
    cmdPrint_->setAutoDefault(false);
    cmdPrint_->setFocusPolicy(Qt::NoFocus);
    cmdPrint_->hide();
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { PrintCoinList(); });
}

void DoubleKoWindow::adjustView(knockout::SheetView& view)
{
    lines_ = prepareSheet(view, sheet_, lostIdx_);
    for (int i = 0; i < seeds_.size(); ++i)
        seeds_[i]->setVisible(view.box(i / 2 + 1) != nullptr);
}

namespace {
void drawLines(QPainter& p, const QVector<QPolygon>& lines)
{
    p.setPen(QPen(Qt::black, 1));
    for (const QPolygon& line : lines) {
        QPolygon px;
        for (const QPoint& pt : line)
            px << QPoint(twipsToPx(pt.x()), twipsToPx(pt.y()));
        p.drawPolyline(px);
    }
}
}  // namespace

void DoubleKoWindow::paintEvent(QPaintEvent* e)
{
    BracketWindow::paintEvent(e);
    QPainter p(this);
    drawLines(p, lines_);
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
    stackSideLists();
    coin_ = {};
    coin_.placings.ok = true;
    grid4_->hide();
    cmdPrint_->hide();
    if (settings().ewbetrag > 0) {
        coin_ = refreshCoinMoney(sheet(), settings());
        if (!coin_.placings.ok && !coin_.placings.message.isEmpty())
            Prompt::message(this, coin_.placings.message);
        fillCoinList();
    }
}

// The left column from the top: referee candidates, the clock, the next
// games and the free machines, each closed up to the one above.
void DoubleKoWindow::stackSideLists()
{
    const int x = twipsToPx(layout().window.referees.x());
    int y = twipsToPx(layout().window.referees.y());
    FlexGrid* referees = refereeList();
    if (referees->isVisible()) {
        referees->move(x, y);
        y = referees->y() + referees->height() + twipsToPx(100);
    }
    clock()->move(x, y);
    y = clock()->y() + clock()->height();
    nextGamesList()->move(x, y);
    if (nextGamesList()->isVisible())
        y = nextGamesList()->y() + nextGamesList()->height() + twipsToPx(100);
    freeMachineList()->move(x, y);
}

void DoubleKoWindow::fillCoinList()
{
    FlexGrid* g = grid4_;
    g->hide();
    g->clearData();
    g->setCols(4);
    for (int c = 0; c < 4; ++c)
        g->setColWidth(c, kCoinWidths[c]);
    g->setHeader({QStringLiteral("Index"), QStringLiteral("Spieler"), QStringLiteral("Sp "), QStringLiteral("Betrag ")});
    mod_language::TranslateGridHeader(this, g);
    g->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    g->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    g->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    for (const knockout::CoinRow& r : coin_.rows)
        g->AddItem(QString::number(r.id) + QLatin1Char('\t') + r.name + QLatin1Char('\t') + QString::number(r.games) +
                   QLatin1Char(' ') + QLatin1Char('\t') + r.amountText + QLatin1Char(' '));
    if (coin_.rows.isEmpty())
        return;
    fitSideList(g, 5, true);
    // The list stays above the bottom row of games.
    const int room = twipsToPx(sheet_.coinListBottom) - g->y();
    if (g->height() > room) {
        g->setHeight(pxToTwips(room));
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    cmdPrint_->move(g->x() + g->width() - cmdPrint_->width(), g->y() - cmdPrint_->height());
    cmdPrint_->show();
    cmdPrint_->raise();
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
    coin_.rows = knockout::coinList(sheet().pokalanId, sheet().rundenId, settings());
    grid4_->hide();
    cmdPrint_->hide();
    fillCoinList();
}

bool DoubleKoWindow::PrintCoinList()
{
    if (coin_.rows.isEmpty())
        return false;
    return mod_printgrid::PrintGrid(grid4_, 20, 40, 20, 5, coinListTitle(settings()), QString(), 0, this);
}

void DoubleKoWindow::ShowLoserSource(qint32 game)
{
    QLabel* label = lostIdx_.value(game);
    if (!label)
        return;
    const LoserSource src = loserSource(sheet(), game);
    const bool wide = src.pair[0] || src.pair[1];
    frame2_->resize(twipsToPx(wide ? kPanelWide : kPanelWidth), twipsToPx(585));
    for (int s = 0; s < 2; ++s) {
        const int top = 45 + s * 255;
        const int width = src.pair[s] ? kNameWide : kNameWidth;
        dspSpieler_[s]->setGeometry(twipsRect(45, top, width, 240));
        dspSpieler_[s]->setText(src.name[s]);
        dspErg_[s]->setGeometry(twipsRect(45 + width, top, 210, 240));
        dspErg_[s]->setText(src.legs[s]);
    }
    frame2_->move(label->x(), label->y() + label->height());
    frame2_->show();
    frame2_->raise();
}

void DoubleKoWindow::HideLoserSource() { frame2_->hide(); }

void DoubleKoWindow::mouseMoveEvent(QMouseEvent* e)
{
    HideLoserSource();
    BracketWindow::mouseMoveEvent(e);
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
    : KWindow(sheet.printWindow, parent), sheet_(sheet)
{
    setWindowTitle(QStringLiteral("Pokalanraster"));
    setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    QString caption = state().desk.DeskCaption;
    ref_ = {state().desk.CurrentPokalanId.toInt(), state().desk.CurrentRundenId.toInt(),
            state().desk.CurrentGruppe.toInt()};
    knockout::BracketPrintVersion::takeNextSource(&ref_, &caption);
    resize(twipsToPx(sheet.designedWidth), twipsToPx(sheet.designedHeight));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    header_ = new QLabel(caption, this);
    header_->setObjectName(QStringLiteral("headerlabel"));
    header_->setGeometry(twipsRect(240, 240, 10215, 435));
    header_->setFont(fonts::font(QStringLiteral("Palatino Linotype"), 14.25, true, true));
    header_->setStyleSheet(QStringLiteral("color: black;"));

    s_ = knockout::buildSheetBoxes(this, sheet.layout, GameBoxWidget::Style::Print,
                                   std::clamp(state().ResultDigits, 1, 3));
    for (const LoserEntryLabel& l : sheet.loserLabels)
        lostIdx_.insert(l.game, loserEntryLabel(this, l));

    const knockout::PrintVersionParts parts = knockout::buildPrintVersionParts(this, 9720, 1335);
    uhr_ = parts.timeLine;
    print_ = parts.print;
    ende_ = parts.ende;
    connect(print_, &QPushButton::clicked, this, [this] { PrintSheet(); });
    connect(ende_, &QPushButton::clicked, this, &QWidget::close);
    applyFullScreenPlacement(this);
}

void DoubleKoPrintVersion::FillBracket()
{
    const RoundSettings settings = knockout::loadRoundSettings(ref_.pokalanId, ref_.rundenId);
    SheetView view = knockout::readSheetView(ref_, settings, knockout::sheetKind(sheet_.kind));
    lines_ = prepareSheet(view, sheet_, lostIdx_);
    for (GameBoxWidget* b : s_.boxes)
        b->hide();
    for (const knockout::GameBox& data : view.boxes) {
        const int i = data.game.spielid - 1;
        if (i < 0 || i >= s_.boxes.size() || data.hidden)
            continue;
        GameBoxWidget* b = s_.boxes[i];
        b->apply(data, false, false, QString());
        const GameRow& g = data.game;
        if (settings.zeitmgm && !g.begun() && g.schedule > QLatin1String("00:00:00")) {
            b->playedTime()->setText(QStringLiteral("ca. ") + formatClockText(g.schedule));
            b->playedTime()->setBack(Qt::white);
            b->playedTime()->show();
        }
        b->setOpenable(false);
        b->show();
    }
    update();
}

QRect DoubleKoPrintVersion::sheetArea() const
{
    return QRect(0, 0, twipsToPx(sheet_.designedWidth), twipsToPx(sheet_.designedHeight));
}

bool DoubleKoPrintVersion::PrintSheet()
{
    if (!knockout::printOnLandscapePage(this, sheetArea(), {print_, ende_}))
        return false;
    close();
    return true;
}

void DoubleKoPrintVersion::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    drawLines(p, lines_);
    KWindow::paintEvent(e);
}

void DoubleKoPrintVersion::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    KWindow::mousePressEvent(e);
}

}  // namespace kordavin::doubleko
