#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"
#include "foundation/window_registry.h"
#include "knockout/bracket_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace kordavin::bench {

void ensureApp()
{
    if (QApplication::instance())
        return;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    Prompt::setHandler([](const PromptRequest&) { return QVariant(1); });
    wait::setPauseHandler([](int) {});
}

std::unique_ptr<QTemporaryDir> openFreshDatabase()
{
    ensureApp();
    auto dir = std::make_unique<QTemporaryDir>();
    kdb::Db::setDatabaseFile(dir->filePath(QStringLiteral("pokalan_ml.db")));
    Module1::OpenDatabase();
    state().FieldCapacity = 64;
    mod_language::LoadGlobalTexts();
    return dir;
}

void measureBracketRefresh(benchmark::State& st, qint32 pokalanId, const QString& windowName,
                           const QString& caption, qint32 gruppe)
{
    auto& d = state().desk;
    d.CurrentPokalanId = QString::number(pokalanId);
    d.CurrentRundenId = QStringLiteral("1");
    d.CurrentGruppe = QString::number(gruppe);
    d.DeskCaption = caption;
    auto* w = qobject_cast<knockout::BracketWindow*>(WindowRegistry::show(windowName));
    if (!w) {
        st.SkipWithError("the bracket window did not open");
        return;
    }
    QApplication::processEvents();
    for (auto _ : st) {
        w->Refresh();
        QApplication::processEvents();
    }
    WindowRegistry::closeAll();
    QApplication::processEvents();
}

}  // namespace kordavin::bench
