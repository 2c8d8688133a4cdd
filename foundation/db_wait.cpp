// The wait for another program that holds the file, and the action it
// belongs to.
//
// An action is what runs from the user's click or key until the program
// waits for the next one: its statements share one wait (Db::setBusyTimeout),
// which goes in short steps and is shown while it lasts; that another
// program holds the file is told once in an action. The action ends when
// its event loop has nothing left to do for it (ActionEnd). Nothing may ask
// the file while a statement waits: such a statement is refused, and the
// action fails with it.
#include "db_internal.h"

#include "seams.h"
#include "wait_notice.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace kdb {

using namespace detail;

QString waitingText(int language)
{
    const QString german = QStringLiteral("Ein anderes Programm benutzt die Datenbank gerade; Kordavin wartet, bis "
                                          "sie frei ist …");
    const QString english = QStringLiteral("Another program is using the database right now; Kordavin is waiting "
                                           "until it is free …");
    if (language == 1)
        return german;
    if (language == 2)
        return english;
    return german + QLatin1Char('\n') + english;
}

namespace {

// The steps in which an action waits for the file, one after the other,
// the last one over and over: short at first, since another program mostly
// holds the file for a commit of a few milliseconds, and never long, so that
// the action goes on soon after the file is free.
constexpr int kWaitStepsMs[] = {1, 2, 5, 10, 20};

int currentLoopLevel() { return QCoreApplication::instance() ? QThread::currentThread()->loopLevel() : 0; }

// Whether the action under way may end now: it is neither in the middle of
// a wait nor showing a message, and the event loop that runs is the one the
// action runs in (not that of a dialog it opened).
bool actionMayEnd()
{
    return st().action.active && !st().inWait && !kordavin::Prompt::isAsking() &&
           currentLoopLevel() <= qMax(1, st().action.loopLevel);
}

// Ends the action under way when the program is done with it: when the event
// loop it runs in has nothing left to do for it and waits for the user, and
// when the user clicks or types while no message of the program is open,
// which begins the next action in the loop that runs then.
//
// That the loop is about to wait is not enough: a loop may say so between a
// slot and the call it posted to go on with its work (Qt's glib dispatcher
// does at every turn), and that call is part of the same action. So each
// turn of the loop posts a probe behind everything posted so far, and the
// action ends when a probe comes and nothing else came since the one before
// it: two turns in a row found nothing to do.
class ActionEnd : public QObject {
public:
    explicit ActionEnd(QObject* parent) : QObject(parent) {}

    static void watch()
    {
        static QPointer<ActionEnd> watcher;
        QCoreApplication* app = QCoreApplication::instance();
        if (watcher || !app)
            return;
        watcher = new ActionEnd(app);
        app->installEventFilter(watcher);
        watchClosesBehindAMessage();
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, watcher, [w = watcher.data()] {
                if (!w->probePosted_ && actionMayEnd()) {
                    w->probePosted_ = true;
                    QCoreApplication::postEvent(w, new QEvent(probe()), Qt::LowEventPriority);
                }
            });
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != probe())
            return QObject::event(e);
        probePosted_ = false;
        if (!actionMayEnd())
            st().action.quiet = false;
        else if (std::exchange(st().action.quiet, true))
            Db::endAction();
        return true;
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == probe())
            return false;
        st().action.quiet = false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            if (!st().inWait && !kordavin::Prompt::isAsking()) {
                Db::endAction();
                st().action.active = true;
                st().action.loopLevel = currentLoopLevel();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QEvent::Type probe()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    bool probePosted_ = false;
};

void tellWait(qint64 waited, qint64 limit)
{
    if (st().opening)
        Db::reportOpenProgress(OpenStage::Waiting, qMax<qint64>(0, waited), limit);
    else
        showWaitNotice(waited, limit);
}

}  // namespace

namespace detail {

void beginAction()
{
    DbState::Action& a = st().action;
    if (a.active)
        return;
    a.active = true;
    a.loopLevel = currentLoopLevel();
    ActionEnd::watch();
}

// From now on, the end of every action is looked for (ActionEnd).
void watchActionEnd() { ActionEnd::watch(); }

// The wait shown is over: the statement that waited is done.
void waitOver()
{
    if (!st().waitShown)
        return;
    st().waitShown = false;
    if (!st().opening)
        tellWait(-1, st().busyTimeoutMs);
}

// SQLite's busy handler: waits for another program that holds the file in
// short steps, telling the wait after each, as long as the action under way
// has not used up the busy time-out in all.
int waitForTheFile(void*, int tries)
{
    if (st().inWait)
        return 0;
    beginAction();
    DbState::Action& a = st().action;
    const int limit = st().busyTimeoutMs;
    if (a.waitedMs >= limit)
        return 0;
    st().inWait = true;
    if (a.waitedMs >= kShowWaitAfterMs || st().waitShown) {
        st().waitShown = true;
        tellWait(a.waitedMs, limit);
    }
    if (!st().refusedInWait) {
        const int steps = int(std::size(kWaitStepsMs));
        const int step = int(qMin<qint64>(kWaitStepsMs[qBound(0, tries, steps - 1)], limit - a.waitedMs));
        kordavin::wait::Pause(step);
        a.waitedMs += step;
    }
    st().inWait = false;
    // Something asked the file for more while it waited: the statement
    // that waits gives up as the file is held, and so the user hears once,
    // after the wait, that the action failed.
    if (std::exchange(st().refusedInWait, false)) {
        a.waitedMs = qMax<qint64>(a.waitedMs, limit);
        return 0;
    }
    return 1;
}

// A statement asked for while a statement waits for the file (by something
// the wait let run): it cannot run then (the connection is in the middle of
// the statement that waits), and nothing may be told inside the wait. It is
// refused, and the action fails with it: the statement that waits gives up
// (waitForTheFile), and its failure, that another program holds the file,
// is told once the wait is over.
bool refusedWhileWaiting(const QString& sql)
{
    if (!st().inWait)
        return false;
    qCWarning(lcDatabase).noquote() << "refused while waiting for the file:" << sql;
    st().refusedInWait = true;
    if (st().readingDepth > 0)
        ++st().readFailures;
    if (st().transactionDepth > 0)
        st().transactionFailed = true;
    return true;
}

}  // namespace detail

void Db::setBusyTimeout(int ms) { st().busyTimeoutMs = ms; }

void Db::endAction()
{
    if (st().inWait)
        return;
    waitOver();
    st().action = DbState::Action{};
    closeWindowsAskedToClose();
}

bool Db::waiting() { return st().inWait; }

}  // namespace kdb
