// Pictures of the maintenance windows in both languages, for a look by eye.
#include "maintenance/maintenance_windows.h"
#include "test_support.h"

#include "foundation/mod_language.h"
#include "foundation/shared_state.h"

#include <QLabel>

using namespace kordavin;
using namespace kordavin::maintenance;

namespace {

class Screens : public test::DbFixture {};

TEST_F(Screens, WindowsInGermanAndEnglish)
{
    // A fixed time makes the clock's picture the same on each run and gives the labels below a
    // known text.
    Clock::setNow([] { return QDateTime(QDate(2026, 12, 12), QTime(15, 30, 0)); });
    for (int lang : {1, 2}) {
        state().LanguageIndex = lang;
        // Texts cached in the first language would otherwise turn up in the windows of the second.
        mod_language::clearCache();
        const QString suffix = lang == 1 ? QStringLiteral("_de") : QStringLiteral("_en");
        {
            ReorgWindow w;
            w.resize(900, 420);
            // The reorganisation runs before the picture is taken, so that it shows the window
            // with its result.
            w.startClicked();
            EXPECT_FALSE(w.doneLabel()->isHidden());
            EXPECT_FALSE(test::grabToPng(&w, QStringLiteral("frmDBReorg") + suffix).isEmpty());
        }
        {
            SupportWindow w;
            EXPECT_FALSE(test::grabToPng(&w, QStringLiteral("frmSupport") + suffix).isEmpty());
        }
    }
    // The clock is pictured once, after the loop, and so with language 2 still set.
    ClockWindow clock;
    EXPECT_EQ(clock.timeLabel()->text(), QStringLiteral("15:30:00"));
    EXPECT_EQ(clock.dateLabel()->text(), QStringLiteral("12.12.2026"));
    EXPECT_FALSE(test::grabToPng(&clock, QStringLiteral("Uhr")).isEmpty());
}

}  // namespace
