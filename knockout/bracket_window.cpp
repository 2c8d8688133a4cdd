#include "knockout/bracket_window.h"

#include "foundation/db.h"
#include "foundation/fitcolumns.h"
#include "foundation/fitgrid.h"
#include "foundation/flexgrid.h"
#include "foundation/fonts.h"
#include "foundation/heading.h"
#include "foundation/module1.h"
#include "foundation/mod_language.h"
#include "foundation/printgrid.h"
#include "foundation/printjob.h"
#include "foundation/printtitle.h"
#include "foundation/printwindow.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_page.h"
#include "knockout/bracket_window_print.h"
#include "knockout/game_dialog.h"
#include "knockout/gamebox.h"
#include "knockout/side_lists.h"
#include "masterdata/master_data_form.h"
#include "setup/control_desk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace kordavin::knockout {

namespace {

constexpr int kButtonHeight = 375;

bool g_showReferees = false;

QString txt(const QString& key, const QString& designed)
{
    QString buffer = designed;
    mod_language::GetText(buffer, key);
    return buffer;
}

// Side list colours: white on brown header, black on pale yellow cells.
void sideListColours(FlexGrid* g)
{
    g->setFixedColors(colorFromBgr(0x57AE), Qt::white);
    g->setBodyColors(colorFromBgr(0xC0FFFF), Qt::black, colorFromBgr(0xC0FFFF), QColor(0xC0, 0xC0, 0xC0));
    g->setSelectionColors(colorFromBgr(0xC0FFFF), Qt::black);
}

FlexGrid* sideList(QWidget* parent, const QString& name)
{
    auto* g = new FlexGrid(parent, name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideListColours(g);
    g->hide();
    return g;
}

// Empties a list down to its header, sets the widths (twips, column 0 and
// every column beyond the named ones hidden) and the German headers, then
// the stored headers of the window's key.
void beginList(const QWidget* window, FlexGrid* g, const QVector<int>& widths, const QStringList& headers)
{
    g->hide();
    g->clearData();
    g->setCols(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c)
        g->setColWidth(c, widths[c]);
    g->setHeader(headers);
    mod_language::TranslateGridHeader(window, g);
}

// The place nearest to `preferred` for parts at these offsets from it where
// they stay inside `area` and meet none of `obstacles`; none where there is
// no such place.
std::optional<QPoint> nearestClearPlace(const QVector<QRect>& parts, const QPoint& preferred, const QRect& area,
                                        const QVector<QRect>& obstacles, int step = std::max(1, twipsToPx(60)))
{
    QRect bounds;
    for (const QRect& r : parts)
        bounds |= r;
    // The pairs of a rectangle to place and an obstacle that can meet on
    // the row being searched: two rectangles both of a real size meet only
    // where their heights overlap. Chosen once a row, they spare the search
    // trying every obstacle at every place of a large screen.
    struct Pair {
        const QRect* part;
        const QRect* obstacle;
    };
    QVector<Pair> onRow;
    std::optional<int> row;
    const auto clear = [&](const QPoint& at) {
        if (row != at.y()) {
            row = at.y();
            onRow.clear();
            for (const QRect& r : parts)
                for (const QRect& o : obstacles)
                    if (!r.isValid() || !o.isValid()
                        || (r.top() + at.y() <= o.bottom() && o.top() <= r.bottom() + at.y()))
                        onRow.append(Pair{&r, &o});
        }
        for (const Pair& p : std::as_const(onRow))
            if (p.part->translated(at).intersects(*p.obstacle))
                return false;
        return true;
    };
    if (area.contains(bounds.translated(preferred)) && clear(preferred))
        return preferred;
    std::optional<QPoint> best;
    qint64 bestDistance = 0;
    for (int y = area.top() - bounds.top(); y + bounds.bottom() <= area.bottom(); y += step)
        for (int x = area.left() - bounds.left(); x + bounds.right() <= area.right(); x += step) {
            const qint64 distance = qint64(x - preferred.x()) * (x - preferred.x())
                                    + qint64(y - preferred.y()) * (y - preferred.y());
            if ((best && distance >= bestDistance) || !clear(QPoint(x, y)))
                continue;
            best = QPoint(x, y);
            bestDistance = distance;
        }
    return best;
}

// Draws the sheet on the page its window scrolls, before the page's parts,
// and tells the window of the mouse moving over the page's ground.
class SurfacePainter : public QObject {
public:
    SurfacePainter(QWidget* surface, std::function<void(QPainter&)> paint, std::function<void()> moved)
        : QObject(surface), paint_(std::move(paint)), moved_(std::move(moved))
    {
        surface->installEventFilter(this);
        surface->setMouseTracking(true);
        surface->update();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == parent() && e->type() == QEvent::Paint) {
            QPainter p(static_cast<QWidget*>(watched));
            paint_(p);
        } else if (watched == parent() && e->type() == QEvent::MouseMove) {
            moved_();
        }
        return false;
    }

private:
    std::function<void(QPainter&)> paint_;
    std::function<void()> moved_;
};

// What a part takes of the sheet: a game box its fields, a label of one
// line its text, any other part the whole of it.
QRect takenBy(const QWidget* c)
{
    const QRect r = c->geometry();
    // A game box by the fields it shows, its caption by its text.
    if (auto* box = qobject_cast<const GameBoxWidget*>(c)) {
        QRect shown;
        for (const QWidget* field : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!field->isHidden())
                shown |= field == box->caption() ? takenBy(field) : field->geometry();
        return shown.translated(r.topLeft());
    }
    auto* l = qobject_cast<const QLabel*>(c);
    if (!l || l->wordWrap() || !l->pixmap().isNull())
        return r;
    if (l->text().isEmpty())
        return {};
    const QSize text = l->sizeHint().boundedTo(r.size());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, r);
}

// The bracket windows that are open, so that a change on one sheet reaches
// the other open sheets of its round.
QVector<BracketWindow*>& openBracketWindows()
{
    static QVector<BracketWindow*> open;
    return open;
}

}  // namespace

BracketWindow::BracketWindow(const QString& name, SheetKindId kind, const SheetLayout& layout,
                             const QString& printWindow, QWidget* parent)
    : KWindow(name, parent), layout_(layout), kind_(sheetKind(kind)), printWindow_(printWindow)
{
    setFont(fonts::font(QStringLiteral("MS Sans Serif"), 8.25));
    // A sheet lays its design out on the area it has, down to the smallest
    // one on which its parts stand clear of each other; a smaller window
    // scrolls the sheet on a page (the window base's), on which its lines
    // are drawn between its boxes.
    openBracketWindows().append(this);
}

BracketWindow::~BracketWindow() { openBracketWindows().removeAll(this); }

void BracketWindow::refreshRound()
{
    Refresh();
    // A save or a sweep moves players into the round's other sheets: their
    // open windows show them at once, not the games as they stood before.
    for (BracketWindow* w : QVector<BracketWindow*>(openBracketWindows()))
        if (w != this && w->sheet_.pokalanId == sheet_.pokalanId && w->sheet_.rundenId == sheet_.rundenId
            && w->sheet_.gruppe != sheet_.gruppe && !w->view_.boxes.isEmpty())
            w->Refresh();
}

bool BracketWindow::showReferees() { return g_showReferees; }
void BracketWindow::setShowReferees(bool on) { g_showReferees = on; }

QPushButton* BracketWindow::faceButton(const QString& name, const QString& key, const QString& designed,
                                       int place, int icon)
{
    const WindowPlaces& w = layout_.window;
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    buttonPlaces_.append({b, QRect(buttonLeft(place), w.buttonsTop, w.buttonWidth, kButtonHeight)});
    QString face = designed;
    mod_language::GetButtonText(face, key);
    b->setIconSize(QSize(14, 14));
    setFace(b, face, style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setAutoDefault(false);
    // Reached by Tab and pressed by the space bar, never taken by a click
    // (the game window keeps the keys while the mouse works the sheet).
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void BracketWindow::setButtonPlace(const QString& name, const QRect& twips)
{
    for (auto& [button, place] : buttonPlaces_)
        if (button->objectName() == name)
            place = twips;
}

void BracketWindow::load()
{
    // The sheet of the desk's selection is this window's for its whole life.
    const DeskSelection& sel = state().desk;
    sheet_ = {sel.CurrentPokalanId.toInt(), sel.CurrentRundenId.toInt(), sel.CurrentGruppe.toInt()};
    settings_ = loadRoundSettings(sheet_.pokalanId, sheet_.rundenId);
    setWindowTitle(sheetWindowTitle(sheet_, settings_));
    digits_ = std::clamp(state().ResultDigits, 1, 3);
    state().ReturnForm = this;

    const WindowPlaces& places = layout_.window;
    // The design until the window is shown on the area it really gets.
    resize(twipsToPx(places.size.width()), twipsToPx(places.size.height()));
    header_ = new QLabel(sel.DeskCaption, this);
    header_->setObjectName(QStringLiteral("headerlabel"));
    header_->setStyleSheet(QStringLiteral("color: #404040;"));

    clockWord_ = txt(QStringLiteral("txt_uhrzeit"), QStringLiteral("Uhr"));
    uhr_ = new QLabel(QStringLiteral("13:00 Uhr"), this);
    uhr_->setObjectName(QStringLiteral("Uhr"));
    uhr_->setAlignment(Qt::AlignCenter);
    uhr_->setAutoFillBackground(true);
    QPalette up = uhr_->palette();
    up.setColor(QPalette::Window, colorFromBgr(0x57AE));
    up.setColor(QPalette::WindowText, Qt::white);
    uhr_->setPalette(up);

    measure_ = new QLabel(QStringLiteral("Label1"), this);
    measure_->setObjectName(QStringLiteral("Labelx"));
    measure_->hide();

    sheetBoxes_ = buildSheetBoxes(this, layout_, GameBoxWidget::Style::Operating, digits_, 0, scale_);
    for (GameBoxWidget* b : sheetBoxes_.boxes) {
        connect(b, &GameBoxWidget::pressed, this,
                [this](int index, Qt::MouseButton button, ulong at) { BoxPressed(index, button, at); });
        connect(b, &GameBoxWidget::numberPressed, this, [this](int index) {
            if (GameBoxWidget* pressed = box(index))
                gameNumberPressed(pressed->game());
        });
    }

    grid3_ = sideList(this, QStringLiteral("MSFlexGrid3"));
    grid1_ = sideList(this, QStringLiteral("MSFlexGrid1"));
    grid2_ = sideList(this, QStringLiteral("MSFlexGrid2"));
    connect(grid2_, &FlexGrid::cellDoubleClickedAt, this, [this](int row, int) { RefereeDoubleClicked(row); });
    connect(grid3_, &FlexGrid::cellDoubleClickedAt, this, [this](int row, int) { NextGameDoubleClicked(row); });
    for (FlexGrid* g : {grid1_, grid3_})
        connect(g, &FlexGrid::cellClickedAt, g, [g] { g->clearSelectionRows(); });

    butFreilose_ = faceButton(QStringLiteral("but_freilose"), QStringLiteral("cmd_freilos"),
                              QStringLiteral("Freilose weiter"), 0, QStyle::SP_MediaSeekForward);
    butPrint_ = faceButton(QStringLiteral("but_print"), QStringLiteral("cmd_printv"), QStringLiteral("Druckversion"), 1,
                           QStyle::SP_FileDialogContentsView);
    butReferee_ = faceButton(QStringLiteral("but_referee"), QStringLiteral("cmd_referees"),
                             QStringLiteral("Referees anzeigen"), 2, QStyle::SP_FileDialogInfoView);
    butRefresh_ = faceButton(QStringLiteral("but_refresh"), QStringLiteral("cmd_refresh"), QStringLiteral("Refresh"), 3,
                             QStyle::SP_BrowserReload);
    butEnde_ = faceButton(QStringLiteral("but_ende"), QStringLiteral("cmd_ende2"), QStringLiteral("beenden"), 4,
                          QStyle::SP_DialogCloseButton);
    connect(butFreilose_, &QPushButton::clicked, this, &BracketWindow::SweepByes);
    connect(butPrint_, &QPushButton::clicked, this, &BracketWindow::OpenPrintVersion);
    connect(butReferee_, &QPushButton::clicked, this, &BracketWindow::ToggleReferees);
    connect(butRefresh_, &QPushButton::clicked, this, &BracketWindow::Refresh);
    connect(butEnde_, &QPushButton::clicked, this, &QWidget::close);
    if (!switch_.window.isEmpty()) {
        butSwitch_ = faceButton(QStringLiteral("but_switch"), switch_.key, switch_.designed, 5,
                                QStyle::SP_ArrowForward);
        connect(butSwitch_, &QPushButton::clicked, this, &BracketWindow::SwitchSheet);
    }
    if (!settings_.referee) {
        // Without referees the row closes up.
        const auto inRow = [&](int place) {
            return QRect(buttonLeft(place), places.buttonsTop, places.buttonWidth, kButtonHeight);
        };
        setButtonPlace(butEnde_->objectName(), inRow(3));
        setButtonPlace(butRefresh_->objectName(), inRow(2));
    }
    butReferee_->setVisible(settings_.referee);
    setRefereeFace();

    dialog_ = new GameDialog(this);
    dialog_->configure(digits_, settings_.ewspiele > 0, settings_.referee, places.dialog.x(), places.dialog.y());
    dialog_->translate();
    connect(dialog_, &GameDialog::saveRequested, this, &BracketWindow::SaveGame);
    connect(dialog_, &GameDialog::cancelRequested, this, &BracketWindow::CancelGame);
    connect(dialog_, &GameDialog::startNowRequested, this, [this] { StartFromDialog(false); });
    // "Rundenbeg" acts only where the sheet kind gives it the round's start.
    if (kind_.roundStartButton)
        connect(dialog_, &GameDialog::roundStartRequested, this, [this] { StartFromDialog(true); });
    keys_ = new KeyPreview(this, [this](int code, QKeyEvent*) { return dialogKeys(code); });

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &BracketWindow::Tick);
    timer_->start();

    buildParts();
    sheetArea_ = size();
    layOutWindow(scale_);
    // The heading stops before the clock, the lists or the game beside it,
    // and takes a smaller type before it cuts a long name.
    keepHeadingWhole(header_);
    placeWindow();
    loaded_ = true;
    Refresh();
    Tick();
    fitToArea();
}

void BracketWindow::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    if (!loaded_)
        return;
    // The window has another area: its design is laid out on it anew, once
    // for each area.
    fitToArea();
}

void BracketWindow::layOutOn(const QSize& area)
{
    sheetArea_ = area;
    const LayoutScale fitting = LayoutScale::fitting(layout_.window.size, area);
    if (!(fitting == scale_))
        layOutWindow(fitting);
}

void BracketWindow::fitToArea()
{
    const QSize whole = size();
    if (whole.isEmpty())
        return;
    footed_ = false;
    layOutOn(whole);
    placeMainButtons();
    const QSize design(twipsToPx(layout_.window.size.width()), twipsToPx(layout_.window.size.height()));
    if ((whole.width() >= design.width() && whole.height() >= design.height()) ||
        (!partsOverlap() && partsInside(whole))) {
        setFooted(false);
        return;
    }
    // The sheet scrolls (its parts meet, or one reaches past the window's
    // edge): its main buttons stand in a row at the window's foot, where
    // they stay in view, and the sheet takes the room above them.
    footed_ = true;
    placeMainButtons();
    const QSize room(whole.width(), std::max(1, whole.height() - footHeight()));
    layOutOn(room);
    if (!partsOverlap()) {
        setFooted(true);
        return;
    }
    // The smallest area between that room and the design's (each side
    // grown only where it is smaller than designed) on which the parts
    // stand clear; where long side lists lie over the bracket even at the
    // design's, up to half as large again.
    QSize target = room.expandedTo(design);
    layOutOn(target);
    if (partsOverlap())
        target = room.expandedTo(design * 3 / 2);
    const auto between = [&](double t) {
        return QSize(room.width() + int(std::lround(t * (target.width() - room.width()))),
                     room.height() + int(std::lround(t * (target.height() - room.height()))));
    };
    double clear = 1.0, overlapping = 0.0;
    for (int i = 0; i < 6; ++i) {
        const double t = (clear + overlapping) / 2;
        layOutOn(between(t));
        (partsOverlap() ? overlapping : clear) = t;
    }
    layOutOn(between(clear));
    setFooted(true);
}

void BracketWindow::setFooted(bool on)
{
    footed_ = on;
    if (on != keptAtFoot_) {
        keptAtFoot_ = on;
        QList<QWidget*> row;
        if (on)
            for (const auto& [button, place] : std::as_const(buttonPlaces_))
                row << button;
        // Off the page before they are placed on the window's foot; back
        // among the sheet's parts after they took their places in it.
        if (on)
            kordavin::keepAtFoot(this, row);
        placeMainButtons();
        if (!on)
            kordavin::keepAtFoot(this, row);
        return;
    }
    placeMainButtons();
}

QVector<QRect> BracketWindow::footPlaces(int* height) const
{
    // At their designed size, in the row's order, as many to a row as the
    // window's width holds; a row that lacks little takes narrower buttons.
    const int gap = std::max(1, twipsToPx(60));
    const int buttonHeight = twipsToPx(kButtonHeight);
    QVector<int> widths;
    for (const auto& [button, place] : buttonPlaces_)
        widths << (button->isHidden() ? 0 : twipsToPx(place.width()));
    int sum = 0, shown = 0;
    for (int w : std::as_const(widths))
        if (w > 0) {
            sum += w;
            ++shown;
        }
    const int room = width() - (shown + 1) * gap;
    if (sum > room && sum > 0 && 4 * room >= 3 * sum)
        for (int& w : widths)
            w = w * room / sum;
    QVector<QRect> places;
    int x = gap, row = 0;
    for (int w : std::as_const(widths)) {
        if (w == 0) {
            places << QRect();
            continue;
        }
        if (x > gap && x + w + gap > width()) {
            x = gap;
            ++row;
        }
        places << QRect(x, gap + row * (buttonHeight + gap), w, buttonHeight);
        x += w + gap;
    }
    if (height)
        *height = shown ? gap + (row + 1) * (buttonHeight + gap) : 0;
    return places;
}

int BracketWindow::footHeight() const
{
    int h = 0;
    footPlaces(&h);
    return h;
}

QFont BracketWindow::buttonFont() const
{
    // At the foot the buttons keep their designed size and type.
    return (footed_ ? LayoutScale{} : scale_).font(QStringLiteral("MS Sans Serif"), 8.25);
}

void BracketWindow::placeMainButtons()
{
    int footHigh = 0;
    const QVector<QRect> foot = footed_ ? footPlaces(&footHigh) : QVector<QRect>();
    const QFont font = buttonFont();
    for (qsizetype i = 0; i < buttonPlaces_.size(); ++i) {
        const auto& [button, place] = buttonPlaces_[i];
        button->setGeometry(footed_ ? foot[i].translated(0, height() - footHigh) : scale_.rect(place));
        button->setFont(font);
    }
    showButtonFacesWhole();
}

QWidget* BracketWindow::surface() const
{
    QWidget* on = header_ ? header_->parentWidget() : nullptr;
    return on ? on : const_cast<BracketWindow*>(this);
}

bool BracketWindow::event(QEvent* e)
{
    // The window base moved the parts onto a page that scrolls: the sheet's
    // lines are drawn there, under them.
    if (e->type() == QEvent::ChildRemoved && header_ && !surfacePainter_ && surface() != this) {
        surfacePainter_ = new SurfacePainter(
            surface(), [this](QPainter& p) { paintSheet(p); }, [this] { mouseOverGround(); });
    }
    // Parts that moved onto the page or back lay out again on what they
    // stand on now (a part kept inside its parent's width, the clock).
    if ((e->type() == QEvent::ChildRemoved || e->type() == QEvent::ChildAdded) && header_ && loaded_ &&
        onPage_ != (surface() != this)) {
        onPage_ = surface() != this;
        QMetaObject::invokeMethod(this, [this] { layOutWindow(scale_); }, Qt::QueuedConnection);
        // A sheet that comes to scroll (the window manager gave it a smaller
        // size after it showed, say) starts at its top left as well.
        if (onPage_)
            QMetaObject::invokeMethod(this, [this] { startAtTopLeft(); }, Qt::QueuedConnection);
    }
    const bool handled = KWindow::event(e);
    // The page has taken the window's new size only now.
    if (e->type() == QEvent::Resize && loaded_ && surface() != this)
        layOutWindow(scale_);
    // A sheet opens at its top left with the keys (its arrow and page keys
    // scroll it), once whatever gives a new window the keys has done so: no
    // side list given them first pulls the page aside.
    if (e->type() == QEvent::Show && loaded_ && !opened_) {
        opened_ = true;
        QMetaObject::invokeMethod(this, [this] { startAtTopLeft(); }, Qt::QueuedConnection);
    }
    return handled;
}

void BracketWindow::startAtTopLeft()
{
    if (dialogOpen_)
        return;
    const QWidget* f = QApplication::focusWidget();
    if (!f || f == this || isAncestorOf(f))
        setFocus(Qt::OtherFocusReason);
    if (QScrollArea* area = pageArea()) {
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
    }
}

QScrollArea* BracketWindow::pageArea() const
{
    QWidget* view = surface() != this ? surface()->parentWidget() : nullptr;
    return qobject_cast<QScrollArea*>(view ? view->parentWidget() : nullptr);
}

int BracketWindow::dialogRoom() const
{
    // The height the sheet shows of itself: the window's, less a scroll bar
    // across where the sheet scrolls or may come to scroll for the dialog,
    // and less the main buttons at its foot.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return height() - (footed_ ? footHeight() : 0) - bar - 2 * twipsToPx(60);
}

void BracketWindow::showDialogInView()
{
    QScrollArea* area = pageArea();
    if (!area || !dialogOpen_)
        return;
    // The dialog whole, with its game where the view holds both; where it
    // is larger than the view, its top left (its title, the players and the
    // result field that has the keys).
    const QRect d = dialog_->geometry();
    QRect wanted = d;
    if (GameBoxWidget* b = boxForGame(model_.game.spielid); b && !b->isHidden())
        wanted |= QRect(b->mapTo(surface(), QPoint(0, 0)), b->size());
    const QSize view = area->viewport()->size();
    if (wanted.width() > view.width() || wanted.height() > view.height())
        wanted = d;
    const auto scroll = [](QScrollBar* bar, int from, int length, int seenLength) {
        const int seenFrom = bar->value();
        if (length > seenLength || from < seenFrom)
            bar->setValue(from);
        else if (from + length > seenFrom + seenLength)
            bar->setValue(from + length - seenLength);
    };
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    scroll(across, wanted.left(), wanted.width(), view.width());
    scroll(down, wanted.top(), wanted.height(), view.height());
    // A part of the sheet the view's top or left edge would cut (the main
    // buttons above a dialog past the sheet's edge) goes out of view where
    // the dialog stays whole.
    const auto clearEdge = [&](QScrollBar* bar, bool vertical) {
        const int edge = bar->value();
        const int dialogFrom = vertical ? d.top() : d.left();
        int past = edge;
        for (const QRect& r : partRects({})) {
            const int from = vertical ? r.top() : r.left(), to = vertical ? r.bottom() : r.right();
            if (from < edge && to >= edge && to < dialogFrom)
                past = std::max(past, to + 1);
        }
        bar->setValue(past);
    };
    clearEdge(down, true);
    clearEdge(across, false);
}

QVector<QRect> BracketWindow::partRects(const QVector<const QWidget*>& leaveOut) const
{
    // The main buttons stand among the sheet's parts where they are not at
    // the window's foot (on the window, at their places on the sheet, while
    // the page still holds the rest).
    QObjectList on = surface()->children();
    for (const auto& [button, place] : buttonPlaces_) {
        on.removeAll(button);
        if (!footed_)
            on << button;
    }
    QVector<QRect> parts;
    for (QObject* o : std::as_const(on)) {
        auto* c = qobject_cast<QWidget*>(o);
        // The game window, its companion and the panels a click opens stand
        // over the sheet while they are open; the heading keeps clear of
        // the parts beside it by itself.
        if (!c || c->isWindow() || c->isHidden() || c == measure_ || c == dialog_ || c == header_ ||
            qobject_cast<QGroupBox*>(c) ||
            leaveOut.contains(c))
            continue;
        const QRect r = takenBy(c);
        if (!r.isEmpty())
            parts << r;
    }
    return parts;
}

void BracketWindow::keepListsAbove()
{
    // A side list that reaches down onto a part below it (a game's caption)
    // shows fewer rows and scrolls them, down to its header and two rows.
    const int gap = std::max(1, twipsToPx(30));
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (FlexGrid* g : {grid1_, grid2_, grid3_}) {
        if (g->isHidden() || g->parentWidget() != surface())
            continue;
        const QRect r = g->geometry();
        int bottom = r.bottom();
        for (const QRect& p : partRects({g}))
            if (p.top() > r.top() && p.top() <= bottom && p.left() <= r.right() && p.right() >= r.left())
                bottom = p.top() - gap;
        const int least = g->horizontalHeader()->height() + 2 * g->rowHeight(0) + 2 * g->frameWidth();
        if (bottom == r.bottom() || bottom - r.top() + 1 < least)
            continue;
        if (g->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn) {
            g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            g->resize(r.width() + bar, r.height());
        }
        // Its height is fixed by its rows: the fewer rows fix it anew.
        g->setFixedHeight(bottom - r.top() + 1);
    }
}

bool BracketWindow::partsInside(const QSize& area) const
{
    const QRect room(QPoint(), area);
    for (const QRect& r : partRects({}))
        if (!room.contains(r))
            return false;
    return true;
}

bool BracketWindow::partsOverlap() const
{
    const QVector<QRect> parts = partRects({});
    for (qsizetype i = 0; i < parts.size(); ++i)
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            if (parts[i].intersects(parts[j]))
                return true;
    return false;
}

void BracketWindow::layOutWindow(const LayoutScale& scale)
{
    scale_ = scale;
    const WindowPlaces& places = layout_.window;
    // The lists that made way for an open dialog go back first.
    for (const auto& [list, place] : std::as_const(movedLists_))
        list->move(place);
    movedLists_.clear();

    uhr_->setGeometry(scale_.rect(places.clock));
    uhr_->setFont(scale_.font(QStringLiteral("MS Sans Serif"), 8.25));
    // Where the type cannot shrink with the window, the clock grows instead.
    keepTextWhole(uhr_, QStringLiteral("00:00:00 ") + clockWord_);
    measure_->setFont(scale_.font(QStringLiteral("MS Sans Serif"), 8.25));
    layOutSheetBoxes(layout_, sheetBoxes_, scale_);
    grid3_->move(scale_.point(places.nextGames));
    grid1_->move(scale_.point(places.freeMachines));
    grid2_->move(scale_.point(places.referees));
    placeMainButtons();
    layOutParts();
    if (loaded_) {
        showSideLists();
        afterLayout();
        keepListsAbove();
        fitSheetNames(sheetBoxes_.boxes, scale_);
    }
    placeHeadingNow();
    if (!loaded_)
        return;
    if (dialogOpen_) {
        placeDialogBeside(model_.game.spielid);
        dialogOpened();
        dialog_->raise();
        // Placed anew (the sheet moved onto its page, say): in view again.
        QMetaObject::invokeMethod(this, [this] { showDialogInView(); }, Qt::QueuedConnection);
    }
    update();
}

void BracketWindow::placeHeadingNow()
{
    // The heading last: it takes the room up to the parts beside it.
    placeHeading(header_, scale_.rect(layout_.window.header),
                 scale_.font(QStringLiteral("Palatino Linotype"), 14.25, true, true));
}

void BracketWindow::placeWindow()
{
    if (layout_.window.fullScreen)
        applyFullScreenPlacement(this);
    else
        applyDeskPlacement(this);
}

void BracketWindow::showButtonFacesWhole()
{
    QVector<QPushButton*> row;
    for (const auto& [button, place] : std::as_const(buttonPlaces_))
        row << button;
    showFacesWhole(row);
}

void BracketWindow::setRefereeFace()
{
    QString face = g_showReferees ? QStringLiteral("Spielgeräte anzeigen") : QStringLiteral("Referees anzeigen");
    mod_language::GetButtonText(face, g_showReferees ? QStringLiteral("cmd_locations") : QStringLiteral("cmd_referees"));
    butReferee_->setFont(buttonFont());
    setFace(butReferee_, face,
            style()->standardIcon(g_showReferees ? QStyle::SP_ComputerIcon : QStyle::SP_FileDialogInfoView));
    showButtonFacesWhole();
}

int BracketWindow::buttonLeft(int place) const
{
    return layout_.window.buttonsLeft + place * layout_.window.buttonStep;
}

QLabel* BracketWindow::note(int box) const { return sheetBoxes_.notes.value(box); }

QPushButton* BracketWindow::mainButton(const QString& name) const
{
    for (QPushButton* b : {butFreilose_, butPrint_, butReferee_, butRefresh_, butEnde_, butSwitch_})
        if (b && b->objectName() == name)
            return b;
    return nullptr;
}

std::optional<GameRef> BracketWindow::dialogGame() const
{
    if (!dialogOpen_)
        return std::nullopt;
    return model_.game;
}

// ---------------------------------------------------------------- refresh

bool BracketWindow::Refresh()
{
    // Everything the sheet shows is read first, in one reading, and shown
    // only when all of it came whole: a read that fails (another program
    // holds the file, say) leaves every box, name and list as it was, and
    // usable; the user has heard why, once.
    SheetView view;
    QVector<NextGameRow> next;
    QVector<FreeMachineRow> machines;
    QVector<RefereeRow> referees;
    std::function<void()> showParts;
    const bool whole = kdb::Db::reading([&] {
        view = readSheetView(sheet_, settings_, kind_);
        if (settings_.zeitmgm)
            next = nextGames(sheet_, settings_, kind_);
        if (settings_.usesMachines())
            machines = freeMachines(sheet_, settings_, kind_);
        if (settings_.referee)
            referees = refereeCandidates(sheet_, settings_, kind_);
        showParts = readParts();
    });
    if (!whole)
        return false;

    view_ = std::move(view);
    nextRows_ = std::move(next);
    machineRows_ = std::move(machines);
    refereeRows_ = std::move(referees);
    adjustView(view_);
    const QString now = Clock::timeText();
    QVector<bool> held(sheetBoxes_.boxes.size(), false);
    QVector<bool> shown(sheetBoxes_.boxes.size(), false);
    for (const GameBox& data : view_.boxes) {
        const int i = sheetBoxes_.byGame.value(data.game.spielid, -1);
        if (i < 0)
            continue;
        held[i] = true;
        sheetBoxes_.boxes[i]->apply(data, g_showReferees, settings_.zeitmgm, now);
        shown[i] = !data.hidden;
    }
    // Each box is shown or hidden once: a box hidden and shown again is
    // drawn anew whole, every box at every refresh.
    for (qsizetype i = 0; i < sheetBoxes_.boxes.size(); ++i)
        sheetBoxes_.boxes[i]->setVisible(shown[i]);
    showNotes(layout_, sheetBoxes_, held, view_.lastSpielid);
    fitSheetNames(sheetBoxes_.boxes, scale_);
    showSideLists();
    if (showParts)
        showParts();
    afterRefresh();
    keepListsAbove();
    // The lists shown may stand beside the heading now.
    placeHeadingNow();
    // Lists grown by the rows read may reach another part: the sheet takes
    // the area on which they stand clear.
    if (partsOverlap())
        fitToArea();
    if (dialog_->isVisible())
        dialog_->raise();
    // The sheet's lines are drawn anew where they stand: on the page, when
    // the window shows its parts on one, whose scroll bars stay as they are.
    surface()->update();
    return true;
}

void BracketWindow::showSideLists()
{
    grid3_->hide();
    if (settings_.zeitmgm)
        fillNextGames();
    else
        grid1_->move(grid1_->x(), uhr_->y() + uhr_->height());
    grid1_->hide();
    if (settings_.usesMachines())
        fillFreeMachines();
    grid2_->hide();
    if (settings_.referee)
        fillRefereeCandidates();
}

void BracketWindow::finishGrid(FlexGrid* g, int visibleRows, bool plainSelection)
{
    int width = 0;
    for (int c = 0; c < g->Cols(); ++c)
        width += g->ColWidth(c);
    Module1::FitGridRows(g, measure_, visibleRows, -1, -1, false, true);
    if (plainSelection)
        g->setSelectionColors(Qt::white, Qt::black);
    const int frame = 2 * g->frameWidth();
    if (g->Height() > state().GridVisibleHeight) {
        g->setHeight(state().GridVisibleHeight);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        width += 300;
    } else {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    g->resize(twipsToPx(width) + frame, g->height());
    g->show();
    // The list shows the font its rows were fitted to (after showing, when
    // its style sheet has been applied).
    const QFont f = scale_.font(QStringLiteral("MS Sans Serif"), 8.25);
    g->setGridFont(f);
    QFont bold = f;
    bold.setBold(true);
    g->horizontalHeader()->setFont(bold);
}

void BracketWindow::fillFreeMachines()
{
    beginList(this, grid1_, {0, scale_.twipsAcross(layout_.window.freeMachinesWidth), 0, 0, 0},
              {QStringLiteral("Index"), QStringLiteral("freie Spielgeräte"), QStringLiteral("frei")});
    for (const FreeMachineRow& m : std::as_const(machineRows_))
        grid1_->AddItem(QString::number(m.id) + QLatin1Char('\t') + m.name);
    finishGrid(grid1_, layout_.window.freeMachineRows, true);
}

void BracketWindow::fillNextGames()
{
    const QVector<NextGameRow>& rows = nextRows_;
    if (rows.isEmpty())
        return;
    beginList(this, grid3_, {0, scale_.twipsAcross(layout_.window.nextGamesWidth), 0, 0, 0},
              {QStringLiteral("Index"), QStringLiteral("nächste Spiele"), QStringLiteral("x")});
    for (const NextGameRow& r : rows)
        grid3_->AddItem(QString::number(r.id) + QLatin1Char('\t') + r.text);
    finishGrid(grid3_, layout_.window.nextGamesRows, true);
    grid1_->move(grid1_->x(), grid3_->y() + grid3_->height() + scale_.y(100));
}

void BracketWindow::fillRefereeCandidates()
{
    beginList(this, grid2_,
              {0, scale_.twipsAcross(1600), scale_.twipsAcross(1400), scale_.twipsAcross(1900), 0, 0, 0, 0, 0, 0},
              {QStringLiteral("Index"), QStringLiteral("Name"), QStringLiteral("verl. Spiel"),
               QStringLiteral("Referee bei")});
    grid2_->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    grid2_->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    for (const RefereeRow& r : std::as_const(refereeRows_)) {
        switch (r.kind) {
        case RefereeRow::Kind::Separator: grid2_->AddItem(QStringLiteral("\t")); break;
        case RefereeRow::Kind::Heading: grid2_->AddItem(QStringLiteral("0\t") + r.name + QLatin1Char('\t')); break;
        case RefereeRow::Kind::Candidate:
            grid2_->AddItem(QString::number(r.spielerid) + QLatin1Char('\t') + r.name + QLatin1Char('\t') + r.lost +
                            QLatin1Char('\t') + r.referee);
            // A name longer than its column shows by the name rule.
            grid2_->setCellName(grid2_->dataRows(), 1, r.person);
            break;
        }
    }
    // The candidates' names whole, as far as the sheet has room.
    FitColumnsToText(grid2_, {1}, scale_.twipsAcross(layout_.window.refereeNameWidth));
    finishGrid(grid2_, layout_.window.refereeRows, false);
}

void BracketWindow::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4, 0xF1, 0xE8));
    if (surface() == this)
        paintSheet(p);
    KWindow::paintEvent(e);
}

void BracketWindow::paintSheet(QPainter& p) { paintConnectors(p, layout_, sheetBoxes_, {}, scale_); }

void BracketWindow::mousePressEvent(QMouseEvent* e)
{
    BackgroundClicked();
    setFocus();
    KWindow::mousePressEvent(e);
}

void BracketWindow::BackgroundClicked()
{
    for (GameBoxWidget* b : sheetBoxes_.boxes)
        b->setNamesEnabled(true);
}

void BracketWindow::Tick()
{
    const QString now = Clock::timeText();
    uhr_->setText(now + QLatin1Char(' ') + clockWord_);
    for (GameBoxWidget* b : sheetBoxes_.boxes)
        b->tick(now);
}

// ---------------------------------------------------------------- mouse and popup

void BracketWindow::BoxPressed(int index, Qt::MouseButton button, std::optional<ulong> clickTime)
{
    GameBoxWidget* b = box(index);
    if (!b)
        return;
    if (button == Qt::LeftButton) {
        if (!b->bothNamesShown()) {
            setFocus();
            return;
        }
        state().lateEntry.CurrentGame = QString::number(b->game());
        if (b->data().locked)
            ShowLockPrompt(index);
        else
            OpenGame(b->game());
        // What follows this click within the double-click interval is its
        // second half, not a click on the dialog.
        dialog_->holdClicks(clickTime);
    } else if (button == Qt::RightButton) {
        ShowGamePopup(index);
    }
}

void BracketWindow::ShowGamePopup(int index)
{
    GameBoxWidget* b = box(index);
    if (!b)
        return;
    const QVector<PopupItem> items = popupItems(b->data(), settings_, kind_);
    if (items.isEmpty() || !b->bothNamesShown()) {
        // No menu for a game whose players are not both known.
        b->setNamesEnabled(false);
        setFocus();
        return;
    }
    QStringList captions;
    for (const PopupItem& it : items)
        captions << it.caption;
    // The menu opens at the right end of the first name, a little above it.
    const QPoint at = b->name(1)->mapToGlobal(QPoint(b->name(1)->width() - 5, -21));
    const int chosen = Prompt::popup(this, captions, at);
    if (chosen < 0 || chosen >= items.size())
        return;
    const qint32 game = b->game();
    state().lateEntry.CurrentGame = QString::number(game);
    const GameBox data = b->data();
    switch (items[chosen].action) {
    case GamePopupAction::StartGame:
        if (popupStartsDirectly(data))
            StartGame(game);
        else
            OpenGame(game);
        break;
    case GamePopupAction::ManageGame:
        if (data.locked)
            ShowLockPrompt(index);
        else
            OpenGame(game);
        break;
    case GamePopupAction::ChangePlayer1:
    case GamePopupAction::ChangePlayer2: {
        const int slot = items[chosen].action == GamePopupAction::ChangePlayer1 ? 1 : 2;
        const LateEntryRequest req = lateEntryRequest(data, sheet_, slot);
        auto& h = state().lateEntry;
        h.CurrentGame = QString::number(req.game.spielid);
        h.LateEntrySlot = QString::number(req.slot);
        h.LateEntryPlayerId = req.playerId;
        h.LateEntryPlayerName = req.playerName;
        // The late entry reads the sheet from the selection: hand it this one.
        state().desk.CurrentPokalanId = QString::number(sheet_.pokalanId);
        state().desk.CurrentRundenId = QString::number(sheet_.rundenId);
        state().desk.CurrentGruppe = QString::number(sheet_.gruppe);
        state().desk.DeskCaption = header_->text();
        state().ReturnForm = this;
        // The late entry opens in the main window; a sheet that fills the
        // screen and stays on top makes way for it (the late entry opens
        // the sheet again when it is done), and once the sheet has gone the
        // late entry is brought to the front with the keys.
        const QString late = QStringLiteral("frmSpielernachm_T");
        if (WindowRegistry::show(late) && layout_.window.fullScreen && handOver())
            WindowRegistry::show(late);
        break;
    }
    case GamePopupAction::MarkFeePaid1:
    case GamePopupAction::MarkFeePaid2: {
        const int slot = items[chosen].action == GamePopupAction::MarkFeePaid1 ? 1 : 2;
        const ActionResult r = markFeePaid(sheet_, b->playerId(slot));
        if (!r.ok && !r.message.isEmpty())
            Prompt::message(this, r.message);
        refreshRound();
        break;
    }
    case GamePopupAction::None: break;
    }
}

void BracketWindow::ShowLockPrompt(int index)
{
    GameBoxWidget* b = box(index);
    if (!b)
        return;
    const int answer = MessageBox::ShowWithCaptions(
        this, b->data().lockText, txt(QStringLiteral("txt_lock_header"), QStringLiteral("Spiel gesperrt")),
        txt(QStringLiteral("txt_lock_weiter"), QStringLiteral("trotzdem öffnen")),
        txt(QStringLiteral("txt_lock_cancel"), QStringLiteral("abbrechen")), QString(), PromptIcon::Question);
    if (answer == 1)
        OpenGame(b->game());
    else
        BackgroundClicked();
}

void BracketWindow::StartGame(qint32 spielid) { startAndRefresh(spielid); }

bool BracketWindow::confirmNewStart(qint32 spielid, const QString& ende)
{
    return Prompt::question(this, engineText(QStringLiteral("msgbox_ko_beendet")).arg(spielid).arg(ende));
}

void BracketWindow::startAndRefresh(qint32 spielid)
{
    StartResult r = startGame({sheet_, spielid});
    if (r.ended && confirmNewStart(spielid, r.ende))
        r = startGame({sheet_, spielid}, true);
    if (!r.ok && !r.ended && !r.message.isEmpty())
        Prompt::message(this, r.message);
    refreshRound();
    // The open dialog of that game shows the new start, unless it holds
    // entries of the user (its save then says the game changed meanwhile).
    if (r.ok && dialogOpen_ && model_.game.spielid == spielid && !dialogHoldsInput())
        OpenGame(spielid);
}

void BracketWindow::SweepByes()
{
    const SweepResult r = sweepByes(sheet_, settings_, kind_);
    if (!r.ok && !r.message.isEmpty())
        Prompt::message(this, r.message);
    refreshRound();
}

void BracketWindow::ToggleReferees()
{
    // The boxes show the other detail from a refresh; where it cannot read
    // the sheet, the boxes and the button stay as they were.
    g_showReferees = !g_showReferees;
    if (!Refresh()) {
        g_showReferees = !g_showReferees;
        return;
    }
    setRefereeFace();
}

void BracketWindow::OpenPrintVersion()
{
    if (!WindowRegistry::isOpen(printWindow_))
        BracketPrintVersion::setNextSource(sheet_);
    WindowRegistry::show(printWindow_, {}, this);
}

void BracketWindow::setMainButtonsEnabled(bool on)
{
    for (QPushButton* b : {butReferee_, butFreilose_, butPrint_, butEnde_, butRefresh_, butSwitch_})
        if (b)
            b->setEnabled(on);
}

void BracketWindow::SwitchSheet()
{
    if (switch_.window.isEmpty() || dialogOpen_ || !WindowRegistry::hasFactory(switch_.window))
        return;
    // The sibling opens on the same round as this window, whatever the desk
    // has selected since; the caption stays the desk's.
    auto& d = state().desk;
    const DeskSelection selected = d;
    d.CurrentPokalanId = QString::number(sheet_.pokalanId);
    d.CurrentRundenId = QString::number(sheet_.rundenId);
    d.CurrentGruppe = QString::number(switch_.gruppe);
    // The other sheet reads first; then this one goes and the other comes in
    // its place: a window manager that keeps the keys with a full-screen
    // window while it is there would leave the new one behind it, and with
    // it behind the main window once this one has gone. Where the other
    // cannot be read, this one stays as it is.
    if (!WindowRegistry::replace(this, switch_.window))
        state().desk = selected;
}

// ---------------------------------------------------------------- game dialog

bool BracketWindow::dialogHoldsInput() const
{
    if (!dialogOpen_)
        return false;
    const GameEntry now = currentEntry();
    const GameEntry opened = entryOf(model_);
    return resultValueOf(now.result1) != resultValueOf(opened.result1)
           || resultValueOf(now.result2) != resultValueOf(opened.result2) || now.beginn != opened.beginn
           || now.ende != opened.ende || now.machineIndex != opened.machineIndex
           || (!model_.referees.isEmpty() && now.refereeIndex != opened.refereeIndex)
           || now.nocharge != opened.nocharge;
}

bool BracketWindow::confirmDiscardDialog()
{
    if (!dialogHoldsInput())
        return true;
    return Prompt::question(this,
                            engineText(QStringLiteral("msgbox_ko_eingabeverwerfen")).arg(model_.game.spielid));
}

bool BracketWindow::mayClose() { return confirmDiscardDialog(); }

void BracketWindow::placeDialogBeside(qint32 spielid)
{
    // As high as the sheet shows of itself; where the dialog then finds no
    // place on the sheet (and would stand past its edge, away from the
    // bracket), as high as lets it stand on the sheet, its rows closed up.
    const int room = dialogRoom();
    const auto onSheet = [&] {
        const QRect d = dialog_->geometry();
        const DialogCompanion companion = dialogCompanion();
        return QRect(QPoint(), sheetArea_).contains(d) && companionLeft_ >= 0 &&
               companionLeft_ + companion.width <= sheetArea_.width();
    };
    placeDialogAt(spielid, room);
    const int least = dialog_->leastHeight();
    if (onSheet() || dialog_->height() <= least)
        return;
    placeDialogAt(spielid, least);
    if (!onSheet()) {
        placeDialogAt(spielid, room);
        return;
    }
    int fits = least, past = std::min(room, twipsToPx(dialog_->designedHeight()));
    while (past - fits > twipsToPx(120)) {
        const int mid = (fits + past) / 2;
        placeDialogAt(spielid, mid);
        (onSheet() ? fits : past) = mid;
    }
    placeDialogAt(spielid, fits);
}

void BracketWindow::placeDialogAt(qint32 spielid, int dialogHeight)
{
    // The lists a placement before moved aside go back first.
    for (const auto& [list, place] : std::as_const(movedLists_))
        list->move(place);
    movedLists_.clear();
    // Beside the clicked box, never over it, so that the second click of a
    // double click lands on the box again and not on a control of the
    // dialog (or of the referee frame beside it). Right of the box where the
    // dialog with its companion fits, else left of it; where they fit on
    // neither side, the dialog takes the side with more room and the
    // companion the other side of the box, unless only the other way round
    // both fit.
    GameBoxWidget* b = boxForGame(spielid);
    if (!b || b->isHidden())
        return;
    dialog_->fitHeight(dialogHeight);
    const QRect at(b->mapTo(surface(), QPoint(0, 0)), b->size());
    const int width = sheetArea_.width(), height = sheetArea_.height();
    const QSize size = dialog_->size();
    const DialogCompanion companion = dialogCompanion();
    const int gap = std::max(1, twipsToPx(10));
    const int rightOfBox = at.right() + 1 + gap;
    const int roomRight = width - rightOfBox;
    const int roomLeft = at.left() - gap;
    const int unit = size.width() + companion.width;
    int left = 0;
    const auto asUnit = [&](int unitLeft) {
        left = unitLeft + (companion.left ? companion.width : 0);
        companionLeft_ = companion.left ? unitLeft : left + size.width();
    };
    if (roomRight >= unit)
        asUnit(rightOfBox);
    else if (roomLeft >= unit)
        asUnit(roomLeft - unit);
    else if (companion.width == 0)
        asUnit(roomLeft > roomRight ? roomLeft - unit : rightOfBox);
    else {
        bool dialogRight = roomRight >= roomLeft;
        const auto fits = [&](bool right) {
            return (right ? roomRight : roomLeft) >= size.width()
                   && (right ? roomLeft : roomRight) >= companion.width;
        };
        if (!fits(dialogRight) && fits(!dialogRight))
            dialogRight = !dialogRight;
        if (dialogRight) {
            left = rightOfBox;
            companionLeft_ = roomLeft - companion.width;
        } else {
            left = roomLeft - size.width();
            companionLeft_ = rightOfBox;
        }
    }
    left = std::clamp(left, 0, std::max(0, width - size.width()));
    companionLeft_ = std::clamp(companionLeft_, 0, std::max(0, width - companion.width));
    // Half its height above the box, kept inside the window and below the
    // window's heading.
    const int margin = twipsToPx(100);
    const int highest = std::max(margin, header_->isVisible() ? header_->geometry().bottom() + 1 : 0);
    int top = at.top() - size.height() / 2;
    top = std::min(top, height - size.height() - margin);
    top = std::max(top, std::min(highest, std::max(0, height - size.height())));
    keepListsUsable(at, left, top, companion.width);
    dialog_->move(left, top);
}

void BracketWindow::keepListsUsable(const QRect& box, int& left, int& top, int companionWidth)
{
    // The free machines, the next games and the referee candidates (and the
    // window's parts beside them) stay usable while the dialog is open: where
    // the dialog (with its companion) would cover one of them, it moves to
    // the nearest place that covers none of them nor its game, inside the
    // sheet and below the heading. Where there is no such place, the lists
    // it covers move out of its way until it closes, to the nearest place
    // where they lie over no other part of the sheet either: past the
    // bracket where it has none, and the sheet scrolls to show them.
    QVector<QWidget*> lists;
    for (QWidget* g : QVector<QWidget*>{grid1_, grid2_, grid3_} + panelsBesideLists())
        if (g->parentWidget() == surface() && !g->isHidden())
            lists << g;
    QVector<QRect> clear{box};
    for (const QWidget* g : lists)
        clear << g->geometry();
    // Nor does it cover a main button.
    for (QPushButton* b : {butFreilose_, butPrint_, butReferee_, butRefresh_, butEnde_, butSwitch_})
        if (b && !b->isHidden())
            clear << b->geometry();
    const QSize size = dialog_->size();
    // The companion stands beside the dialog, never over it.
    int companionShift = companionLeft_ - left;
    if (companionWidth > 0 && companionShift < size.width() && companionShift + companionWidth > 0)
        companionShift = dialogCompanion().left ? -companionWidth : size.width();
    companionLeft_ = left + companionShift;
    QVector<QRect> unit{QRect(QPoint(), size)};
    if (companionWidth > 0)
        unit << QRect(companionShift, 0, companionWidth, size.height());
    const int margin = twipsToPx(100);
    const int highest = std::max(margin, header_->isVisible() ? header_->geometry().bottom() + 1 : 0);
    const QRect area(0, highest, sheetArea_.width(), sheetArea_.height() - highest);
    if (const std::optional<QPoint> at = nearestClearPlace(unit, QPoint(left, top), area, clear)) {
        left = at->x();
        top = at->y();
        companionLeft_ = left + companionShift;
        return;
    }
    // Clear of its game and the buttons at least, the lists making way;
    // else past the sheet's edge, where the sheet scrolls to it.
    QVector<QRect> atLeast = clear;
    atLeast.remove(1, lists.size());
    const QRect beyond(area.topLeft(), area.size() + size + QSize(companionWidth + margin, margin));
    std::optional<QPoint> at = nearestClearPlace(unit, QPoint(left, top), area, atLeast);
    if (!at)
        at = nearestClearPlace(unit, QPoint(left, top), beyond, clear, std::max(1, twipsToPx(120)));
    if (at) {
        left = at->x();
        top = at->y();
        companionLeft_ = left + companionShift;
    }
    for (QWidget* g : lists) {
        bool covered = false;
        for (const QRect& r : unit)
            covered = covered || r.translated(left, top).intersects(g->geometry());
        if (!covered)
            continue;
        QVector<QRect> others = partRects({g});
        for (const QRect& r : unit)
            others << r.translated(left, top);
        const QRect past(area.topLeft(), area.size() + g->size() + QSize(margin, margin));
        const std::optional<QPoint> to = nearestClearPlace({QRect(QPoint(), g->size())}, g->pos(), past, others,
                                                           std::max(1, twipsToPx(120)));
        if (!to)
            continue;
        movedLists_.append({g, g->pos()});
        g->move(*to);
        g->raise();
    }
}

void BracketWindow::OpenGame(qint32 spielid)
{
    dialog_->holdClicks(std::nullopt);  // opened without a click, nothing is held
    if (dialogOpen_ && dialogHoldsInput()) {
        // A second click on the game being entered keeps what was typed;
        // another game replaces it only when the user agrees.
        if (model_.game.spielid == spielid) {
            dialog_->raise();
            return;
        }
        if (!confirmDiscardDialog())
            return;
    }
    setMainButtonsEnabled(false);
    const DialogOpen opened = openGameDialog({sheet_, spielid}, settings_, digits_, state().PrintGameSlip);
    if (!opened.ok) {
        if (!opened.message.isEmpty())
            Prompt::message(this, opened.message);
        BackgroundClicked();
        setMainButtonsEnabled(!dialogOpen_);
        return;
    }
    model_ = opened.model;
    dialogOpen_ = true;
    GameDialog* d = dialog_;
    d->clearErrors();
    d->setTitle(model_.caption);
    d->setPlayers(model_.name1, model_.player1, model_.name2, model_.player2);
    d->setResultText(1, model_.result1Text);
    d->setResultText(2, model_.result2Text);
    d->beginn()->setText(model_.beginn);
    d->ende()->setText(model_.ende);
    d->nocharge()->setChecked(model_.nocharge);
    d->slip()->setChecked(model_.printSlip);
    d->clearMachines();
    for (const ChoiceEntry& m : model_.machines)
        d->addMachine(m.text, m.id);
    d->machines()->setCurrentIndex(0);
    d->clearReferees();
    for (const ChoiceEntry& r : model_.referees)
        d->addReferee(r.text, r.id);
    d->referees()->setCurrentIndex(d->referees()->count() > 0 ? 0 : -1);
    d->colourLeader();
    placeDialogBeside(spielid);
    d->show();
    d->raise();
    d->result(1)->setFocus();
    d->result(1)->selectAll();  // also when it had the focus already: typing replaces the entry
    dialogOpened();
    // On a sheet that scrolls, the dialog comes into view once the page has
    // taken its new place (and the field with the keys has come into view).
    QMetaObject::invokeMethod(this, [this] { showDialogInView(); }, Qt::QueuedConnection);
}

GameEntry BracketWindow::currentEntry() const
{
    GameEntry e;
    e.result1 = dialog_->resultText(1);
    e.result2 = dialog_->resultText(2);
    e.beginn = dialog_->beginn()->displayText();
    e.ende = dialog_->ende()->displayText();
    e.machineIndex = std::max(0, dialog_->machines()->currentIndex());
    e.refereeIndex = model_.referees.isEmpty() ? 0 : std::max(0, dialog_->referees()->currentIndex());
    e.nocharge = dialog_->nocharge()->isChecked();
    e.printSlip = dialog_->slip()->isChecked();
    return e;
}

void BracketWindow::markField(EntryField f)
{
    switch (f) {
    case EntryField::Result1: dialog_->markError(dialog_->result(1)); break;
    case EntryField::Result2: dialog_->markError(dialog_->result(2)); break;
    case EntryField::Beginn: dialog_->markError(dialog_->beginn()); break;
    case EntryField::Ende: dialog_->markError(dialog_->ende()); break;
    case EntryField::None: break;
    }
}

void BracketWindow::SaveGame()
{
    if (!dialogOpen_)
        return;
    const GameEntry entry = currentEntry();
    SaveResult r = validateEntry(entry);
    if (r.ok) {
        // A knock-out game needs a winner: a drawn result (not 0:0, which
        // takes a result back) is saved only when the user says so.
        const int r1 = resultValueOf(entry.result1), r2 = resultValueOf(entry.result2);
        if (r1 == r2 && r1 != 0
            && !Prompt::question(this, engineText(QStringLiteral("msgbox_ko_unentschieden")).arg(r1).arg(r2))) {
            dialog_->result(1)->setFocus();
            dialog_->result(1)->selectAll();
            return;
        }
        r = saveGame(model_, entry, settings_, kind_);
    }
    if (!r.ok) {
        if (!r.message.isEmpty())
            Prompt::message(this, r.message);
        markField(r.field);
        return;
    }
    state().PrintGameSlip = entry.printSlip;
    closeDialog();
    refreshRound();
    dialogClosed(true);
}

void BracketWindow::CancelGame()
{
    if (!dialogOpen_)
        return;
    const qint32 game = model_.game.spielid;
    closeDialog();
    if (GameBoxWidget* b = boxForGame(game))
        b->setNamesEnabled(true);
    dialogClosed(false);
}

void BracketWindow::closeDialog()
{
    dialogOpen_ = false;
    // The lists that made way for the dialog go back to their places.
    for (const auto& [list, place] : std::as_const(movedLists_))
        list->move(place);
    movedLists_.clear();
    // A candidate picked for the game closed no longer stands marked.
    grid2_->clearSelectionRows();
    setMainButtonsEnabled(true);
    // The keys go back to the sheet, not to the next control after the
    // dialog's (a side list, which would pull the page aside).
    const bool hadKeys = dialog_->isAncestorOf(QApplication::focusWidget());
    dialog_->hide();
    if (hadKeys)
        setFocus(Qt::OtherFocusReason);
}

bool BracketWindow::dialogKeys(int code)
{
    if (!dialogOpen_)
        return false;
    if (code == 13) {
        SaveGame();
        return true;
    }
    if (code == 27) {
        CancelGame();
        return true;
    }
    return false;
}

void BracketWindow::RefereeDoubleClicked(int row)
{
    if (!dialogOpen_ || row < 1 || row > grid2_->dataRows())
        return;
    bool isNumber = false;
    const qint32 id = grid2_->TextMatrix(row, 0).trimmed().toInt(&isNumber);
    if (!isNumber)
        return;  // a separator row
    if (const std::optional<int> entry = refereeEntryFor(model_, id))
        dialog_->referees()->setCurrentIndex(*entry);
}

void BracketWindow::NextGameDoubleClicked(int row)
{
    if (row < 1 || row > nextRows_.size())
        return;
    const NextGameRow& r = nextRows_[row - 1];
    if (r.rundenId != sheet_.rundenId || r.gruppe != sheet_.gruppe)
        return;  // a game of another sheet: that sheet's window opens it
    const int index = sheetBoxes_.byGame.value(r.spielid, -1);
    if (index >= 0)
        BoxPressed(index, Qt::LeftButton);
}

void BracketWindow::StartFromDialog(bool atRoundStart)
{
    if (!dialogOpen_)
        return;
    // A game that has ended keeps its times unless the user says otherwise.
    const QString ende = dialog_->ende()->displayText();
    if (!ende.contains(QLatin1Char('_')) && ende != QLatin1String("00:00:00")
        && !confirmNewStart(model_.game.spielid, ende))
        return;
    dialog_->beginn()->setText(atRoundStart ? settings_.timebeginn : Clock::timeText());
    const GameEntry entry = currentEntry();
    if (entry.printSlip)
        printSlip(entry);
}

void BracketWindow::printSlip(const GameEntry& entry)
{
    const GameSlip slip = gameSlip(model_, entry, settings_, kind_);
    // "<round> / Spiel <game>", with the sheet's name before the game where
    // the file name has to tell the sheets apart.
    QString named = slip.header;
    if (kind_.slip.fileNameShowsSheet)
        named.insert(named.lastIndexOf(QStringLiteral(" / ")),
                     QStringLiteral(" / ") + sheetPrintName(kind_.window, sheet_.gruppe));
    PrintJob job;
    job.documentName = printoutName(
        {QStringLiteral("Spielzettel"), roundPrintParts(sheet_.pokalanId, sheet_.rundenId).value(0), named});
    printJob(this, job, [&slip](QPainter& p, QPrinter& printer) {
        const QSize area = enterPrintableArea(p, printer);
        const double perTwip = printer.resolution() / 1440.0;
        const int x = int(500 * perTwip);
        QFont f = fonts::font(QStringLiteral("MS Sans Serif"), 12, true);
        f.setPointSizeF(12);
        p.setFont(f);
        const int line = p.fontMetrics().lineSpacing();
        int y = line;  // the empty first line
        // Each line whole on the slip: a long one gets smaller, never runs off.
        auto print = [&](const QString& text) {
            y += line;
            drawTitle(p, QRectF(x, y - p.fontMetrics().ascent(), area.width() - 2 * x, line), text, p.font());
        };
        print(slip.header);
        y += line;
        print(slip.machine);
        y += line;
        print(slip.players);
        if (!slip.referee.isEmpty()) {
            y += line;
            print(slip.referee);
        }
        if (!slip.bestOf.isEmpty()) {
            f.setBold(false);
            p.setFont(f);
            print(slip.bestOf);
        }
        return true;
    });
}

}  // namespace kordavin::knockout

#include "moc_bracket_window.cpp"
