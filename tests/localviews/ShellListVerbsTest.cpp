/*
 * Runs item commands by verb on the selected rows and checks both the returned result and the
 * effect: the files handed to the file URL handler, or the window that opens.
 */
#include "ShellListFixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace lb::test {

// Stands in for the desktop's handler of file URLs.
class TOpenRecorder : public QObject {
    Q_OBJECT
public:
    QStringList Opened;
public slots:
    // Has to be a slot, because QDesktopServices finds the handler by its name through the
    // meta-object.
    void Open(const QUrl& url) { Opened.append(url.toLocalFile()); }
};

namespace {

using ShellListVerbsTest = ShellListFixture;

TEST_F(ShellListVerbsTest, OpenRunsTheDesktopHandlerOnEverySelectedItem)
{
    TShellTestEnv::MakeFile(Env.Work() + "/a.txt");
    TShellTestEnv::MakeFile(Env.Work() + "/b.txt");
    TOpenRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    auto list = MakeList(Env.Work());
    Select(*list, {"a.txt"});
    EXPECT_FALSE(list->InvokeItemCommand("default")); // a file does not open by default
    EXPECT_TRUE(recorder.Opened.isEmpty());
    EXPECT_TRUE(list->InvokeItemCommand("OPEN")); // verbs ignore case
    Select(*list, {"a.txt", "b.txt"});
    EXPECT_TRUE(list->InvokeItemCommand("open"));
    // The handler is removed before the recorder goes out of scope, as Qt would otherwise keep a
    // pointer to a dead object.
    QDesktopServices::unsetUrlHandler("file");
    // "default" adds nothing, "OPEN" adds a.txt, and "open" on two items adds both: three entries,
    // in order.
    EXPECT_EQ(recorder.Opened, QStringList({Env.Work() + "/a.txt", Env.Work() + "/a.txt", Env.Work() + "/b.txt"}));
    list->selectionModel()->clearSelection();
    EXPECT_FALSE(list->InvokeItemCommand("open"));
}

TEST_F(ShellListVerbsTest, PropertiesWithoutAFileManagerShowOurWindow)
{
    // No session bus: the file manager cannot be asked.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lanternbay-test-bus");
    TShellTestEnv::MakeFile(Env.Work() + "/p.txt", "12345");
    auto list = MakeList(Env.Work());
    Select(*list, {"p.txt"});
    EXPECT_TRUE(list->InvokeItemCommand("properties"));
    QWidget* window = nullptr;
    // The window is not returned by the command, so it is found by its title among the visible
    // top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == "Properties")
            window = widget;
    ASSERT_NE(window, nullptr);
    window->close();
    // Carries out a pending deleteLater() now, so the window does not linger into another test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace lb::test

#include "ShellListVerbsTest.moc"
