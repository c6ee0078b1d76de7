// Test entry point for the non-widget folders: a core application, so that
// sockets, timers and posted messages have an event loop to run in.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Nothing a test runs may touch the user's own settings or cache.
    QTemporaryDir home;
    qputenv("LANTERNBAY_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
