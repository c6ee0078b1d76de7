// What the tests of the pane commands share: the real main window, a
// connection to a fixture server, scripted message boxes and input
// queries that record what they were asked, and row selection by name.
#pragma once

#include "app/window/Main.h"
#include "app/window/Startup.h"

#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "engine/Ftp.h"
#include "localviews/ShellList.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "remoteviews/FtpListView.h"
#include "remoteviews/FtpListViewModel.h"
#include "remoteviews/FtpMsg.h"
#include "support/RealFtpServers.h"
#include "support/TestUtil.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Qt's own entry for a key the window system delivers: the shortcuts get
// the key first unless the focused widget claims it.
bool qt_sendShortcutOverrideEvent(QObject* receiver, ulong timestamp, int key, Qt::KeyboardModifiers modifiers, const QString& text,
                                  bool autoRepeat, ushort count);

namespace lb::test {

constexpr int kServerMs = 15000;

// Message boxes: records each text; answers from a list (then OK).
struct TBoxes {
    std::vector<QString> Texts;
    std::vector<TMsgType> Types;
    std::deque<int> Answers;
    TBoxes()
    {
        SetMessageBoxScript([this](const QString& text, const QString&, TMsgType type, TMsgButtons) {
            Texts.push_back(text);
            Types.push_back(type);
            if (Answers.empty())
                return IDOK;
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
    }
    ~TBoxes() { SetMessageBoxScript({}); }
    TBoxes(const TBoxes&) = delete;
    TBoxes& operator=(const TBoxes&) = delete;
};

// Modal dialogs: the input query gets the next edit, else the next typed
// text (nullopt: Cancel), and records the text it was opened with; other
// dialogs go to `Other`.
struct TDialogs {
    std::vector<QString> Offered;
    std::deque<std::function<void(QLineEdit&)>> Edits; // change the offered text in place, then OK
    std::deque<std::optional<QString>> Typed;
    std::function<int(QDialog&)> Other;
    TDialogs()
    {
        SetExecModalScript([this](QDialog& dialog) {
            if (dialog.objectName() != QLatin1String("InputQuery"))
                return Other ? Other(dialog) : int(QDialog::Rejected);
            auto* edit = dialog.findChild<QLineEdit*>();
            if (edit == nullptr || (Typed.empty() && Edits.empty()))
                return int(QDialog::Rejected);
            Offered.push_back(edit->text());
            if (!Edits.empty()) {
                const std::function<void(QLineEdit&)> change = std::move(Edits.front());
                Edits.pop_front();
                change(*edit);
                return int(QDialog::Accepted);
            }
            const std::optional<QString> text = Typed.front();
            Typed.pop_front();
            if (!text)
                return int(QDialog::Rejected);
            edit->setText(*text);
            return int(QDialog::Accepted);
        });
    }
    // A window of class TWindow is handed to `fill`, then accepted; any
    // other is rejected.
    template <typename TWindow>
    void AcceptFilled(std::function<void(TWindow&)> fill)
    {
        Other = [fill = std::move(fill)](QDialog& dialog) {
            auto* window = qobject_cast<TWindow*>(&dialog);
            if (window == nullptr)
                return int(QDialog::Rejected);
            fill(*window);
            return int(QDialog::Accepted);
        };
    }
    ~TDialogs() { SetExecModalScript({}); }
    TDialogs(const TDialogs&) = delete;
    TDialogs& operator=(const TDialogs&) = delete;
};

inline TStartupWindows StartWindow()
{
    SetUpApplication(); // as the program starts
    TStartupWindows windows = CreateStartupWindows(QSize(1024, 768));
    windows.MainForm->resize(1024, 768);
    windows.MainForm->show();
    windows.MainForm->activateWindow();
    Pump(50);
    return windows;
}

inline bool Settled(const TMainForm& f) { return f.Skiff1->LoggedIn && !f.Skiff1->Busy && !f.RunState.Running(); }

inline bool ConnectTo(TMainForm& f, uint16_t port, const QString& user = QString(), const QString& password = QString())
{
    TConnectRequest request;
    request.Anonymous = user.isEmpty();
    request.Host = QStringLiteral("127.0.0.1");
    request.User = user.toStdString();
    request.Password = password.toStdString();
    request.Port = port;
    return f.ConnectToSite(request) && WaitFor([&] { return Settled(f) && f.RemoteFileDirectory->count() > 0; }, kServerMs);
}

// Types `text` into the remote folder field, presses Enter and waits until
// the folder's listing is in.
inline bool TypeRemoteFolder(TMainForm& f, const QString& text)
{
    f.RemoteFileDirectory->Edit()->setText(text);
    f.RemoteFileDirectory->OnEnterKey(f.RemoteFileDirectory);
    return WaitFor([&] { return Settled(f); }, kServerMs);
}

inline std::set<std::string> RemoteNames(const TMainForm& f)
{
    std::set<std::string> names;
    const TSkiffListModel* model = f.SkiffListView1->Model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.insert(model->Name(row));
    return names;
}

// The text the remote list shows in the `kind` column of the row `name`;
// empty when there is no such row or column.
inline QString RemoteCell(const TMainForm& f, const std::string& name, TFtpFileInfo kind)
{
    const TSkiffListModel* model = f.SkiffListView1->Model();
    const auto& kinds = model->ColumnKinds();
    const auto column = std::find(kinds.begin(), kinds.end(), kind);
    if (column == kinds.end())
        return QString();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->Name(row) == name)
            return model->data(model->index(row, static_cast<int>(column - kinds.begin())), Qt::DisplayRole).toString();
    return QString();
}

// Waits until the list shows the name (true) or no longer shows it.
inline bool WaitForRemote(const TMainForm& f, const std::string& name, bool shown = true)
{
    return WaitFor([&] { return Settled(f) && (RemoteNames(f).count(name) > 0) == shown; }, kServerMs);
}

// Selects exactly the named rows of the remote list and gives it the focus.
inline void SelectRemote(TMainForm& f, const std::vector<std::string>& names)
{
    const TSkiffListModel* model = f.SkiffListView1->Model();
    QItemSelectionModel* selection = f.SkiffListView1->SelectionModel();
    selection->clearSelection();
    for (int row = 0; row < model->rowCount(); ++row)
        for (const std::string& name : names)
            if (model->Name(row) == name)
                selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.activateWindow();
    f.SkiffListView1->ActiveView()->setFocus();
    Pump(10);
}

inline void SelectLocal(TMainForm& f, const QStringList& captions)
{
    f.JamShellList1->clearSelection();
    for (const QString& caption : captions) {
        const int row = f.JamShellList1->FindItem(caption);
        EXPECT_GE(row, 0) << caption.toStdString();
        if (row >= 0)
            f.JamShellList1->SelectItem(row);
    }
    f.activateWindow();
    f.JamShellList1->setFocus();
    Pump(10);
}

// Presses and releases a key on `target` as a user does: the window's
// shortcuts first, then the widget.
inline void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!qt_sendShortcutOverrideEvent(target, 0, key, modifiers, QString(), false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    Pump(10);
}

// Types `text` into `target` as the user does: what the keyboard has from
// its keys, anything else (Chinese) committed by the input method.
inline void TypeInto(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(target, &commit);
    }
}

// Chooses the item `name` of the popup menu of `list` as the user does:
// Shift+F10 on the focused list opens the menu and the item is clicked.
// False when the menu does not open or the item is not enabled in it.
inline bool ChooseFromPopup(TMainForm& f, QWidget* list, TPopup popup, const char* name)
{
    QMenu* menu = f.Popup(popup);
    QAction* item = f.Action(QString::fromLatin1(name));
    if (menu == nullptr || item == nullptr)
        return false;
    f.activateWindow();
    list->setFocus();
    if (!WaitFor([list] { return QApplication::focusWidget() == list; }))
        return false;
    PressKey(list, Qt::Key_F10, Qt::ShiftModifier);
    if (!WaitFor([menu] { return menu->isVisible(); }) || !item->isVisible() || !item->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    return true;
}

// Chooses the item `name` of the main menu as the user does: a click on the
// menu's title in the menu bar, then on the item. False when the menu does
// not open or the item is not enabled in it.
inline bool ChooseFromMenuBar(TMainForm& f, const char* menuName, const char* name)
{
    QAction* head = f.Action(QString::fromLatin1(menuName));
    QAction* item = f.Action(QString::fromLatin1(name));
    if (head == nullptr || head->menu() == nullptr || item == nullptr)
        return false;
    QMenu* menu = head->menu();
    f.activateWindow();
    QTest::mouseClick(f.menuBar(), Qt::LeftButton, Qt::NoModifier, f.menuBar()->actionGeometry(head).center());
    // A loaded machine may show the menu before the selection's enabling has
    // reached the item; the user would see it enabled a moment later.
    if (!WaitFor([menu, item] { return menu->isVisible() && item->isVisible() && item->isEnabled(); }, 2000)) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    return WaitFor([menu] { return !menu->isVisible(); }, 2000);
}

// Presses `key` in the window as the user does: the shortcuts of its menus
// take it first.
inline void PressInWindow(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    window.activateWindow();
    WaitFor([&window] { return window.isActiveWindow(); });
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr && window.isAncestorOf(focus) ? focus : &window, key, modifiers);
}

// Clicks the window's tool button `name` once it is enabled; false when it
// never is.
inline bool ClickToolButton(QWidget& window, const char* name)
{
    auto* button = window.findChild<QToolButton*>(QString::fromLatin1(name));
    if (button == nullptr || !WaitFor([button] { return button->isVisible() && button->isEnabled(); }))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

inline QString LogText(const TMainForm& f)
{
    QStringList lines;
    const QAbstractItemModel* model = f.SkiffMessenger1->model();
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row)
        lines.append(model->index(row, 0).data().toString());
    return lines.join(u'\n');
}

} // namespace lb::test
