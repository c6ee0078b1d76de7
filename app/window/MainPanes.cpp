// Wiring of the pane commands, the queue window and drag and drop to the
// window's views and client, and the transfer context they run with.
#include "app/window/Main.h"

#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "app/queue/QueueModel.h"
#include "app/window/FieldKeys.h"
#include "app/window/MenuKey.h"
#include "engine/Ftp.h"
#include "localviews/ShellCombo.h"
#include "localviews/ShellList.h"
#include "platform/LocalPath.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpMsg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

namespace lb {

void InstallQueueDragFilter(TMainForm& form, TbsSkinQueueListView& list);

bool TMainForm::ClientReady() const { return Skiff1->Connected && CanStartCommand(); }

void TMainForm::CreatePaneCommands()
{
    OpenDocument = [](const QString& path) { return QDesktopServices::openUrl(LocalFileUrl(path)); };
    RunRemoteDrag = [this](QMimeData* data) {
        auto* drag = new QDrag(SkiffListView1);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    };

    // The remote list: keys, double click, drags in both view styles.
    SkiffListView1->OnDblClick = [this](QObject*) { SkiffListView1DblClick(); };
    SkiffListView1->OnKeyDown = [this](QObject*, int key, Qt::KeyboardModifiers modifiers) {
        return SkiffListView1KeyDown(key, modifiers);
    };
    SkiffListView1->OnBeginDrag = [this](QObject*) { SkiffListView1BeginDrag(); };
    SkiffListView1->SetAccept(true);
    SkiffListView1->OnDropEnter = [this](const QMimeData* data, bool) { return DragDropFilesEx1DragEnter(data); };
    SkiffListView1->OnDropOver = [this](const QPoint& point, bool own) { return DragDropFilesEx1DragOver(point, own); };
    SkiffListView1->OnDropped = [this](const QMimeData* data, bool own) { DragDropFilesEx1Drop(data, own); };
    SkiffListView1->OnDropLeave = [this] { DragDropFilesEx1DragLeave(); };
    JamShellList1->OnDragDownLoad = [this](const QString& path) { JamShellList1DragDownLoad(path); };
    JamShellList1->OnKeyDown = [this](QObject*, QKeyEvent* event) {
        if (JamShellList1KeyDown(event->key(), event->modifiers()))
            event->accept();
    };
    // Names change only through the prompts.
    JamShellList1->OnEditing = [](QObject*, int, bool& allowEdit) { allowEdit = false; };

    // Enter in the history combo's edit field; its drop-down hands the
    // focus back to the list.
    RemoteFileDirectory->OnCloseUp = [this](QObject*) { SkiffListView1->ActiveView()->setFocus(); };
    JamShellCombo1->OnCloseUp = [this](QObject*) { JamShellList1->setFocus(); };
    RemoteFileDirectory->OnEnterKey = [this](QObject*) { RemoteFileDirectoryEnterKey(RemoteFileDirectory->Edit()->text()); };

    // The busy cursor, and a new listing after a folder was made or removed
    // (posted: the client's event handler runs no wait of its own).
    const auto listen = [this](int code, const TNotifyEvent& method) {
        FPaneListeners.emplace_back(code, Skiff1->AddNotifyListener(code, method));
    };
    listen(nfFtpBusy, [this](QObject*) { SkiffListView1->setCursor(Qt::BusyCursor); });
    listen(nfFtpReady, [this](QObject*) { SkiffListView1->unsetCursor(); });
    listen(nfListingDone, [this](QObject*) { Skiff1ListingDone(); });
    for (const int code : {static_cast<int>(nfDirectoryCreated), static_cast<int>(nfDirectoryDeleted)})
        listen(code, [this](QObject*) {
            if (RunState.Running())
                return;
            QTimer::singleShot(0, this, [this, serial = ConnectionSerial()] {
                if (serial == ConnectionSerial() && !RunState.Running() && !Skiff1->Busy)
                    RefreshRemoteList(true);
            });
        });

    // The popups' ticks follow the lists when they open.
    for (const TPopup popup : {TPopup::RemoteFilePopupMenu, TPopup::RemoteFileToolViewStyle})
        connect(Popup(popup), &QMenu::aboutToShow, this, &TMainForm::ApplyRemotePopupTicks);
    for (const TPopup popup : {TPopup::LocalFilePopupMenu, TPopup::LocalToolViewStyle})
        connect(Popup(popup), &QMenu::aboutToShow, this, &TMainForm::ApplyLocalPopupTicks);

    InstallQueueDragFilter(*this, *ListViewSend);
    for (QWidget* list : {static_cast<QWidget*>(JamShellList1), static_cast<QWidget*>(JamShellList1->IconView()),
                          static_cast<QWidget*>(SkiffListView1->ReportView()), static_cast<QWidget*>(SkiffListView1->IconView()),
                          static_cast<QWidget*>(ListViewSend), static_cast<QWidget*>(SkiffMessenger1)})
        OpenPopupOnShiftF10(list);
    LeaveWindowKeysToTheWindow(RemoteFileDirectory->Edit());
    LeaveWindowKeysToTheWindow(JamShellCombo1->Edit());
}

void TMainForm::ReleasePaneCommands()
{
    // The children outlive this window's own part of its destruction and
    // may still fire (a closing drop-down does): nothing reaches it then.
    for (const auto& [code, slot] : FPaneListeners)
        Skiff1->RemoveNotifyListener(code, slot);
    FPaneListeners.clear();
    // Focus changes while the children go must not reach the key routing.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    RemoteFileDirectory->OnCloseUp = nullptr;
    RemoteFileDirectory->OnEnterKey = nullptr;
    JamShellCombo1->OnCloseUp = nullptr;
    JamShellList1->OnDragDownLoad = nullptr;
    JamShellList1->OnKeyDown = nullptr;
    SkiffListView1->OnDblClick = nullptr;
    SkiffListView1->OnKeyDown = nullptr;
    SkiffListView1->OnBeginDrag = nullptr;
    SkiffListView1->OnDropEnter = nullptr;
    SkiffListView1->OnDropOver = nullptr;
    SkiffListView1->OnDropped = nullptr;
    SkiffListView1->OnDropLeave = nullptr;
}

} // namespace lb
