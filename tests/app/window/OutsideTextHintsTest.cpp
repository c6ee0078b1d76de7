// Text from outside stays text in every tool tip: a server that greets with
// markup, and names (listed by the server, or local) that Qt would read as
// an image naming a local file, never make the program open that file when
// the pointer rests on them.
#include "ConnectScripts.h"
#include "FifoProbe.h"
#include "MarkupNames.h"
#include "PaneTestSupport.h"

#include "app/dialogs/RemoteDirForm.h"
#include "remoteviews/FtpTreeView.h"
#include "support/ShellTestEnv.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>

namespace lb {
namespace {

using namespace test;

// The text a tool tip shows, as the user reads it.
QString ShownText(const QString& tip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    // A line wider than the screen shows in rows; read them as one line.
    QString shown = document.toPlainText();
    shown.remove(QChar::LineSeparator).remove(QChar::ParagraphSeparator).remove(u'\n');
    return shown;
}

// Rests the pointer on `rect` of `view`'s viewport, as the window system
// reports it; the tool tip shown then, or nothing.
QString HoverTip(QAbstractItemView& view, const QRect& rect)
{
    QToolTip::hideText();
    Pump(10);
    const QPoint at = rect.center();
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    Pump(50);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QRect RowRect(QAbstractItemView& view, int row)
{
    return view.visualRect(view.model()->index(row, 0));
}

TEST(OutsideTextHintsTest, MarkupFromTheServerOrInANameShowsAsTextAndOpensNoLocalFile)
{
    TShellTestEnv env;
    TFifoProbe probe(env.Work() + "/probe");
    ASSERT_TRUE(probe.Made);
    const std::string name = ImageTag(env.Work() + "/probe", false);
    const std::string greeting = ImageTag(env.Work() + "/probe", true) + std::string(300, 'x');
    std::string why;
    auto server = PyFtpdServer::Start("tester", "s3cret", &why, 0, {}, greeting);
    LB_REQUIRE_SERVER(server, why);
    ASSERT_TRUE(server->AddFile(name, "x"));
    ASSERT_TRUE(server->AddFolder(name + "d"));
    const QString localFolder = env.Work() + "/local";
    TShellTestEnv::MakeFile(localFolder + "/" + QString::fromStdString(name));

    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    f.JamShellList1->SetPath(localFolder);
    ScriptPaste(QStringLiteral("ftp://tester:s3cret@127.0.0.1:%1/").arg(server->Port()));
    PressInWindow(f, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Settled(f) && RemoteNames(f).count(name) > 0; }, kServerMs)) << LogText(f).toStdString();
    SetExecModalScript({});
    SelectRemote(f, {name});
    PressKey(f.SkiffListView1->ActiveView(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return f.ListViewSend->model()->rowCount() > 0; }));

    // Each place, the row that holds the outside text, and the text that row
    // shows (a tool tip, where the place has one, shows it whole).
    struct TPlace {
        const char* Name;
        QAbstractItemView* View;
        std::function<int()> Row;
        QString Text;
    };
    QAbstractItemView& remote = *f.SkiffListView1->ActiveView();
    TSkiffMessenger& log = *f.SkiffMessenger1;
    const auto logRow = [&log, &greeting] {
        for (int row = 0; row < log.model()->rowCount(); ++row)
            if (log.model()->index(row, 0).data().toString().contains(QString::fromStdString(greeting)))
                return row;
        return -1;
    };
    const auto remoteRow = [&f, &name] {
        const TSkiffListModel* model = f.SkiffListView1->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->Name(row) == name)
                return row;
        return -1;
    };
    const std::vector<TPlace> places = {
        {"log", &log, logRow, QString::fromStdString(greeting)},
        {"remote list", &remote, remoteRow, QString::fromStdString(name)},
        {"local list", f.JamShellList1, [&f, &name] { return f.JamShellList1->FindItem(QString::fromStdString(name)); },
         QString::fromStdString(name)},
        {"queue", f.ListViewSend, [] { return 0; }, QString::fromStdString(name)},
    };
    for (const TPlace& place : places) {
        SCOPED_TRACE(place.Name);
        const int row = place.Row();
        ASSERT_GE(row, 0);
        place.View->scrollTo(place.View->model()->index(row, 0));
        const QString tip = HoverTip(*place.View, RowRect(*place.View, row));
        EXPECT_FALSE(probe.Opened()) << "a local file was read for the tool tip";
        if (!tip.isEmpty()) {
            EXPECT_TRUE(ShownText(tip).contains(place.Text)) << tip.toStdString();
        }
        if (place.View == &log || place.View == &remote) {
            EXPECT_FALSE(tip.isEmpty()) << "the whole text shows in a tool tip";
        }
    }

    // The remote folder picker shows the folder of the same name.
    bool pickerHovered = false;
    const std::function<int(QDialog&)> script = [&](QDialog& dialog) {
        auto* picker = qobject_cast<TRemoteDirForm*>(&dialog);
        if (picker == nullptr)
            return int(QDialog::Rejected);
        QTreeWidget& tree = *picker->SkiffTreeView1;
        const QString folder = QString::fromStdString(name + "d");
        QTreeWidgetItem* item = nullptr;
        WaitFor([&] {
            const auto found = tree.findItems(folder, Qt::MatchExactly | Qt::MatchRecursive);
            item = found.isEmpty() ? nullptr : found.first();
            return item != nullptr;
        }, kServerMs);
        if (item != nullptr) {
            tree.scrollToItem(item);
            const QString tip = HoverTip(tree, tree.visualItemRect(item));
            pickerHovered = true;
            EXPECT_FALSE(probe.Opened()) << "a local file was read for the folder tree's tool tip";
            if (!tip.isEmpty()) {
                EXPECT_TRUE(ShownText(tip).contains(folder)) << tip.toStdString();
            }
        }
        return int(QDialog::Rejected);
    };
    bool pickerShown = false;
    const auto shown = [&](QDialog& dialog) {
        pickerShown = pickerShown || qobject_cast<TRemoteDirForm*>(&dialog) != nullptr;
        return script(dialog);
    };
    SetExecModalScript(shown);
    ASSERT_TRUE(ChooseFromMenuBar(f, "mmiRemoteFile", "mmiRemoteFileViewDirectory"));
    SetExecModalScript({});
    EXPECT_TRUE(pickerShown);
    EXPECT_TRUE(pickerHovered);
    QToolTip::hideText();
}

} // namespace
} // namespace lb
