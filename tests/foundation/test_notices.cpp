// Where the program's message boxes and notices stand: each is placed before
// it is first shown, so that the window manager shows it nowhere else first.
#include "test_support.h"

#include "foundation/progress.h"
#include "foundation/seams.h"
#include "foundation/wait_notice.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kordavin;
using namespace kordavin::test;

namespace {

// The place each message box or notice was first shown at (its frame).
class FirstShown : public QObject {
public:
    FirstShown() { qApp->installEventFilter(this); }
    ~FirstShown() override { qApp->removeEventFilter(this); }
    QVector<QRect> places;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A box measured off the screen is not shown.
        if (e->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
            (qobject_cast<QMessageBox*>(w) || w->objectName() == QLatin1String("progressNotice") ||
             w->objectName() == QLatin1String("waitNotice")))
            places << w->frameGeometry();
        return false;
    }
};

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Answers the message box that comes up with Escape, once it stands; where
// it stood then.
void answerBox(QRect* stood)
{
    QTimer::singleShot(0, qApp, [stood] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *stood = box->frameGeometry();
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            answerBox(stood);
        }
    });
}

}  // namespace

// Fault: a message box came up first where the window manager put it (the
// screen's top-left corner, 500x100 at +1+20) and was moved to the middle of
// its window only after that; its size too was set only after it showed.
// Every message box and notice is first shown where it then stands: a box
// in the middle of the window it belongs to, inside the screen.
TEST(Notices, EachStandsWhereItIsFirstShown)
{
    resetProcessState();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kordavin"));
    QWidget hidden(&window);
    hidden.hide();
    const QString note = QStringLiteral("Die Datenbank ist schreibgeschützt. Die Rangliste wurde aus den aktuellen "
                                        "Ergebnissen berechnet und wird angezeigt, aber nicht gespeichert: "
                                        "/home/verein/kordavin/pokalan_ml.db");
    struct Case {
        const char* what;
        QRect window;
        std::function<void()> show;
        bool box;  // a message box, in the middle of the window
    };
    const Case cases[] = {
        {"a message over its window", QRect(120, 90, 700, 500),
         [&] { Prompt::message(&window, note, PromptIcon::Information); }, true},
        {"a question of a window not shown yet", QRect(40, 60, 900, 600),
         [&] { Prompt::question(&hidden, QStringLiteral("Spiel 9 wurde beendet. Neu starten?")); }, true},
        {"a message over a window at the screen's edge",
         QRect(screen.right() - 150, screen.bottom() - 120, 300, 200),
         [&] { Prompt::message(&window, note + QLatin1Char('\n') + note); }, true},
        {"the progress of a ranking", QRect(200, 100, 600, 400),
         [] {
             ProgressNotice progress(QStringLiteral("Ranglistenerstellung wird durchgeführt"));
             progress.show(1, 1, 10);
             QApplication::processEvents();
         },
         false},
        {"the wait for the file", QRect(200, 100, 600, 400),
         [] {
             kdb::showWaitNotice(0, 1000);
             QApplication::processEvents();
             kdb::showWaitNotice(-1, 1000);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.setGeometry(c.window);
        window.show();
        activate(&window);
        FirstShown shown;
        QRect stood;
        if (c.box)
            answerBox(&stood);
        c.show();
        ASSERT_EQ(shown.places.size(), 1);
        if (!c.box)
            continue;
        EXPECT_EQ(rectText(shown.places.first()), rectText(stood));
        EXPECT_TRUE(screen.contains(stood)) << rectText(stood).toStdString();
        // In the middle of the window, as far as the screen lets it.
        const QRect middle = QRect(QPoint(), stood.size()).translated(window.frameGeometry().center() -
                                                                      QRect(QPoint(), stood.size()).center());
        if (screen.contains(middle)) {
            EXPECT_LE((stood.center() - window.frameGeometry().center()).manhattanLength(), 4);
        }
    }
}
