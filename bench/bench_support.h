// A database in a temporary folder for a benchmark, and the Qt application.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace benchmark {
class State;
}

namespace kordavin::bench {

// Creates the application object (offscreen) once.
void ensureApp();

// Opens a fresh database; it lives as long as the returned folder.
std::unique_ptr<QTemporaryDir> openFreshDatabase();

// Opens the bracket window `windowName` on a sheet (by default 1) of round
// 1 of the tournament, as the desk would, measures its refresh and closes it.
void measureBracketRefresh(benchmark::State& st, qint32 pokalanId, const QString& windowName,
                           const QString& caption, qint32 gruppe = 1);

}  // namespace kordavin::bench
