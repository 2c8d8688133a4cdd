// The demo event, built once in a test program and opened as a copy by every
// test that asks for it: building it plays whole tournaments (several
// seconds, many more under the sanitizers), and a copy of the file it leaves
// holds all of it.
#pragma once

#include "database_copy.h"

#include "demo_event.h"
#include "foundation/seams.h"

#include <functional>

namespace kordavin::test {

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
    const QString key = QStringLiteral("demo event ") + kind + QLatin1Char('/') + QString::number(nameLength);
    ASSERT_NO_FATAL_FAILURE(openBuilt<manual::DemoEvent>(
        key, event,
        [&](manual::DemoEvent* made) {
            QString error;
            ASSERT_TRUE(manual::buildDemoEvent(made, &error, nameLength)) << error.toStdString();
            if (then) {
                ASSERT_NO_FATAL_FAILURE(then(*made));
            }
        },
        Settings::FromTheFile));
    Clock::setNow([at = event->shownAt] { return at; });
}

}  // namespace kordavin::test
