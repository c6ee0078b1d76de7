/*
 * Opens objects with the desktop's handler and shows their properties. Properties are first
 * offered to the file manager over D-Bus; if that does not answer with success, a window built
 * here shows name, type, place, size and, for a single object, the time of change.
 */
#include "platform/shell/ShellVerbs.h"

#include "platform/LocalPath.h"
#include "platform/shell/ShellNamespace.h"
#include "platform/shell/ShellWords.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#ifdef LB_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

namespace lb {

namespace {

// Returns true only on a proper reply; no session bus, no registered service, an error or a build
// without D-Bus gives false, which makes the caller fall back to its own window.
bool FileManagerProperties(const QStringList& paths)
{
#ifdef LB_HAVE_DBUS
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return false;
    QStringList uris;
    for (const QString& path : paths)
        uris.append(LocalFileUrl(path).toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                       QStringLiteral("ShowItemProperties"));
    call << uris << QString();
    // Blocks the calling thread for at most 3000 ms; a time-out comes back as an error message,
    // not a reply.
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
#else
    Q_UNUSED(paths);
    return false;
#endif
}

// The size of what `paths` name: files by their size, folders by what they
// hold; -1 when a folder is too large to count.
int64_t TotalSize(const QStringList& paths)
{
    int64_t total = 0;
    for (const QString& path : paths) {
        TShellObject object;
        // A path that can no longer be read adds nothing and does not stop the sum.
        if (!ReadShellObject(TShellID::FromPath(path), object))
            continue;
        // A link to a folder counts 0, so its target is not added: files of 300 and 200 bytes plus
        // such a link give 500. A single -1 makes the whole total -1.
        const int64_t size = !object.IsFolder ? object.Size : object.IsLink ? 0 : ShellFolderSize(path);
        if (size < 0)
            return -1;
        total += size;
    }
    return total;
}

// Details come from the first path; for several paths the name row shows their count, the type
// stays blank and the first one's folder stands for all.
QWidget* PropertiesWindow(QWidget* parent, const QStringList& paths)
{
    const TShellWords& words = ShellWords();
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("ShellPropertiesWindow"));
    // The dialog deletes itself on closing, so a caller must not use the returned pointer after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(words.Properties);
    auto* form = new QFormLayout;
    // File names are shown as they are, never read as markup.
    const auto plain = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    const QString first = paths.value(0);
    TShellObject object;
    ReadShellObject(TShellID::FromPath(first), object);
    form->addRow(words.NameLabel, plain(paths.size() == 1 ? object.DisplayName : words.Items.arg(paths.size())));
    form->addRow(words.TypeLabel, plain(paths.size() == 1 ? ShellTypeName(object) : QString()));
    // For "/home/a" the last slash is at 5, giving "/home"; for "/etc" it is at 0, and the minimum
    // of 1 keeps "/".
    form->addRow(words.LocationLabel, plain(LocalPathDisplay(first.left(std::max<qsizetype>(first.lastIndexOf(u'/'), 1)))));
    form->addRow(words.SizeLabel, plain(ShellSizeText(TotalSize(paths))));
    if (paths.size() == 1)
        form->addRow(words.ModifiedLabel,
                     plain(QDateTime::fromSecsSinceEpoch(object.Modified).toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(words.Close, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    // Adding the form to the dialog's layout makes the dialog the parent of the labels, which were
    // created without one.
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog->show();
    return dialog;
}

} // namespace

bool ShellOpen(const QString& path)
{
    return !path.isEmpty() && QDesktopServices::openUrl(LocalFileUrl(path));
}

// Also returns nullptr for an empty list, so a null result does not prove that the file manager
// showed something.
QWidget* ShellProperties(QWidget* parent, const QStringList& paths)
{
    if (paths.isEmpty() || FileManagerProperties(paths))
        return nullptr;
    return PropertiesWindow(parent, paths);
}

} // namespace lb
