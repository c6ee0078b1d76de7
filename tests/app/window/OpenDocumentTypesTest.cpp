// Ctrl+E on a remote file downloads it and hands it to the desktop's opener
// only when its name says it is a document the desktop shows; a launcher,
// an installer, compiled code, a help file or an office document with
// macros is kept and the user told where.
#include "PaneTestSupport.h"

#include <QTemporaryDir>

namespace lb {
namespace {

using namespace test;

TEST(OpenDocumentTypesTest, CtrlEOpensOnlyDocumentsByName)
{
    struct Case {
        const char* Name;
        bool Opened;
    };
    const Case cases[] = {
        {"notes.txt", true},
        {"readme.md", true},
        {"table.csv", true},
        {"page.html", true},
        {"server.log", true},
        {"picture.png", true},
        {"PHOTO.JPG", true},
        {"song.mp3", true},
        {"clip.mp4", true},
        {"paper.pdf", true},
        {"REPORT.PDF", true},
        {"letter.docx", true},
        {"sheet.xlsx", true},
        {"slides.pptx", true},
        {"text.odt", true},
        {"bundle.zip", true},
        {"bundle.tar.gz", true},
        {"bundle.7z", true},
        {"start.jnlp", false},
        {"app.flatpakref", false},
        {"app.snap", false},
        {"module.pyc", false},
        {"settings.reg", false},
        {"macros.docm", false},
        {"MACROS.DOCM", false},
        {"help.chm", false},
        {"launcher.desktop", false},
        {"run.sh", false},
        {"RUN.SH", false},
        {"README", false},
        {"a.pdf.exe", false},
        {"tool.jar", false},
        {"setup.msi", false},
        {"photo.jpg.desktop", false},
    };
    std::string why;
    auto server = PyFtpdServer::Start("tester", "s3cret", &why);
    LB_REQUIRE_SERVER(server, why);
    for (const Case& c : cases)
        ASSERT_TRUE(server->AddFile(c.Name, "plain words\n"));
    QTemporaryDir local;
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    ASSERT_TRUE(ConnectTo(f, server->Port(), "tester", "s3cret"));
    ASSERT_TRUE(WaitForRemote(f, "run.sh"));
    f.JamShellList1->SetPath(local.path());
    // The desktop's opener is never reached from a test.
    QStringList opened;
    f.OpenDocument = [&opened](const QString& path) {
        opened.append(path);
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        opened.clear();
        TBoxes boxes;
        SelectRemote(f, {c.Name});
        PressKey(f.SkiffListView1->ActiveView(), Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return Settled(f) && QFileInfo(local.filePath(c.Name)).isFile(); }, kServerMs));
        Pump(20);
        EXPECT_EQ(opened, c.Opened ? QStringList{local.filePath(c.Name)} : QStringList());
        // A refused file is kept, and the user learns where.
        ASSERT_EQ(boxes.Texts.size(), c.Opened ? 0u : 1u);
        if (!c.Opened) {
            EXPECT_TRUE(boxes.Texts[0].contains(local.filePath(c.Name)));
        }
    }
}

} // namespace
} // namespace lb
