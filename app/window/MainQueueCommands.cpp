// The queue window's commands: running the whole queue or one row, deleting
// and clearing rows, editing a row, saving and loading the queue, and
// reordering rows by dragging them within the list.
#include "app/window/Main.h"

#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "app/dialogs/LocalDirForm.h"
#include "app/dialogs/QueueInfoForm.h"
#include "app/lang/MessageWords.h"
#include "app/queue/IFunction.h"
#include "app/queue/QueueFile.h"
#include "app/queue/QueueModel.h"
#include "app/queue/QueueTexts.h"
#include "app/settings/LoadSettings.h"
#include "app/transfer/LocalWalk.h"
#include "app/transfer/TransferQueue.h"
#include "app/window/PaneRules.h"
#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "platform/FileDialogs.h"
#include "platform/Application.h"
#include "platform/IniFile.h"
#include "platform/LocalFiles.h"
#include "platform/LocalPath.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellWords.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>

namespace lb {

namespace {

// Hands the list's drag events to the window: only the list's own rows
// are taken, and only to reorder them.
class TQueueDragFilter final : public QObject {
public:
    TQueueDragFilter(TMainForm& form, TbsSkinQueueListView& list) : QObject(&list), Form(form), List(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->source() != &List || Form.RunState.Running()) {
                drag->ignore();
                return true;
            }
            Form.ListViewSendDragOver(drag->position().toPoint().y());
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() != &List) {
                drop->ignore();
                return true;
            }
            const int y = drop->position().toPoint().y();
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            Form.ListViewSendDragDrop(y);
            return true;
        }
        default:
            return false;
        }
    }

private:
    TMainForm& Form;
    TbsSkinQueueListView& List;
};

QString QueueFilter(bool simpleLanguage)
{
    return simpleLanguage ? QStringLiteral("队列文件 (*.TQU);;所有文件 (*)") : QStringLiteral("隊列文件 (*.TQU);;所有文件 (*)");
}

// What is wrong with a queue file, in the interface's words.
QString QueueFileErrorReason(const TQueueFileError& error, bool simpleLanguage)
{
    if (error.ErrorNumber != 0)
        return ShellErrnoText(error.ErrorNumber);
    if (error.DamagedAt >= 0)
        return MessageWords::QueueFileDamagedAt.In(simpleLanguage).arg(error.DamagedAt);
    return MessageWords::QueueFileUnreadable.In(simpleLanguage);
}

// The second line of a queue file's error: which file, and why.
QString QueueFileTold(const QString& name, const QString& reason)
{
    return QStringLiteral("\r   %1（%2）").arg(LocalPathDisplay(name), reason);
}

// The handle of the first selected row (the upper one), or none.
TQueueHandle FirstSelectedRow(const TbsSkinQueueListView& list, const TQueueModel& queue)
{
    int first = -1;
    for (const QModelIndex& index : list.selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first >= 0 ? queue.HandleAt(first) : NoQueueRow;
}

} // namespace

void TMainForm::popTransferSelectQueueClick()
{
    if (!ClientReady())
        return;
    const TQueueHandle row = FirstSelectedRow(*ListViewSend, *QueueModel);
    if (row == NoQueueRow)
        return;
    RunState.OverwriteForAll = false;
    TTransferContext context = TransferContext();
    try {
        TransferQueueRow(context, row);
    } catch (...) {
        HandleException();
    }
    RunEnded();
}

void TMainForm::popDeleteSelectQueueClick()
{
    if (Skiff1->Busy || RunState.Running())
        return;
    // The row is taken before the question: only that row goes.
    const TQueueHandle row = FirstSelectedRow(*ListViewSend, *QueueModel);
    if (row == NoQueueRow)
        return;
    if (MessageBox(this, Text(QStringLiteral("   您是否确定删除选定的队列项目？"), QStringLiteral("   您是否確定刪除選定的隊列項目？")),
                   windowTitle(), mtConfirmation, mbOKCancel) == IDOK &&
        !RunState.Running())
        QueueModel->Remove(row);
}

void TMainForm::popClearAllQueueClick()
{
    if (Skiff1->Busy || RunState.Running() || QueueModel->Count() == 0)
        return;
    if (MessageBox(this, Text(QStringLiteral("   您是否确定删除所有队列项目？"), QStringLiteral("   您是否確定刪除所有隊列項目？")),
                   windowTitle(), mtConfirmation, mbOKCancel) == IDOK)
        QueueModel->Clear();
}

void TMainForm::popModifySelectQueueClick()
{
    if (Skiff1->Busy || RunState.Running())
        return;
    const TQueueHandle handle = FirstSelectedRow(*ListViewSend, *QueueModel);
    const TQueueRow* found = QueueModel->Find(handle);
    if (found == nullptr)
        return;
    TQueueInfoForm form(LocalDirForm, this);
    form.SimpleLanguage = SimpleLanguage;
    // The local path shows as it reads; kept unchanged, it keeps its bytes.
    form.SetLocalPath(found->Caption);
    // The remote path is the server's bytes: shown as its text, and kept as
    // those bytes unless the user changed the text.
    const QString shownRemote = ShownPath(*Skiff1, found->SubItems[TQueueRow::Remote]);
    form.RemoteFilePath->setText(shownRemote);
    form.ShowFiles = found->IsUpload();
    if (form.ShowModal() != QDialog::Accepted)
        return;
    // The row may have gone while the editor was open.
    found = QueueModel->Find(handle);
    if (found == nullptr)
        return;
    TQueueRow row = *found;
    const std::string local = form.LocalPath();
    const bool folder = LocalFolderExists(local);
    if (row.IsUpload()) {
        if (folder) {
            row.Caption = local;
            row.SubItems[TQueueRow::Size] = FolderMarker;
        } else if (IsRegularLocalFile(local, true)) {
            row.Caption = local;
            row.SubItems[TQueueRow::Size] = FileSizeText(row.Caption);
        }
    } else if (folder) {
        row.Caption = local;
    }
    // An edited path is spelled part by part: its folders may differ in how
    // they spell names.
    if (form.RemoteFilePath->text() != shownRemote)
        row.SubItems[TQueueRow::Remote] = ServerPath(*Skiff1, form.RemoteFilePath->text());
    row.SubItems[TQueueRow::Status].clear();
    QueueModel->Update(handle, std::move(row));
}

void TMainForm::popSaveQueueClick()
{
    if (RunState.Running() || Skiff1->Busy || QueueModel->Count() == 0)
        return;
    // A name typed without an extension gets the queue files' own, so that
    // the load window's filter shows the file.
    const QString name = SaveFileDialog(this, Text(QStringLiteral("保存传送队列"), QStringLiteral("保存傳送隊列")), QueueFilter(SimpleLanguage),
                                        ReadOpenQueuePath(*IniFile), QStringLiteral("TQU"));
    if (name.isEmpty())
        return;
    // The old file stays as it was; the user is told which file and why.
    QString reason;
    try {
        SaveQueue(*QueueModel, name.toStdString());
    } catch (const TQueueFileError& error) {
        reason = error.ErrorNumber != 0 ? ShellErrnoText(error.ErrorNumber) : MessageWords::QueueFileUnwritable.In(SimpleLanguage);
    } catch (const std::exception&) {
        reason = MessageWords::QueueFileUnwritable.In(SimpleLanguage);
    }
    if (!reason.isEmpty()) {
        const QString told = QueueFileTold(name, reason);
        ShowMessage(QStringLiteral("   保存队列错误。") + told, QStringLiteral("   保存隊列錯誤。") + told, mtError, mbOK);
        return;
    }
    WriteOpenQueuePath(*IniFile, QFileInfo(name).absolutePath() + QLatin1Char('/'));
}

void TMainForm::popLoadQueueClick()
{
    if (RunState.Running() || Skiff1->Busy)
        return;
    const QString name = OpenFileDialog(this, Text(QStringLiteral("打开传送列表"), QStringLiteral("打開傳送列表")), QueueFilter(SimpleLanguage),
                                        ReadOpenQueuePath(*IniFile));
    if (name.isEmpty())
        return;
    // The queue stays as it is; the user is told which file and why.
    QString reason;
    try {
        if (!LoadQueue(*QueueModel, name.toStdString()))
            reason = MessageWords::NotAQueueFile.In(SimpleLanguage);
    } catch (const TQueueFileError& error) {
        reason = QueueFileErrorReason(error, SimpleLanguage);
    } catch (const std::exception&) {
        reason = MessageWords::QueueFileUnreadable.In(SimpleLanguage);
    }
    if (!reason.isEmpty()) {
        const QString told = QueueFileTold(name, reason);
        ShowMessage(QStringLiteral("   打开队列错误。") + told, QStringLiteral("   打開隊列錯誤。") + told, mtError, mbOK);
        return;
    }
    WriteOpenQueuePath(*IniFile, QFileInfo(name).absolutePath() + QLatin1Char('/'));
}

// ---- Reordering ------------------------------------------------------------

void TMainForm::ListViewSendDragOver(int y)
{
    const int step = QueueAutoScrollStep(y, ListViewSend->viewport()->height());
    if (step != 0)
        ListViewSend->verticalScrollBar()->triggerAction(step < 0 ? QAbstractSlider::SliderSingleStepSub
                                                                  : QAbstractSlider::SliderSingleStepAdd);
    const QModelIndex under = ListViewSend->indexAt(QPoint(1, y));
    if (under.isValid()) {
        // The mark shows where the row lands; it does not scroll the list.
        const int scrolled = ListViewSend->verticalScrollBar()->value();
        ListViewSend->selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
        ListViewSend->verticalScrollBar()->setValue(scrolled);
    }
}

bool TMainForm::ListViewSendDragDrop(int y)
{
    // A run works through the rows in the order it started with.
    if (RunState.Running())
        return false;
    const QModelIndex target = ListViewSend->indexAt(QPoint(1, y));
    const TQueueHandle moving = FirstSelectedRow(*ListViewSend, *QueueModel);
    if (!target.isValid() || moving == NoQueueRow)
        return false;
    const int to = QueueDropIndex(QueueModel->IndexOf(moving), target.row());
    if (!QueueModel->MoveRow(QueueModel->IndexOf(moving), to))
        return false;
    ListViewSend->selectionModel()->clearSelection();
    ListViewSend->selectionModel()->select(QueueModel->index(to, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ListViewSend->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return true;
}

// Installed by CreatePaneCommands.
void InstallQueueDragFilter(TMainForm& form, TbsSkinQueueListView& list)
{
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setDragEnabled(true);
    list.setAcceptDrops(true);
    list.setDragDropMode(QAbstractItemView::DragDrop);
    list.setDefaultDropAction(Qt::CopyAction);
    list.viewport()->installEventFilter(new TQueueDragFilter(form, list));
}

} // namespace lb
