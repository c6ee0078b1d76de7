// The site store "ftp.dat" as the user meets it through the main window:
// what the site manager (F4) shows and tells, and what is on the disk after
// it closed.
#include "PaneTestSupport.h"

#include "app/sites/SiteFile.h"
#include "app/sites/SiteManage.h"
#include "app/sites/SiteTreeView.h"
#include "platform/ProgramFolders.h"
#include "support/FileAccessLimit.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

#include <sys/stat.h>

namespace lb {
namespace {

using namespace test;

QString StorePath() { return ProgramFolder() + QStringLiteral("/ftp.dat"); }

// A store with one site in one group, as an earlier run saved it.
QByteArray StoredSites()
{
    TSiteStore store;
    TSiteNode* group = store.AddSiteNode(store.MakeTopNode(), true, QStringLiteral("公司"));
    store.AddSiteNode(group, false, QStringLiteral("文件服务器"))->Info.ServerName = QStringLiteral("ftp.example");
    return WriteSiteFile(store);
}

std::vector<std::string> Std(const std::vector<QString>& texts)
{
    std::vector<std::string> result;
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

class SiteStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(StorePath());
        QFile::remove(StorePath() + QStringLiteral(".damaged"));
    }
    void TearDown() override
    {
        SetExecModalScript({});
        QFile::remove(ProgramFolder() + QStringLiteral("/Config.ini"));
        QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(StorePath());
        QFile::remove(StorePath() + QStringLiteral(".damaged"));
    }
};

// A store that is there but cannot be read (root's after a run under sudo,
// say) is not a damaged store: it may hold every site the user has. The
// manager says why it shows none, a closing that would save is refused and
// told, in the interface's script, and the file is neither moved aside nor
// written over.
TEST_F(SiteStoreFileTest, AStoreThatCannotBeReadIsToldAndNeverWrittenOver)
{
    const struct {
        const char* Script;
        const char* Config;
        const char* CannotRead; // %1 the store, %2 the reason
        const char* Refused;
    } cases[] = {
        {"simplified", "[Load]\nSimpleLanguage=1\n",
            "   无法读取站点文件“%1”：%2。已保存的站点无法显示，站点的修改也无法保存，该文件不会被改写。",
            "   站点文件“%1”无法读取（%2），站点管理中的修改未能保存，该文件未被改写。"},
        {"traditional", "[Load]\nSimpleLanguage=0\n",
            "   無法讀取站點文件“%1”：%2。已保存的站點無法顯示，站點的修改也無法保存，該文件不會被改寫。",
            "   站點文件“%1”無法讀取（%2），站點管理中的修改未能保存，該文件未被改寫。"},
    };
    const QByteArray stored = StoredSites();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        WriteAll(ProgramFolder() + QStringLiteral("/Config.ini"), c.Config);
        WriteAll(StorePath(), stored);
        ASSERT_TRUE(QFile::setPermissions(StorePath(), QFile::WriteOwner));
        {
            TFileAccessLimit limit;
            ASSERT_TRUE(limit.Active());
            TBoxes boxes;
            TStartupWindows windows = StartWindow();
            TMainForm& f = *windows.MainForm;
            // The system's reason, in the words the program's other file
            // errors use once the window is there.
            QFile probe(StorePath());
            ASSERT_FALSE(probe.open(QIODevice::ReadOnly));
            const QString reason = probe.errorString();
            int topNodes = -1, children = -1;
            std::vector<QString> toldBeforeClosing, toldAtClosing;
            SetExecModalScript([&](QDialog& dialog) {
                auto* form = qobject_cast<TSiteForm*>(&dialog);
                if (form == nullptr)
                    return int(QDialog::Rejected);
                topNodes = form->SiteTreeView->topLevelItemCount();
                children = topNodes > 0 ? form->SiteTreeView->topLevelItem(0)->childCount() : -1;
                toldBeforeClosing = boxes.Texts;
                // The user adds a site and closes the window.
                form->SiteTreeView->setCurrentItem(form->SiteTreeView->topLevelItem(0));
                QTest::mouseClick(form->NewSite, Qt::LeftButton);
                form->SiteServerName->setFocus();
                QTest::keyClicks(form->SiteServerName, QStringLiteral("ftp.new.example"));
                QTest::mouseClick(form->CloseSiteManage, Qt::LeftButton);
                // What the closing told (the seam closes the window once more).
                toldAtClosing = boxes.Texts;
                return dialog.result();
            });
            EXPECT_TRUE(boxes.Texts.empty());
            PressInWindow(f, Qt::Key_F4);
            EXPECT_TRUE(WaitFor([&] { return topNodes >= 0 && !f.SiteForm->isVisible(); }));

            // Only the top node, and the reason why, before the user does anything.
            EXPECT_EQ(topNodes, 1);
            EXPECT_EQ(children, 0);
            const std::string cannotRead = QString::fromUtf8(c.CannotRead).arg(StorePath(), reason).toStdString();
            const std::string refused = QString::fromUtf8(c.Refused).arg(StorePath(), reason).toStdString();
            EXPECT_EQ(Std(toldBeforeClosing), std::vector<std::string>({cannotRead}));
            EXPECT_EQ(Std(toldAtClosing), std::vector<std::string>({cannotRead, refused}));
            SetExecModalScript({});
            windows = {};
        }
        EXPECT_FALSE(QFile::exists(StorePath() + QStringLiteral(".damaged")));
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(StorePath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0200u);
        ASSERT_TRUE(QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_TRUE(ReadAll(StorePath()) == stored);
    }
}

} // namespace
} // namespace lb
