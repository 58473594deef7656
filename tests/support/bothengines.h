#pragma once

#include "testdatabases.h"

#include <QTest>

// The tests of windows run in a QApplication; the tests of the windowless
// work in a QCoreApplication, which needs no window system.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#define CORVANE_TEST_APPLICATION QApplication
#else
#include <QCoreApplication>
#define CORVANE_TEST_APPLICATION QCoreApplication
#endif

namespace corvane::testing {

// The engine of the pass that runs now: a test program built with
// CORVANE_TEST_MAIN_ON_BOTH_ENGINES runs all its tests once on SQLite and
// once on PostgreSQL, and an AppFixture opens this engine unless told.
inline QString &currentTestBackend()
{
    static QString backend = QStringLiteral("sqlite");
    return backend;
}

} // namespace corvane::testing

// The PostgreSQL pass skips its tests (init() calls CORVANE_REQUIRE_BACKEND)
// when the test command started no server.
#define CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestObject)                                       \
    int main(int argc, char **argv)                                                         \
    {                                                                                       \
        CORVANE_TEST_APPLICATION app(argc, argv);                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                          \
        int failures = 0;                                                                   \
        for (const QString &engine : corvane::testing::TestDatabases::backends()) {         \
            corvane::testing::currentTestBackend() = engine;                                \
            TestObject test;                                                                \
            failures += QTest::qExec(&test, argc, argv);                                    \
        }                                                                                   \
        return failures;                                                                    \
    }
