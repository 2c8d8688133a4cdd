// The demo event, built once in a test program and opened as a copy by every
// test that asks for it: building it plays whole tournaments (several
// seconds, many more under the sanitizers), and a copy of the file it leaves
// holds all of it.
#pragma once

#include "test_support.h"

#include "demo_event.h"
#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kordavin::test {

// Puts a copy of `file` in place of the program's open database file and
// opens it as the program opens its file, with the settings a test starts
// from (DbFixture).
inline void openCopyOf(const QString& file)
{
    const QString path = kdb::Db::databaseFile();
    kdb::Db::close();
    for (const char* extra : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(extra));
    ASSERT_TRUE(QFile::copy(file, path)) << path.toStdString();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(Module1::OpenDatabase()) << kdb::Db::lastError().toStdString();
    state().FieldCapacity = 64;
    mod_language::LoadGlobalTexts();
}

// The demo event (players' names of `nameLength` characters where given, see
// manual::buildDemoEvent), and what `then` adds to it, in the program's
// database file: built in the first test of this process that asks for this
// `kind`, which every test, the first too, then opens a copy of, so that
// what a test finds never depends on another having built it first. The
// clock stays at the moment the event shows. Fails the test where the build
// fails.
inline void openDemoEvent(manual::DemoEvent* event, int nameLength = 0, const QString& kind = {},
                          const std::function<void(const manual::DemoEvent&)>& then = {})
{
    struct Built {
        QTemporaryDir dir;
        QString file;
        manual::DemoEvent event;
    };
    static QHash<QString, std::shared_ptr<Built>> built;
    const QString key = kind + QLatin1Char('/') + QString::number(nameLength);
    if (!built.contains(key)) {
        auto made = std::make_shared<Built>();
        ASSERT_TRUE(made->dir.isValid());
        QString error;
        ASSERT_TRUE(manual::buildDemoEvent(&made->event, &error, nameLength)) << error.toStdString();
        if (then) {
            ASSERT_NO_FATAL_FAILURE(then(made->event));
        }
        // Closed, so that the file holds every commit.
        kdb::Db::close();
        made->file = made->dir.filePath(QStringLiteral("event.db"));
        ASSERT_TRUE(QFile::copy(kdb::Db::databaseFile(), made->file));
        built.insert(key, made);
    }
    const std::shared_ptr<Built>& b = built[key];
    ASSERT_NO_FATAL_FAILURE(openCopyOf(b->file));
    *event = b->event;
    Clock::setNow([at = b->event.shownAt] { return at; });
}

}  // namespace kordavin::test
