// A label too narrow for its text: the "…" it draws and the whole text its
// resting mouse answers come together.
#include "foundation/cell_tips.h"

#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace kordavin;

namespace {

// The tooltip the window gives the resting mouse at `at`, empty where it
// gives none.
QString cutLabelTipAt(QWidget& window, QPoint at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, window.mapToGlobal(at));
    const bool shown = showCutLabelTip(&window, &help);
    const QString tip = shown && QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    EXPECT_EQ(shown, !tip.isEmpty());
    return tip;
}

}  // namespace

// A framed label indents its text by half an "x". Its width goes from room
// for the whole text and its indent down to less than the text's own width,
// through the widths where the text fits the label but not its indented
// room: at each, the label draws its text whole (as a plain label draws it)
// and answers no tooltip, or draws its start ending in "…" and answers its
// whole text.
TEST(CutLabels, AFramedLabelShowsItsEllipsisExactlyWhereItAnswersItsWholeText)
{
    QWidget window;
    const QString text = QStringLiteral("Verlierer Spiel 11");
    auto* eliding = new ElidingLabel(text, &window);
    auto* plain = new QLabel(text, &window);
    for (QLabel* l : std::initializer_list<QLabel*>{eliding, plain}) {
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setFont(QFont(QStringLiteral("Arial"), 9));
    }
    window.resize(400, 80);
    window.show();
    QApplication::processEvents();
    const QFontMetrics fm = eliding->fontMetrics();
    const int advance = fm.horizontalAdvance(text);
    const int halfX = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    ASSERT_GE(halfX, 3);
    int shortened = 0, whole = 0, shortenedWithinIndent = 0;
    for (int contents = advance + halfX + 3; contents >= advance - 3; --contents) {
        SCOPED_TRACE(testing::Message() << "contents " << contents << " px, text " << advance << " px");
        const int w = contents + 2 * eliding->frameWidth();
        eliding->setGeometry(0, 0, w, 24);
        plain->setGeometry(0, 40, w, 24);
        QApplication::processEvents();
        const bool drawnWhole = eliding->grab().toImage() == plain->grab().toImage();
        EXPECT_EQ(cutLabelTipAt(window, eliding->geometry().center()).toStdString(),
                  (drawnWhole ? QString() : text).toStdString());
        (drawnWhole ? whole : shortened)++;
        if (!drawnWhole && contents >= advance)
            ++shortenedWithinIndent;
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(shortened, 0);
    // The case both rules once decided apart: the text fits the label, not
    // its indented room.
    EXPECT_GT(shortenedWithinIndent, 0);
}
