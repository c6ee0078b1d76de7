/*
 * Creates QApplication before any window, shows the main form maximized, then runs the event loop.
 */
#include "app/window/Main.h"
#include "app/window/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    lb::SetUpApplication();
    lb::TStartupWindows windows = lb::CreateStartupWindows();
    windows.MainForm->showMaximized();
    return QApplication::exec();
}
