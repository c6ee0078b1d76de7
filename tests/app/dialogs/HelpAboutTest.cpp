/*
 * Exercises the help window and the about box in both Chinese scripts: their texts, the menus the
 * help page names, keys, links, titles, sizes and screenshots. Input is sent straight to the
 * widgets as events. Windows that run modally are answered by a script guard, which reads or
 * pictures them while they are open. Links are followed either to a handler registered with the
 * desktop services or to a replaced TLinkLabel::OpenUrl, so no browser or mail program is started.
 * Those hooks and the application's style sheet are shared by the whole process, so each test that
 * sets one also puts it back.
 */
#include "app/controls/EffectLabel.h"
#include "app/controls/SkinData.h"
#include "app/dialogs/About.h"
#include "app/dialogs/Help.h"
#include "app/dialogs/HelpText.h"
#include "app/dialogs/LinkLabel.h"
#include "app/lang/Language.h"
#include "app/lang/MessageWords.h"
#include "platform/MessageBox.h"

#include "DialogScript.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace lb {
namespace {

// Catches the addresses the links hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        // Qt calls the handler by the name "Open", so it has to stay a slot of a Q_OBJECT class;
        // that is also why the generated moc file is included at the end.
        for (const char* scheme : {"https", "http", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlCatcher() override
    {
        // The registration holds for the whole process; without this, links of later tests would
        // still be sent here.
        for (const char* scheme : {"https", "http", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened << url; }
};

// Sends a left press and release at the widget's centre straight to it, so the widget need not be
// visible. The release lists no held buttons, because the left one has just gone up.
void Click(QWidget& widget)
{
    const QPointF centre = QRectF(widget.rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget.mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Sends the press alone, without a release, so only handlers of key presses are exercised.
void Key(QWidget& widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

TEST(HelpAboutTest, TheHelpPageCarriesTheGuidesOwnWordsInEachScript)
{
    // Samples of the page written out by hand. The loop further down compares the form with the
    // HelpLines table only, so a change to that table itself is noticed only here.
    const struct {
        const char* Name;
        const char* Simplified;
        const char* Traditional;
    } quoted[] = {
        {"Label001", "★ Lanternbay是一个支持FTP协议的远程文件管理软件 ★", "★ Lanternbay是一個支持FTP協議的遠程文件管理软件 ★"},
        {"Label004", "【连接FTP服务器】", "【連接FTP服务器】"},
        {"Label010", "◆ FTP服务器的登陆端口，默认为21。", "◆ FTP服务器的登陸端口，默认为21。"},
        {"Label012", "① 点击工具栏的   按钮打开快速连接窗口。", "① 點擊工具欄的   按鈕打開快速連接窗口。"},
        {"Label014", "③ 点击“连接”按钮，快速连接窗口将关闭，日志窗口的提示信息列表开始显示连接的进程", "③ 點擊“連接”按鈕，快速連接窗口將關閉，日志窗口的提示信息列表開始显示連接的進程"},
        {"Label016", "【断开FTP服务器的连接】", "【斷開FTP服务器的連接】"},
        {"Label017", "完成FTP服务器的各项操作或传输任务后，单击工具栏的   按钮即可断开服务器的连接。", "完成FTP服务器的各項操作或傳输任务後，單擊工具欄的   按鈕即可斷開服务器的連接。"},
        {"Label018", "【新建文件夹】", "【新建文件夾】"},
        {"Label023", "【重命名文件或文件夹】", "【重命名文件或文件夾】"},
        {"Label029", "【删除文件或文件夹】", "【删除文件或文件夾】"},
        {"Label034", "【上传文件】", "【上傳文件】"},
        {"Label036", "文件浏览区域，Lanternbay会开始上传文件。在传输文件时队列窗口将显示传输文件列表，状态", "文件浏覽区域，Lanternbay會開始上傳文件。在傳输文件时隊列窗口將显示傳输文件列表，狀态"},
        {"Label038", "【下载文件】", "【下載文件】"},
        {"Label042", "【智能升级】", "【智能升級】"},
        {"epLabel1", "然后点击“开始”，", "然後點擊“開始”，"},
    };
    for (const bool simple : {true, false}) {
        THelpForm form(simple);
        // Must hold before going on: the second loop uses one index for both lists.
        ASSERT_EQ(form.Lines.size(), HelpLines().size());
        for (const auto& row : quoted) {
            SCOPED_TRACE(row.Name);
            ASSERT_NE(form.Line(row.Name), nullptr);
            EXPECT_EQ(form.Line(row.Name)->Caption(), simple ? row.Simplified : row.Traditional);
        }
        // Every line shows the chosen script's text, and no line is empty.
        for (std::size_t i = 0; i < HelpLines().size(); ++i) {
            const THelpLine& line = HelpLines()[i];
            EXPECT_EQ(form.Lines[i]->objectName(), line.Name);
            EXPECT_EQ(form.Lines[i]->Caption(), line.Text.In(simple));
            EXPECT_FALSE(form.Lines[i]->Caption().isEmpty()) << line.Name;
        }
    }
}

// A menu as the menu bar shows it: the caption without its blanks and its
// keyboard mark "(&X)".
QString MenuWords(const char* itemName, bool simple)
{
    // For example, "文件(&F)" becomes "文件". simplified() also trims the ends and reduces inner runs
    // of blanks to one.
    QString caption = MenuCaption(itemName, simple);
    caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return caption.simplified();
}

TEST(HelpAboutTest, TheHelpNamesMenusThatExistAndNoLineOpensWithPunctuation)
{
    // Every “menu”→“item” the page names is a top-level menu of the window
    // and a menu item, in the page's script.
    const QRegularExpression menuPath(QStringLiteral("“([^”]+)”→“([^”]+)”"));
    for (const bool simple : {true, false}) {
        SCOPED_TRACE(simple);
        THelpForm form(simple);
        // Counts the menu paths found, so that a page where the pattern matches nothing fails at
        // the end and does not pass unchecked.
        int paths = 0;
        for (std::size_t i = 0; i < form.Lines.size(); ++i) {
            const QString text = form.Lines[i]->Caption();
            // Chinese typesetting never starts a line with these marks (a
            // piece that runs on behind the line above starts no line).
            const QString first = text.trimmed().left(1);
            // The empty check is needed because contains() is true for an empty string, so a blank
            // line would count as opening with punctuation.
            if (!HelpLines()[i].RunsOn && !first.isEmpty()) {
                EXPECT_FALSE(QStringLiteral("，。、；：？！）”」』").contains(first)) << text.toStdString();
            }
            // One line may name several paths, so each match is taken in turn; group 1 is the menu
            // and group 2 the item, both without their quotation marks.
            for (auto match = menuPath.globalMatch(text); match.hasNext();) {
                const auto found = match.next();
                ++paths;
                // Top-level menus are the captions with a keyboard mark.
                bool menu = false, item = false;
                for (const TMenuCaption& row : MenuCaptionTable()) {
                    const bool topLevel = row.Caption.In(simple).contains(QStringLiteral("(&"));
                    // The flags gather over the whole table: one row has to match the menu and
                    // another the item. Which menu the item belongs to is not compared.
                    menu = menu || (topLevel && MenuWords(row.Name, simple) == found.captured(1));
                    item = item || (!topLevel && MenuWords(row.Name, simple) == found.captured(2));
                }
                EXPECT_TRUE(menu && item) << found.captured(0).toStdString();
            }
        }
        EXPECT_GE(paths, 1);
    }
}

TEST(HelpAboutTest, EscapeClosesTheHelpWindowAndOtherKeysDoNot)
{
    THelpForm form(true);
    form.show();
    // Return and Space are included because they can press a button in a dialog, and that might
    // close the window.
    for (const int key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_F1}) {
        Key(form, key);
        EXPECT_TRUE(form.isVisible()) << key;
    }
    Key(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // QDialog answers Escape with reject(), which hides the window and leaves this result.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(HelpAboutTest, LinksOpenThroughTheDesktopAndAreUnderlinedWhileHovered)
{
    UrlCatcher catcher;
    THelpForm help(true);
    TAboutOur about;
    const struct {
        TLinkLabel* Link;
        const char* Url;
    } links[] = {
        {help.HomeLink, ProductHomePage},
        {help.MailLink, "mailto:support@lanternbay.example"},
        {about.Label2, ProductHomePage},
        {about.Label3, "mailto:support@lanternbay.example"},
    };
    for (const auto& row : links) {
        SCOPED_TRACE(row.Url);
        // Emptied for each link, so the comparison below proves that this click opened exactly one
        // address.
        catcher.Opened.clear();
        Click(*row.Link);
        EXPECT_EQ(catcher.Opened, QList<QUrl>{QUrl(QString::fromLatin1(row.Url))});
        EXPECT_EQ(row.Link->textFormat(), Qt::PlainText);

        // Enter and leave are sent by hand, so the result does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(row.Link, &enter);
        EXPECT_TRUE(row.Link->Underlined());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row.Link, &leave);
        EXPECT_FALSE(row.Link->Underlined());
    }
}

TEST(HelpAboutTest, ALinkTheDesktopCannotOpenIsReportedInTheWindowsScript)
{
    // OpenUrl is one function shared by all links; it is kept here and put back at the end for the
    // tests that follow.
    const auto saved = TLinkLabel::OpenUrl;
    QList<QUrl> tried;
    TLinkLabel::OpenUrl = [&](const QUrl& url) {
        tried << url;
        return false; // no browser, no mail program
    };
    QStringList told;
    // Answers each message box without showing it, and records the text so that the reports can be
    // compared in order.
    SetMessageBoxScript([&](const QString& text, const QString&, TMsgType type, TMsgButtons) {
        EXPECT_EQ(type, mtError);
        told << text;
        return 1;
    });
    const QString home = QString::fromLatin1(ProductHomePage);
    const QString mail = QStringLiteral("mailto:support@lanternbay.example");
    for (const bool simplified : {true, false}) {
        SCOPED_TRACE(simplified ? "simplified" : "traditional");
        // The expected report is the message in the current script with the address put in its
        // placeholder.
        const auto expected = [&](const QString& url) { return MessageWords::LinkNotOpened.In(simplified).arg(url); };
        told.clear();
        THelpForm help(simplified);
        Click(*help.HomeLink);
        Click(*help.MailLink);
        TAboutOur about;
        about.SimpleLanguage = simplified;
        // The about links are clicked while the box is running modally, after its script has been
        // chosen through SimpleLanguage; the help form gets its script in the constructor instead.
        test::ScriptGuard guard([&](QDialog&) {
            Click(*about.Label2);
            Click(*about.Label3);
            return 0;
        });
        about.ShowModal();
        // Comparing the whole list checks the order as well as the number: one report per click,
        // first the help window's two links, then the about box's.
        EXPECT_EQ(told, (QStringList{expected(home), expected(mail), expected(home), expected(mail)}));
        EXPECT_TRUE(told.value(0).contains(simplified ? QStringLiteral("无法打开") : QStringLiteral("無法打開")));
    }
    // Two scripts, two windows and two links each: 2 * 2 * 2 = 8 attempts.
    EXPECT_EQ(tried.size(), 8);
    SetMessageBoxScript({});
    TLinkLabel::OpenUrl = saved;
}

TEST(HelpAboutTest, TheOpenersSetCaptionAndSizeAndTheAboutBoxItsTexts)
{
    for (const bool simple : {true, false}) {
        SCOPED_TRACE(simple);
        // Filled in by the script below, because the openers make their windows themselves and the
        // test can reach them only while they run.
        QString helpTitle, aboutTitle, description, ok;
        QSize helpSize, aboutSize;
        test::ScriptGuard script([&](QDialog& dialog) {
            if (auto* about = qobject_cast<TAboutOur*>(&dialog)) {
                aboutTitle = dialog.windowTitle();
                aboutSize = dialog.size();
                description = about->Label4->text();
                ok = about->bsSkinButton1->text();
                about->bsSkinButton1->click();
                // The cast gives both return statements the type int, which the lambda needs for
                // its deduced return type.
                return int(QDialog::Accepted);
            }
            helpTitle = dialog.windowTitle();
            helpSize = dialog.size();
            return test::EscapeKey;
        });
        // The script's EscapeKey, -1, has to reach the caller as Rejected.
        EXPECT_EQ(ShowHelpWindow(nullptr, simple), QDialog::Rejected);
        EXPECT_EQ(ShowAboutBox(nullptr, simple), QDialog::Accepted);
        EXPECT_EQ(helpTitle, simple ? "使用帮助" : "使用幫助");
        EXPECT_EQ(helpSize, QSize(606, 384));
        EXPECT_EQ(aboutTitle, simple ? "关于" : "關于");
        EXPECT_EQ(aboutSize, QSize(378, 146));
        EXPECT_EQ(description, simple ? "Lanternbay是一个支持FTP协议的远程文件管理软件" : "Lanternbay是一個支持FTP協議的遠程文件管理軟件");
        EXPECT_EQ(ok, simple ? "确  定" : "確  定");
    }
}

TEST(HelpAboutTest, ScreenshotsInBothScripts)
{
    TSkinData::Instance().Load(1, TSkinData::IsWideScreen(test::PrimaryScreenWidth()));
    TSkinData::Instance().ApplySkin(*qApp);
    for (const bool simple : {true, false}) {
        const QString script = simple ? "simplified" : "traditional";
        test::ScriptGuard guard([&](QDialog& dialog) {
            // Only two kinds of window are opened here, so one that is not the help form is the
            // about box. The same result makes the static_cast further down valid.
            const bool help = qobject_cast<THelpForm*>(&dialog) != nullptr;
            EXPECT_FALSE(test::SaveScreenshot(dialog, (help ? "help-" : "about-") + script).isEmpty());
            EXPECT_EQ(test::MissingGlyphs(dialog), QStringList());
            if (help) {
                // The whole page, and the window scrolled to its end.
                auto& form = static_cast<THelpForm&>(dialog);
                EXPECT_FALSE(test::SaveScreenshot(*form.bsSkinPanel1, "help-page-" + script).isEmpty());
                // Moves to the end of the page before the next picture, which would otherwise
                // repeat the first one.
                form.bsSkinScrollBar1->setValue(form.bsSkinScrollBar1->maximum());
                EXPECT_FALSE(test::SaveScreenshot(dialog, "help-end-" + script).isEmpty());
            }
            return test::EscapeKey;
        });
        ShowHelpWindow(nullptr, simple);
        ShowAboutBox(nullptr, simple);
    }
    // The skin was applied to the whole application, so it is taken off for the tests that follow.
    qApp->setStyleSheet({});
}

} // namespace
} // namespace lb

#include "HelpAboutTest.moc"
