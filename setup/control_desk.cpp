#include "control_desk.h"

#include "foundation/cell_tips.h"
#include "foundation/chooser.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kordavin {

namespace {

constexpr int kDeskWidthTwips = 3500;
constexpr int kDeskHeightReserveTwips = 1610;
constexpr int kGapTwips = 100;
constexpr int kTreeTopTwips = 700;

QPointer<ControlDesk>& currentDesk()
{
    static QPointer<ControlDesk> d;
    return d;
}

// Every desk that is open (the Control Desk and the rankings desk).
QList<QPointer<ControlDesk>>& openDesks()
{
    static QList<QPointer<ControlDesk>> desks;
    desks.removeAll(nullptr);
    return desks;
}

// The area child windows live in: the MDI area of the main window, or the
// screen when there is no main window.
QRect windowArea()
{
    if (WindowHost* host = WindowRegistry::host()) {
        if (QWidget* f = host->frameWidget()) {
            QMdiArea* mdi = qobject_cast<QMdiArea*>(f);
            if (!mdi)
                mdi = f->findChild<QMdiArea*>();
            if (mdi)
                return QRect(QPoint(0, 0), mdi->viewport()->size());
            return QRect(QPoint(0, 0), f->size());
        }
    }
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

int screenHeightPx()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry().height();
    return 768;
}

QWidget* outerOf(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sub;
    return w;
}

// Gives the MDI frame of a window, where it has one, the border it was
// designed with.
void setFrameFlags(QWidget* w, Qt::WindowFlags flags)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub)
        return;
    const bool shown = sub->isVisible();
    sub->setWindowFlags(flags);
    if (shown)
        sub->show();
}

// Applies a placement now and again when the window is first shown (then it
// sits in its MDI frame, which is what has to move).
class PlaceOnShow : public QObject {
public:
    PlaceOnShow(QWidget* w, std::function<void(QWidget*)> place) : QObject(w), place_(std::move(place))
    {
        place_(w);
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(o);
            w->removeEventFilter(this);
            place_(w);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(QWidget*)> place_;
};

// A window that fills the screen and leaves the full-screen state (by the
// window manager's key, or the state taken away) takes the work area: it is
// maximised, so that every window manager gives it the desktop's free area
// with its frame, beside the panels, where it lays itself out. Some window
// managers would leave it at the size of the screen, under the task bar.
class WorkAreaWhenNotFullScreen : public QObject {
public:
    explicit WorkAreaWhenNotFullScreen(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange) {
            auto* w = static_cast<QWidget*>(o);
            const Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(e)->oldState();
            if ((was & Qt::WindowFullScreen) && left(w)) {
                // Once Qt has taken the new state in.
                QTimer::singleShot(0, w, [w] {
                    if (left(w))
                        w->setWindowState(w->windowState() | Qt::WindowMaximized);
                });
            }
        }
        return false;
    }

private:
    static bool left(const QWidget* w)
    {
        return w->isVisible() && !(w->windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized | Qt::WindowMaximized));
    }
};

// The six node pictures: tournament, round, step; and the same when selected.
QIcon nodeIcon(int picture, int selectedPicture)
{
    auto draw = [](int which) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = which > 3;
        const int base = selected ? which - 3 : which;
        const QColor fill = base == 1 ? QColor(0x1f, 0x4e, 0x9a) : base == 2 ? QColor(0x2e, 0x8b, 0x3c)
                                                                           : QColor(0x80, 0x80, 0x80);
        p.setPen(QPen(selected ? QColor(0xd0, 0x00, 0x00) : fill.darker(140), 1.2));
        p.setBrush(selected ? QColor(0xff, 0xd7, 0x00) : fill);
        if (base == 1) {
            p.drawEllipse(QRectF(2, 2, 12, 12));
        } else if (base == 2) {
            p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        } else {
            QPainterPath path;
            path.moveTo(4, 3);
            path.lineTo(13, 8);
            path.lineTo(4, 13);
            path.closeSubpath();
            p.drawPath(path);
        }
        return pm;
    };
    QIcon icon;
    if (picture > 0)
        icon.addPixmap(draw(picture), QIcon::Normal);
    if (selectedPicture > 0)
        icon.addPixmap(draw(selectedPicture), QIcon::Selected);
    else if (picture > 0)
        icon.addPixmap(draw(picture), QIcon::Selected);
    return icon;
}

}  // namespace

// ---------------------------------------------------------------- sizes and places

QSize deskSizeTwips()
{
    if (ControlDesk* d = ControlDesk::instance()) {
        const QWidget* o = outerOf(d);
        return QSize(pxToTwips(o->width()), pxToTwips(o->height()));
    }
    int h = pxToTwips(screenHeightPx()) - kDeskHeightReserveTwips;
    if (WindowRegistry::host())
        h = qMin(h, pxToTwips(windowArea().height()));
    return QSize(kDeskWidthTwips, qMax(h, 1500));
}

QRect deskPlacementRect()
{
    const QRect area = windowArea();
    const QSize desk = deskSizeTwips();
    // Beside the desks: a step window covers none of them.
    int left = twipsToPx(desk.width());
    for (ControlDesk* d : openDesks())
        if (d->isVisible())
            left = qMax(left, outerOf(d)->geometry().right() + 1);
    const int width = qMax(area.width() - left - twipsToPx(kGapTwips), 200);
    // As high as the desk, never higher than the area.
    const int height = qMin(twipsToPx(desk.height()), qMax(area.height(), twipsToPx(1500)));
    return QRect(area.left() + left, area.top(), width, height);
}

void applyDeskPlacement(QWidget* w, bool frameless)
{
    if (!w)
        return;
    if (frameless)
        w->setWindowFlag(Qt::FramelessWindowHint, true);
    new PlaceOnShow(w, [frameless](QWidget* x) {
        if (frameless)
            setFrameFlags(x, Qt::SubWindow | Qt::FramelessWindowHint);
        outerOf(x)->setGeometry(deskPlacementRect());
    });
}

void applyFullScreenPlacement(QWidget* w)
{
    if (!w)
        return;
    // A window of its own above the main window, filling the screen; it
    // lays itself out on the area the window manager then gives it.
    w->setProperty("kordavinTopLevel", true);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    new WorkAreaWhenNotFullScreen(w);
    new PlaceOnShow(w, [](QWidget* x) {
        ScreenSeam::fill(x);
        x->raise();
        x->activateWindow();
    });
}

// ---------------------------------------------------------------- step windows

QString standInName(const QString& name) { return standInWindowName(name); }

QWidget* findStepWindow(const QString& name)
{
    if (QWidget* w = WindowRegistry::find(name))
        return w;
    return WindowRegistry::find(standInName(name));
}

QWidget* openStepWindow(const QString& name) { return replaceStepWindow(nullptr, name); }

QWidget* replaceStepWindow(QWidget* leaving, const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const QString key = WindowRegistry::hasFactory(name) ? name : standInName(name);
    QWidget* w = WindowRegistry::replace(leaving, key);
    if (w) {
        outerOf(w)->raise();
        w->activateWindow();
        w->setFocus();
    }
    return w;
}

bool closeStepWindow(const QString& name)
{
    if (name.isEmpty())
        return true;
    return WindowRegistry::close(name) && WindowRegistry::close(standInName(name));
}

StepStandIn::StepStandIn(const QString& name, QWidget* parent, bool showDeskCaption, const QString& caption)
    : KWindow(name, parent)
{
    setWindowTitle(caption.isEmpty() ? desk::windowCaption(name) : caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xE8));
    setPalette(pal);

    auto* header = new QLabel(showDeskCaption ? state().desk.DeskCaption : QString(), this);
    header->setObjectName(QStringLiteral("header"));
    QFont f(QStringLiteral("Palatino Linotype"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    f.setItalic(true);
    header->setFont(f);
    header->setStyleSheet(QStringLiteral("color: #404040;"));
    header->setWordWrap(true);
    header->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* note = new QLabel(name, this);
    note->setObjectName(QStringLiteral("standin"));
    note->setStyleSheet(QStringLiteral("color: #808080;"));
    note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(twipsToPx(720), twipsToPx(360), twipsToPx(720), twipsToPx(360));
    lay->addWidget(header);
    lay->addWidget(note);
    lay->addStretch(1);

    switch (desk::stepPlacement(name)) {
    case desk::StepPlacement::BesideDesk:
        applyDeskPlacement(this);
        break;
    case desk::StepPlacement::FullScreen:
        applyFullScreenPlacement(this);
        break;
    case desk::StepPlacement::Designed:
        new PlaceOnShow(this, [](QWidget* x) {
            const QRect area = windowArea();
            outerOf(x)->setGeometry(QRect(area.left() + twipsToPx(kDeskWidthTwips + 300), area.top() + twipsToPx(300),
                                          twipsToPx(9600), twipsToPx(6600)));
        });
        break;
    }
}

// ---------------------------------------------------------------- the desk

ControlDesk::ControlDesk(QWidget* parent) : ControlDesk(kControlDeskName, QStringLiteral("Control Desk"), parent)
{
    BuildTree();
}

ControlDesk::ControlDesk(const QString& name, const QString& title, QWidget* parent) : KWindow(name, parent)
{
    openDesks().append(this);
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setGeometry(twipsRect(240, 120, 495, 495));
    picture_->setToolTip(QStringLiteral("Refresh Menu"));
    picture_->setCursor(Qt::PointingHandCursor);
    {
        QPixmap pm(picture_->size());
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x9a), 3));
        const QRectF r(6, 6, pm.width() - 12, pm.height() - 12);
        p.drawArc(r, 60 * 16, 280 * 16);
        p.setBrush(QColor(0x1f, 0x4e, 0x9a));
        const QPointF tip(r.center().x() + r.width() / 2 * 0.5, r.top() - 1);
        QPolygonF arrow;
        arrow << tip + QPointF(-4, -4) << tip + QPointF(5, 1) << tip + QPointF(-3, 6);
        p.drawPolygon(arrow);
        picture_->setPixmap(pm);
    }
    picture_->installEventFilter(this);

    title_ = new QLineEdit(title, this);
    title_->setObjectName(QStringLiteral("Text1"));
    title_->setGeometry(twipsRect(720, 240, 2200, 285));
    title_->setReadOnly(true);
    title_->setFrame(false);
    title_->setAlignment(Qt::AlignCenter);
    title_->setToolTip(QStringLiteral("Refresh Menu"));
    QFont tf(QStringLiteral("MS Sans Serif"));
    tf.setPointSizeF(9.75);
    tf.setBold(true);
    title_->setFont(tf);
    title_->setStyleSheet(QStringLiteral("color: #FF0000; background: transparent;"));
    title_->setCursor(Qt::PointingHandCursor);
    title_->installEventFilter(this);

    tree_widget_ = new QTreeWidget(this);
    // A node whose text the desk's width cuts short shows it whole as its tooltip.
    keepCellTips(tree_widget_);
    tree_widget_->setObjectName(QStringLiteral("OrgTree"));
    tree_widget_->setHeaderHidden(true);
    tree_widget_->setColumnCount(1);
    tree_widget_->setRootIsDecorated(true);
    tree_widget_->setIndentation(16);
    tree_widget_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_widget_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_widget_->setFrameShape(QFrame::NoFrame);
    tree_widget_->viewport()->installEventFilter(this);
    // What the user opens or closes is kept for the desk's rebuilds.
    const auto remember = [this](QTreeWidgetItem* it, bool expanded) {
        if (!settingBranches_)
            userBranches_.insert(tree_.nodes.value(it->data(0, Qt::UserRole).toInt()).key, expanded);
    };
    connect(tree_widget_, &QTreeWidget::itemExpanded, this, [remember](QTreeWidgetItem* it) { remember(it, true); });
    connect(tree_widget_, &QTreeWidget::itemCollapsed, this, [remember](QTreeWidgetItem* it) { remember(it, false); });

}

ControlDesk::~ControlDesk()
{
    if (currentDesk() == this)
        currentDesk() = nullptr;
    openDesks().removeAll(this);
}

ControlDesk* ControlDesk::instance() { return currentDesk().data(); }

desk::DeskTree ControlDesk::loadTree()
{
    // A desk whose reads failed shows no step at all rather than the steps
    // of a state that was read in part.
    return desk::buildDeskTree(desk::loadDeskInput().value_or(QVector<desk::DeskTournamentInput>()));
}

QString ControlDesk::nodeCaption(const desk::DeskNode& n) const { return desk::deskCaption(n); }

void ControlDesk::refreshDesk() { DeskRebuild(); }

void ControlDesk::placeDesk()
{
    // Width 3500 twips, screen height - 1610, no higher than the window
    // area, at its top left.
    const QRect area = windowArea();
    int h = pxToTwips(screenHeightPx()) - kDeskHeightReserveTwips;
    if (WindowRegistry::host())
        h = qMin(h, pxToTwips(area.height()));
    // At the left edge, or beside the other desk where that one stands.
    QRect place(area.left(), area.top(), twipsToPx(kDeskWidthTwips), twipsToPx(qMax(h, 1500)));
    QVector<QRect> others;
    for (ControlDesk* d : openDesks())
        if (d != this && d->isVisible())
            others << outerOf(d)->geometry();
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& o : others)
            if (o.intersects(place)) {
                place.moveLeft(o.right() + 1);
                moved = true;
            }
    }
    outerOf(this)->setGeometry(place);
}

void ControlDesk::BuildTree()
{
    new PlaceOnShow(this, [this](QWidget* x) {
        placeDesk();
        // A fixed frame with a close button only.
        setFrameFlags(x, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint);
    });

    tree_ = loadTree();

    const QScopedValueRollback<bool> building(settingBranches_, true);
    tree_widget_->clear();
    QVector<QTreeWidgetItem*> items(tree_.nodes.size(), nullptr);
    QHash<quint64, QIcon> icons;
    for (int i = 0; i < tree_.nodes.size(); ++i) {
        const desk::DeskNode& n = tree_.nodes[i];
        QTreeWidgetItem* it = n.parent < 0 ? new QTreeWidgetItem(tree_widget_) : new QTreeWidgetItem(items[n.parent]);
        it->setText(0, n.text);
        it->setData(0, Qt::UserRole, i);
        const quint64 iconKey = (quint64(n.picture) << 8) | quint64(n.selectedPicture);
        if (!icons.contains(iconKey))
            icons.insert(iconKey, nodeIcon(n.picture, n.selectedPicture));
        it->setIcon(0, icons.value(iconKey));
        items[i] = it;
    }
    for (int i = 0; i < tree_.nodes.size(); ++i) {
        if (!tree_.nodes[i].ensureVisible)
            continue;
        for (QTreeWidgetItem* p = items[i]->parent(); p; p = p->parent())
            p->setExpanded(true);
    }
}

QTreeWidgetItem* ControlDesk::item(const QString& key) const
{
    const int i = tree_.find(key);
    if (i < 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree_widget_); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == i)
            return *it;
    }
    return nullptr;
}

void ControlDesk::DispatchNodeClick(Qt::MouseButton button, const QPoint& pos)
{
    dispatch(tree_widget_->itemAt(pos), button);
}

void ControlDesk::clickNode(const QString& key, Qt::MouseButton button) { dispatch(item(key), button); }

void ControlDesk::dispatch(QTreeWidgetItem* hit, Qt::MouseButton button)
{
    // What the tree showed, for a step window that cannot be read.
    const ChooserShown shown(tree_widget_);
    // The node under the mouse becomes the selected node (none: no node).
    tree_widget_->clearSelection();
    tree_widget_->setCurrentItem(hit);
    if (hit)
        hit->setSelected(true);
    if (button != Qt::LeftButton || !hit)
        return;
    const desk::DeskNode& n = tree_.nodes[hit->data(0, Qt::UserRole).toInt()];
    if (n.kind != desk::NodeKind::Action) {
        tree_widget_->clearSelection();
        tree_widget_->setCurrentItem(nullptr);
        return;
    }
    // The step window shown goes first: one that holds typed input may stay,
    // and then nothing changes.
    if (!WindowRegistry::mayClose(findStepWindow(tree_.formTable[0]))) {
        tree_widget_->clearSelection();
        tree_widget_->setCurrentItem(nullptr);
        return;
    }
    DeskSelection& sel = state().desk;
    const DeskSelection selected = sel;
    sel.CurrentPokalanId = QString::number(n.Pokalanid);
    sel.CurrentRundenId = QString::number(n.Rundenid);
    sel.CurrentGruppe = QString::number(n.Gruppe);
    sel.DeskSlot = QString::number(n.slot);
    sel.DeskCaption = nodeCaption(n);
    const QString text = n.text;
    if (!FlowFormSwap(n.slot)) {
        // The step window shown stays, and with it what the desk had
        // selected for it: the node and the selection of the tree.
        state().desk = selected;
        shown.showAgain();
        return;
    }
    // The window is named after the node, in the language of the desk.
    if (QWidget* w = findStepWindow(tree_.formTable[0]))
        w->setWindowTitle(text);
}

bool ControlDesk::FlowFormSwap(int slot)
{
    if (slot <= 0 || slot >= tree_.formTable.size())
        return false;
    const QString next = tree_.formTable[slot];
    QWidget* step = replaceStepWindow(findStepWindow(tree_.formTable[0]), next);
    if (!step)
        return false;
    tree_.formTable[0] = next;
    // The desk stays in view beside the window it opened: it comes up from
    // under any other window of the work area (a maximised one behind it),
    // and the new window, which lies beside it, stays in front.
    if (outerOf(step) != step) {
        outerOf(this)->raise();
        outerOf(step)->raise();
    }
    // When the step window closes by itself (its own close button), the desk
    // it was opened from comes to the front again, not whichever window the
    // work area would pick; not when it hands over to another window.
    if (auto* k = qobject_cast<KWindow*>(step)) {
        connect(k, &KWindow::windowClosed, this, [this, k] {
            if (k->handsOver())
                return;
            QTimer::singleShot(0, this, [this] {
                if (!isVisible() || findStepWindow(tree_.formTable.value(0)))
                    return;  // closing, or another step window took its place
                if (WindowHost* host = WindowRegistry::host())
                    host->activateWindow(this);
                else
                    activateWindow();
            });
        });
    }
    return true;
}

void ControlDesk::restoreView(const QHash<QString, bool>& branches, qint32 pokalanId, qint32 rundenId)
{
    const QScopedValueRollback<bool> restoring(settingBranches_, true);
    QTreeWidgetItem* round = nullptr;
    QVector<QPair<QTreeWidgetItem*, bool>> users;
    for (QTreeWidgetItemIterator it(tree_widget_); *it; ++it) {
        const desk::DeskNode& n = tree_.nodes[(*it)->data(0, Qt::UserRole).toInt()];
        const auto b = branches.constFind(n.key);
        if (b != branches.cend()) {
            users.append({*it, *b});
            userBranches_.insert(n.key, *b);
        }
        if (n.kind == desk::NodeKind::Round && n.Pokalanid == pokalanId && n.Rundenid == rundenId)
            round = *it;
    }
    // The round worked on shows its new steps, unless the user closed it or
    // a branch above it.
    for (QTreeWidgetItem* p = round; p; p = p->parent())
        p->setExpanded(true);
    for (const auto& [item, expanded] : std::as_const(users))
        item->setExpanded(expanded);
    bool inView = round != nullptr;
    for (QTreeWidgetItem* p = round ? round->parent() : nullptr; p; p = p->parent())
        inView = inView && p->isExpanded();
    if (inView)
        tree_widget_->scrollToItem(round, QAbstractItemView::PositionAtTop);
}

bool ControlDesk::mayClose() { return WindowRegistry::mayClose(findStepWindow(tree_.formTable.value(0))); }

void ControlDesk::closeEvent(QCloseEvent* e)
{
    KWindow::closeEvent(e);
    if (!e->isAccepted())
        return;
    if (currentDesk() == this)
        currentDesk() = nullptr;
    openDesks().removeAll(this);
    closeStepWindow(tree_.formTable.value(0));
    // The start page comes back once this close has run its course, and only
    // into the main window the desk was closed in: when the main window
    // itself goes (reload, close box) or the desk is rebuilt, it does not.
    WindowHost* host = WindowRegistry::host();
    QPointer<QWidget> frame = host ? host->frameWidget() : nullptr;
    QTimer::singleShot(0, qApp, [host, frame] {
        if (!openDesks().isEmpty() || WindowRegistry::host() != host)
            return;
        if (host && !(frame && frame->window()->isVisible()))
            return;
        if (WindowRegistry::hasFactory(QStringLiteral("frmLanguage")))
            WindowRegistry::show(QStringLiteral("frmLanguage"));
    });
}

void ControlDesk::showEvent(QShowEvent* e)
{
    KWindow::showEvent(e);
    // The Control Desk on the screen is the one instance() names (a desk
    // built to take its place counts once it shows), and the start page
    // gives way to it: not before, as a desk whose read fails never shows.
    if (objectName() == kControlDeskName)
        currentDesk() = this;
    WindowRegistry::close(QStringLiteral("frmLanguage"));
    // Placed once shown, it keeps to its place when the main window's area
    // changes size: no higher than the area, which then has nothing to
    // scroll for it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->parentWidget() && !area_) {
        area_ = sub->parentWidget();
        area_->installEventFilter(this);
    }
}

void ControlDesk::resizeEvent(QResizeEvent* e)
{
    KWindow::resizeEvent(e);
    const int top = twipsToPx(kTreeTopTwips);
    tree_widget_->setGeometry(0, top, width(), qMax(height() - top, 0));
}

bool ControlDesk::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == area_ && e->type() == QEvent::Resize && isVisible()) {
        placeDesk();
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (watched == tree_widget_->viewport()) {
            const QPoint pos = me->position().toPoint();
            QTreeWidgetItem* hit = tree_widget_->itemAt(pos);
            // A press on the expand sign only opens or closes the branch.
            if (hit && pos.x() < tree_widget_->visualItemRect(hit).left())
                return false;
            DispatchNodeClick(me->button(), pos);
            return true;
        }
        if ((watched == picture_ || watched == title_) && me->button() == Qt::LeftButton) {
            refreshDesk();
            return true;
        }
    }
    return KWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- rebuild

ControlDesk* ControlDesk::rebuild(const QString& name)
{
    // The new desk reads its tree while the old one still stands, and takes
    // its place only once that read succeeded; the old desk's step window
    // closes with it. Where the read fails, or the step window keeps what
    // was typed into it, the desk stays as it showed.
    return qobject_cast<ControlDesk*>(WindowRegistry::replace(WindowRegistry::find(name), name));
}

void DeskRebuild()
{
    // What the user had open in the tree, kept for the new desk.
    QHash<QString, bool> branches;
    if (ControlDesk* old = ControlDesk::instance())
        branches = old->userBranches();
    // 1., 2. The desk closes and a new one shows the tree read anew; where
    // that cannot be read, the desk stays as it is.
    ControlDesk* w = ControlDesk::rebuild(kControlDeskName);
    if (!w)
        return;
    w->restoreView(branches, state().desk.CurrentPokalanId.toInt(), state().desk.CurrentRundenId.toInt());
    w->setWindowTitle(QStringLiteral("Control Desk"));
    // 3. Its window-bar entry, labelled "Control Desk".
    WindowRegistry::WindowBarRemove(w);
    WindowRegistry::WindowBarAdd(w);
    // 4., 5. In front of every other window, the active one of the work area.
    w->setWindowTitle(QString());
    outerOf(w)->show();
    if (WindowHost* host = WindowRegistry::host()) {
        host->activateWindow(w);
    } else {
        outerOf(w)->raise();
        w->activateWindow();
    }
    w->setFocus();
}

}  // namespace kordavin

#include "moc_control_desk.cpp"
