// A database in a temporary folder for a benchmark, and the Qt application.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kordavin::bench {

// Creates the application object (offscreen) once.
void ensureApp();

// Opens a fresh database; it lives as long as the returned folder.
std::unique_ptr<QTemporaryDir> openFreshDatabase();

}  // namespace kordavin::bench
