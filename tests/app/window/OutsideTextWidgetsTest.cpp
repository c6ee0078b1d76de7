// Text from outside stays text in every widget: a name that Qt would read
// as an image naming a local FIFO never makes the program open that FIFO,
// whether the name goes through the local pane's operations (each shows it
// in its progress dialog) or shows in any window or dialog the program has.
#include "ConnectScripts.h"
#include "FifoProbe.h"
#include "MarkupNames.h"
#include "PaneTestSupport.h"

#include "app/session/PastURL.h"
#include "app/sites/SiteFile.h"
#include "app/sites/SiteManage.h"
#include "app/sites/SiteStore.h"
#include "app/sites/SiteTreeView.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolders.h"
#include "platform/shell/ShellClipboard.h"
#include "support/ShellTestEnv.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace lb {
namespace {

using namespace test;

// Drags the files `paths` from outside onto `caption`'s item of the local
// list and drops them there.
void DropOnItem(TMainForm& f, const QStringList& paths, const QString& caption)
{
    TJamShellList& list = *f.JamShellList1;
    const QPoint point = list.visualRect(list.model()->index(list.FindItem(caption), 0)).center();
    const std::unique_ptr<QMimeData> data(MakeFileMimeData(paths, false));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QWidget* viewport = list.viewport();
    QDragEnterEvent enter(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(point), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(OutsideTextWidgetsTest, LocalOperationsOnAMarkupNameOpenNoFileTheNameSpells)
{
    TShellTestEnv env;
    TStartupWindows w = StartWindow();
    TMainForm& f = *w.MainForm;
    TBoxes boxes; // every question answered with OK

    // Each key or gesture of the local pane on a file beside a folder "sub",
    // and what the folder and "sub" hold afterwards.
    struct TCase {
        const char* Name;
        std::function<void(const QString& folder, const QString& name)> Act;
        bool KeptInFolder;
        bool InSub;
    };
    const std::vector<TCase> cases = {
        {"Del", [&f](const QString&, const QString& name) {
             SelectLocal(f, {name});
             PressKey(f.JamShellList1, Qt::Key_Delete);
         }, false, false},
        {"Shift+Del", [&f](const QString&, const QString& name) {
             SelectLocal(f, {name});
             PressKey(f.JamShellList1, Qt::Key_Delete, Qt::ShiftModifier);
         }, false, false},
        {"Ctrl+C, then Ctrl+V in the folder below", [&f](const QString&, const QString& name) {
             SelectLocal(f, {name});
             PressKey(f.JamShellList1, Qt::Key_C, Qt::ControlModifier);
             SelectLocal(f, {QStringLiteral("sub")});
             PressKey(f.JamShellList1, Qt::Key_Return);
             ASSERT_TRUE(WaitFor([&f] { return f.JamShellList1->ItemCount() == 0; }));
             PressKey(f.JamShellList1, Qt::Key_V, Qt::ControlModifier);
         }, true, true},
        {"dropped on the folder", [&f](const QString& folder, const QString& name) {
             DropOnItem(f, {folder + u'/' + name}, QStringLiteral("sub"));
         }, false, true},
    };
    int round = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = env.Work() + QStringLiteral("/round%1").arg(++round);
        ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
        ASSERT_TRUE(QDir().mkpath(env.Work() + "/probes"));
        const QString probePath = env.Work() + QStringLiteral("/probes/fifo%1").arg(round);
        TFifoProbe probe(probePath);
        ASSERT_TRUE(probe.Made);
        const QString name = QString::fromStdString(ImageTag(probePath, true));
        TShellTestEnv::MakeFile(folder + u'/' + name, "content");
        f.JamShellList1->SetPath(folder);
        ASSERT_TRUE(WaitFor([&] { return f.JamShellList1->ItemCount() == 2; }));

        c.Act(folder, name);

        EXPECT_FALSE(probe.Opened()) << "a label read the name as an image and opened the file it names";
        EXPECT_EQ(Entries(folder).contains(name), c.KeptInFolder);
        EXPECT_EQ(Entries(folder + "/sub").join(u'|').toStdString(), c.InSub ? name.toStdString() : std::string());
    }
}

// Every window the test walks: each label in it, measured and painted as
// showing it does, reads its text as plain text. (The program has no label
// of its own rich text.)
class TWindowWalk {
public:
    void Walk(QWidget& window, const std::string& where)
    {
        window.grab();
        const QList<QLabel*> labels = window.findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label->window() != &window) // a window of its own, walked when it shows
                continue;
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << where << ": " << label->metaObject()->className() << " \"" << label->objectName().toStdString() << "\" shows \""
                << label->text().toStdString() << "\"";
        }
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            EXPECT_EQ(box->textFormat(), Qt::PlainText) << where << ": " << box->text().toStdString();
        }
        Walked.push_back(where);
    }
    // Whether a window whose description holds `what` was walked since the
    // `since`th walk.
    bool WalkedSince(std::size_t since, const std::string& what) const
    {
        return std::any_of(Walked.begin() + static_cast<std::ptrdiff_t>(std::min(since, Walked.size())), Walked.end(),
                           [&what](const std::string& where) { return where.find(what) != std::string::npos; });
    }
    std::vector<std::string> Walked;
    // Whether a question is answered Yes (or OK); otherwise it is closed
    // without a choice.
    bool AnswerYes = false;
};

// Walks the window `objectName` that the program shows without waiting for
// it, once it shows, and closes it.
void WalkModeless(TWindowWalk& walk, const QString& objectName)
{
    QWidget* shown = nullptr;
    WaitFor([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == objectName && window->isVisible())
                shown = window;
        return shown != nullptr;
    });
    if (shown == nullptr)
        return;
    walk.Walk(*shown, objectName.toStdString());
    shown->close();
}

// A site store someone else wrote: a group and a site whose names, server,
// user, folders and memo are all markup.
bool WriteMarkupStore(const QString& markup)
{
    TSiteStore store;
    TSiteNode* group = store.AddSiteNode(store.MakeTopNode(), true, markup);
    TSiteInfo& info = store.AddSiteNode(group, false, markup)->Info;
    info.ServerName = markup;
    info.RemotePath = markup;
    info.LocalPath = markup;
    info.Memo = markup;
    QFile file(ProgramFolder() + QStringLiteral("/ftp.dat"));
    const QByteArray bytes = WriteSiteFile(store);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Shows the site manager's last site, so that its fields show.
void ShowLastSite(QDialog& dialog)
{
    auto* form = qobject_cast<TSiteForm*>(&dialog);
    if (form == nullptr)
        return;
    QTreeWidget& tree = *form->SiteTreeView;
    tree.expandAll();
    QTreeWidgetItem* last = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
        last = *it;
    if (last != nullptr)
        tree.setCurrentItem(last);
    Pump(20);
}

TEST(OutsideTextWidgetsTest, EveryWindowShowsMarkupNamesAndServerTextAsText)
{
    TShellTestEnv env;
    TFifoProbe probe(env.Work() + "/probe");
    ASSERT_TRUE(probe.Made);
    const std::string name = ImageTag(env.Work() + "/probe", true);
    const QString markup = QString::fromStdString(name);
    std::string why;
    auto server = PyFtpdServer::Start("tester", "s3cret", &why, 0, {}, name);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile(name, "remote"));
    ASSERT_TRUE(server->AddFolder(name + "d"));
    const QString localFolder = env.Work() + "/local";
    TShellTestEnv::MakeFile(localFolder + u'/' + markup, "local");
    ASSERT_TRUE(QDir().mkpath(localFolder + u'/' + markup + "d"));
    ASSERT_TRUE(WriteMarkupStore(markup));
    {
        // Nothing leaves the machine from the update and feedback windows.
        TIniFile ini(ProgramFolder() + QStringLiteral("/Config.ini"));
        ini.WriteString(QStringLiteral("Option"), QStringLiteral("UpdateServer"), QStringLiteral("https://127.0.0.1:9/"));
        ini.WriteString(QStringLiteral("Option"), QStringLiteral("FeedbackServer"), QStringLiteral("https://127.0.0.1:9/"));
    }

    TWindowWalk walk;
    // Each modal window is walked as it shows and closed without a choice;
    // the pasted address is the server's.
    const QString address = QStringLiteral("ftp://tester:s3cret@127.0.0.1:%1/").arg(server->Port());
    SetExecModalScript([&](QDialog& dialog) {
        if (auto* paste = qobject_cast<TPastFtpURL*>(&dialog)) {
            paste->bsSkinEdit1->setText(address);
            paste->bsSkinButton1->click();
            return dialog.result();
        }
        dialog.show();
        Pump(50);
        ShowLastSite(dialog);
        walk.Walk(dialog, dialog.metaObject()->className() + ("/" + dialog.objectName().toStdString()));
        dialog.reject();
        dialog.hide();
        return int(QDialog::Rejected);
    });
    // The message boxes show for real, and are walked the same way.
    QTimer boxes;
    boxes.setInterval(20);
    QObject::connect(&boxes, &QTimer::timeout, [&walk] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        walk.Walk(*box, "message box \"" + box->text().toStdString() + "\"");
        QAbstractButton* yes = box->button(QMessageBox::Yes) != nullptr ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
        if (walk.AnswerYes && yes != nullptr)
            yes->click();
        else
            box->reject();
    });
    boxes.start();

    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    f.JamShellList1->SetPath(localFolder);
    PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Settled(f) && RemoteNames(f).count(name) > 0; }, kServerMs)) << LogText(f).toStdString();
    SelectRemote(f, {name});
    PressKey(f.SkiffListView1->ActiveView(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return f.QueueModel->rowCount() > 0; }));
    f.ListViewSend->selectionModel()->select(f.QueueModel->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    walk.Walk(f, "main window");

    const auto inRemote = [&f, &name](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [&f, &name, key, modifiers] {
            SelectRemote(f, {name});
            PressKey(f.SkiffListView1->ActiveView(), key, modifiers);
        };
    };
    const auto inLocal = [&f, &markup](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [&f, &markup, key, modifiers] {
            SelectLocal(f, {markup});
            PressKey(f.JamShellList1, key, modifiers);
        };
    };
    const auto choosing = [&f](const char* menu, const char* item) {
        return [&f, menu, item] { EXPECT_TRUE(ChooseFromMenuBar(f, menu, item)); };
    };
    const auto pressing = [&f](Qt::Key key) { return [&f, key] { PressInWindow(f, key); }; };
    // Each window the program has, opened the user's way, and the window
    // walked then.
    struct TOpening {
        const char* What;
        std::function<void()> Open;
        const char* Window;
        bool AnswerYes = false;
    };
    const std::vector<TOpening> openings = {
        {"rename on the server", inRemote(Qt::Key_F2), "InputQuery"},
        {"new folder on the server", choosing("mmiRemoteFile", "mmiRemoteFileCreateDirectory"), "InputQuery"},
        {"delete on the server", inRemote(Qt::Key_Delete), "message box"},
        {"properties and permissions", inRemote(Qt::Key_R, Qt::ControlModifier), "TPropertyForm"},
        {"remote folder picker", choosing("mmiRemoteFile", "mmiRemoteFileViewDirectory"), "TRemoteDirForm"},
        {"queue editor", choosing("mmiQueue", "mmiModifySelectQueue"), "TQueueInfoForm"},
        {"download over the local file", inRemote(Qt::Key_T, Qt::ControlModifier), "TOverDialog", true},
        {"local rename", inLocal(Qt::Key_F2), "InputQuery"},
        {"new local folder", choosing("mmiLocalFile", "mmiLocalFileCreateDirectory"), "InputQuery"},
        {"local delete", inLocal(Qt::Key_Delete), "message box"},
        {"local folder picker", choosing("mmiLocalFile", "mmiLocalFileViewDirectory"), "TLocalDirForm"},
        {"local properties", [&] {
             inLocal(Qt::Key_R, Qt::ControlModifier)();
             WalkModeless(walk, "ShellPropertiesWindow");
         }, "ShellPropertiesWindow"},
        {"open a queue file", choosing("mmiQueue", "mmiLoadQueue"), "FileDialog"},
        {"site manager", pressing(Qt::Key_F4), "TSiteForm"},
        {"quick connect", pressing(Qt::Key_F8), "TFastConnForm"},
        {"settings", pressing(Qt::Key_F6), "TSetForm"},
        {"help", pressing(Qt::Key_F1), "THelpForm"},
        {"about", choosing("mmiHelp", "mmiAbout"), "TAboutOur"},
        {"update", pressing(Qt::Key_F12), "TUpdateForm"},
        {"feedback", choosing("mmiHelp", "mmiSupport"), "TSendUserInfo"},
    };
    for (const TOpening& opening : openings) {
        SCOPED_TRACE(opening.What);
        const std::size_t before = walk.Walked.size();
        walk.AnswerYes = opening.AnswerYes;
        opening.Open();
        EXPECT_TRUE(WaitFor([&] { return Settled(f) && walk.WalkedSince(before, opening.Window); }, kServerMs))
            << opening.Window << " did not show";
        walk.Walk(f, std::string("main window after ") + opening.What);
    }
    boxes.stop();
    SetExecModalScript({});
    EXPECT_FALSE(probe.Opened()) << "a widget read outside text as markup and opened the file it names";
}

} // namespace
} // namespace lb
