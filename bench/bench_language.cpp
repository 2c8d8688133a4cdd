// Translating a window of 40 controls in German and in English: once a
// language is loaded, no control costs a query.
#include "bench_support.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/shared_state.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace kordavin;

namespace {

// Measures how long it takes to translate a window of 20 buttons and 20 labels, and checks that
// repeated translations run no statement. makeWindow builds the widgets, translate handles the
// buttons singly and then the form, and BM_TranslateWindow compares Db's statement counter before
// and after the loop. The first translation must come before the counter is read, since it loads
// the texts.
std::unique_ptr<QWidget> makeWindow()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("frmSpieler"));
    // The two button names alternate, so each occurs ten times.
    for (int i = 0; i < 20; ++i)
        (new QPushButton(w.get()))->setObjectName(i % 2 ? QStringLiteral("cmd_add") : QStringLiteral("but_save"));
    for (int i = 0; i < 20; ++i)
        (new QLabel(w.get()))->setObjectName(QStringLiteral("ml_label(%1)").arg(i));
    return w;
}

void translate(QWidget* w)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        mod_language::TranslateButton(b);
    mod_language::TranslateForm(w);
}

void BM_TranslateWindow(benchmark::State& st)
{
    auto dir = bench::openFreshDatabase();
    auto w = makeWindow();
    const int language = int(st.range(0));
    state().LanguageIndex = language;
    translate(w.get());  // the language's texts are read here, once
    const qint64 before = kdb::Db::statementCount();
    for (auto _ : st)
        translate(w.get());
    st.counters["queries_per_window"] =
        double(kdb::Db::statementCount() - before) / double(st.iterations());
    if (kdb::Db::statementCount() != before)
        st.SkipWithError("a translation ran a query");
    // Closed while dir still exists; its destructor removes the directory at the end of the
    // function.
    kdb::Db::close();
}

}  // namespace

BENCHMARK(BM_TranslateWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
