// Pictures of the small dialogs in both scripts, for people to look at; the
// test fails when a text lacks glyphs.
#include "app/controls/SkinData.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/dialogs/PropertyForm.h"
#include "app/dialogs/QueueInfoForm.h"
#include "app/dialogs/RemoteDirForm.h"
#include "app/dialogs/SitePassword.h"
#include "app/dialogs/SiteUser.h"
#include "app/lang/ScriptText.h"
#include "remoteviews/FtpTreeView.h"

#include "DialogScript.h"
#include "support/Screenshots.h"
#include "support/ShellTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lb {
namespace {

// Puts the skin on the whole application for each test. The destructor takes the style sheet off
// again, because qApp outlives the fixture and later tests would inherit it.
struct DialogsScreenshotTest : testing::Test {
    DialogsScreenshotTest()
    {
        TSkinData::Instance().Load(1, TSkinData::IsWideScreen(test::PrimaryScreenWidth()));
        TSkinData::Instance().ApplySkin(*qApp);
    }
    ~DialogsScreenshotTest() override { qApp->setStyleSheet({}); }

    // Saves a picture named, for example, dialogs-LocalDirForm-simplified, and fails if nothing
    // was saved or if a text has characters without a glyph.
    static void Shoot(QWidget& dialog, const QString& name, bool simple)
    {
        const QString file = QStringLiteral("dialogs-%1-%2").arg(name, simple ? "simplified" : "traditional");
        EXPECT_FALSE(test::SaveScreenshot(dialog, file).isEmpty());
        EXPECT_EQ(test::MissingGlyphs(dialog), QStringList()) << file.toStdString();
    }
    // Being a member, it is built before the constructor body loads the skin and destroyed after
    // the destructor body has run.
    test::TShellTestEnv Env;
};

TEST_F(DialogsScreenshotTest, TheSixSmallDialogsInBothScripts)
{
    for (const bool simple : {true, false}) {
        // This dialog and the next are pictured directly, without running modally, so their
        // captions are set here in the wanted script.
        TLocalDirForm local;
        local.setWindowTitle(TScriptText{"浏览本地目录", "浏覽本地目錄"}.In(simple));
        local.bsSkinButton1->setText(TScriptText{"确  定", "確  定"}.In(simple));
        Shoot(local, "LocalDirForm", simple);

        TRemoteDirForm remote(nullptr);
        remote.setWindowTitle(TScriptText{"浏览远程目录", "浏覽遠程目錄"}.In(simple));
        remote.bsSkinButton1->setText(TScriptText{"确  定", "確  定"}.In(simple));
        // The tree owns the root item and the root owns its children, so they all go with the
        // dialog.
        auto* root = new QTreeWidgetItem(remote.SkiffTreeView1, {"ftp://127.0.0.1/"});
        for (const char* name : {"pub", "上传", "下載", "文档"})
            new QTreeWidgetItem(root, {QString::fromUtf8(name)});
        root->setExpanded(true);
        Shoot(remote, "RemoteDirForm", simple);

        // Runs for each modal window opened further down, in place of a user. It recognises the
        // window by its type, fills in sample texts, takes the picture and returns Escape so that
        // the opening call can finish. The guard ends with the loop pass, which removes the script
        // again.
        test::ScriptGuard script([&](QDialog& dialog) {
            if (auto* queue = qobject_cast<TQueueInfoForm*>(&dialog)) {
                queue->LocalFilePath->setText("/home/用户/资料/报告.doc");
                queue->RemoteFilePath->setText("/pub/资料/报告.doc");
                Shoot(dialog, "QueueInfoForm", simple);
            } else if (auto* property = qobject_cast<TPropertyForm*>(&dialog)) {
                property->PropertyFileName->setText("发布说明.txt");
                property->PropertyType->setText(TScriptText{"类型：文本文档", "類型：文本文檔"}.In(simple));
                property->PropertySize->setText(TScriptText{"大小：2048 字节", "大小：2048 字節"}.In(simple));
                property->PropertyDate->setText("日期：2026-12-17 10:30");
                property->PropertyPosition->setText("位置：/pub");
                Shoot(dialog, "PropertyForm", simple);
            } else {
                // The class name carries its namespace; section with -1 keeps only what follows
                // the last "::", so lb::TName is saved as TName.
                Shoot(dialog, QString::fromLatin1(dialog.metaObject()->className()).section("::", -1), simple);
            }
            return test::EscapeKey;
        });
        TQueueInfoForm queue(&local);
        queue.SimpleLanguage = simple;
        queue.ShowModal();
        TPropertyForm property;
        property.setWindowTitle(TScriptText{"属性", "屬性"}.In(simple));
        property.SimpleLanguage = simple;
        property.PermissionText = "-rw-r--r--";
        property.ShowModal();
        QString answer;
        // The answer is not looked at: these two calls only open their windows so that the script
        // can picture them.
        AskPassword(nullptr, simple, answer);
        AskUserName(nullptr, simple, answer);
    }
}

} // namespace
} // namespace lb
