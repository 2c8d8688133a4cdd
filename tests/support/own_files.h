// Files a test writes and reads back, and the copies of them kept to be
// looked at. Two runs of a test program at once (a flake hunt, two builds'
// tests) must not write one path: each run writes into a folder of its own.
#pragma once

#include <QString>

namespace kordavin::test {

// A file of this test process's own temporary folder (removed when the
// process ends): what a test writes and reads back goes there.
QString ownFile(const QString& name);
// Copies a file a test wrote to <build>/screenshots/, to be looked at; the
// copy there replaces the one before whole. Returns the copy's path.
QString keepToLookAt(const QString& file);

}  // namespace kordavin::test
