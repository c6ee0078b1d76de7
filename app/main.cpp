#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lanternbay"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lanternbay"));
    window.resize(1000, 700);
    window.show();
    return QApplication::exec();
}
