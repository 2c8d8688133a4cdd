// A database built once in a test program and opened as a copy by every test
// that asks for it: building plays rounds or whole tournaments (seconds, many
// more under the sanitizers), and a copy of the file it leaves holds all of
// it.
#pragma once

#include "test_support.h"

#include "foundation/db.h"
#include "foundation/mod_language.h"
#include "foundation/module1.h"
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

// What the program reads from its file as it opens it.
enum class Settings {
    FromTheFile,  // the copy's own
    AsTheTestHad  // the ones the test had set before (its fixture's)
};

// What `build` makes (into `*made`, and into the program's database file),
// built in the first test of this process that asks for `key`, which every
// test, the first too, then opens a copy of, so that what a test finds never
// depends on another having built it first. `build` starts from the
// database the test has when it asks: ask before the test changes it (its
// fixture's). Fails the test where the build fails, and keeps nothing then.
template <class T>
void openBuilt(const QString& key, T* made, const std::function<void(T*)>& build,
               Settings settings = Settings::AsTheTestHad)
{
    struct Built {
        QTemporaryDir dir;
        QString file;
        T made{};
    };
    static QHash<QString, std::shared_ptr<Built>> built;
    if (!built.contains(key)) {
        auto b = std::make_shared<Built>();
        ASSERT_TRUE(b->dir.isValid());
        const bool failedBefore = ::testing::Test::HasFailure();
        ASSERT_NO_FATAL_FAILURE(build(&b->made));
        if (!failedBefore && ::testing::Test::HasFailure()) {
            *made = b->made;
            return;
        }
        // Closed, so that the file holds every commit.
        kdb::Db::close();
        b->file = b->dir.filePath(QStringLiteral("built.db"));
        ASSERT_TRUE(QFile::copy(kdb::Db::databaseFile(), b->file));
        built.insert(key, b);
    }
    const std::shared_ptr<Built>& b = built[key];
    const int digits = state().ResultDigits, language = state().LanguageIndex;
    const QString currency = state().CurrencyMark;
    ASSERT_NO_FATAL_FAILURE(openCopyOf(b->file));
    if (settings == Settings::AsTheTestHad) {
        state().ResultDigits = digits;
        state().LanguageIndex = language;
        state().CurrencyMark = currency;
    }
    *made = b->made;
}

}  // namespace kordavin::test
