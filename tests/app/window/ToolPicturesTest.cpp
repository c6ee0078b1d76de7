// The tool buttons' pictures as the window shows them: the icon theme's by
// the freedesktop names, and the program's own drawings where there is no
// theme. Both tests bring their own theme folder, so the machine's themes
// play no part.
#include "PaneTestSupport.h"

#include "app/window/ToolPictures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace lb {
namespace {

using namespace test;

// Points the icon lookup at a private folder for the test's life.
class TThemeGuard {
public:
    explicit TThemeGuard(const QString& theme)
        : SavedPaths(QIcon::themeSearchPaths()), SavedTheme(QIcon::themeName()), SavedFallback(QIcon::fallbackThemeName())
    {
        QIcon::setThemeSearchPaths({Dir.path()});
        QIcon::setFallbackThemeName(QString());
        QIcon::setThemeName(theme);
    }
    ~TThemeGuard()
    {
        QIcon::setThemeSearchPaths(SavedPaths);
        QIcon::setFallbackThemeName(SavedFallback);
        QIcon::setThemeName(SavedTheme);
    }
    TThemeGuard(const TThemeGuard&) = delete;
    TThemeGuard& operator=(const TThemeGuard&) = delete;
    QString Folder() const { return Dir.path(); }

private:
    QTemporaryDir Dir;
    QStringList SavedPaths;
    QString SavedTheme;
    QString SavedFallback;
};

// Every tool button of the window that the user sees.
std::vector<QToolButton*> ShownToolButtons(TMainForm& f)
{
    std::vector<QToolButton*> buttons;
    for (QWidget* container : {static_cast<QWidget*>(f.bsSkinToolBar1), static_cast<QWidget*>(f.bsSkinToolBar2)})
        for (QToolButton* button : container->findChildren<QToolButton*>())
            if (button->isVisibleTo(&f) && button->objectName().contains(QStringLiteral("Tool")))
                buttons.push_back(button);
    buttons.push_back(f.LocalFileToolGoUp);
    buttons.push_back(f.RemoteFileToolGoUp);
    return buttons;
}

QImage Picture(const QToolButton& button) { return button.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(ToolPicturesTest, ButtonsShowTheThemesPictureForTheirFreedesktopName)
{
    TThemeGuard theme(QStringLiteral("lbtest"));
    QDir().mkpath(theme.Folder() + "/lbtest/16x16/actions");
    QFile index(theme.Folder() + "/lbtest/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=lbtest\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    // One colour per name the buttons ask for first.
    QHash<QString, QColor> colours;
    TStartupWindows probe = StartWindow();
    for (QToolButton* button : ShownToolButtons(*probe.MainForm)) {
        const QStringList names = ToolIconNames(button->objectName());
        ASSERT_FALSE(names.isEmpty()) << button->objectName().toStdString();
        if (!colours.contains(names.first()))
            colours.insert(names.first(), QColor::fromRgb(QColor::fromHsv(int(colours.size()) * 13 % 360, 200, 40 + int(colours.size()) * 7 % 200).rgb()));
    }
    probe.MainForm.reset();
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(it.value());
        ASSERT_TRUE(image.save(theme.Folder() + "/lbtest/16x16/actions/" + it.key() + ".png"));
    }
    for (const QString& name : {QStringLiteral("edit-paste"), QStringLiteral("edit-cut"), QStringLiteral("edit-copy"),
                                QStringLiteral("edit-delete"), QStringLiteral("view-refresh"), QStringLiteral("folder-new"),
                                QStringLiteral("process-stop"), QStringLiteral("go-up")})
        EXPECT_TRUE(colours.contains(name)) << name.toStdString();

    TStartupWindows w = StartWindow();
    for (QToolButton* button : ShownToolButtons(*w.MainForm)) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QColor wanted = colours.value(ToolIconNames(button->objectName()).first());
        EXPECT_EQ(Picture(*button).pixelColor(8, 8).rgb(), wanted.rgb());
    }
}

// Without a theme every button still has a picture, and buttons for
// different commands never share one (paste is no "save" floppy, rename is
// not the report view).
TEST(ToolPicturesTest, WithoutAThemeEachCommandHasADrawnPictureOfItsOwn)
{
    TThemeGuard theme(QStringLiteral("lb-no-such-theme"));
    TStartupWindows w = StartWindow();
    const std::vector<QToolButton*> buttons = ShownToolButtons(*w.MainForm);
    const QImage save = QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const auto command = [](const QToolButton* button) {
        return button->objectName().mid(button->objectName().indexOf(QStringLiteral("Tool")));
    };
    for (const QToolButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QImage picture = Picture(*button);
        ASSERT_FALSE(picture.isNull());
        EXPECT_NE(picture, save);
        // Not a blank square: more than one colour.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 2);
        for (const QToolButton* other : buttons)
            if (other != button && command(other) != command(button)) {
                EXPECT_NE(Picture(*other), picture) << other->objectName().toStdString();
            }
    }
}

} // namespace
} // namespace lb
