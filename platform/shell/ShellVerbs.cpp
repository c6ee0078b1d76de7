#include "platform/shell/ShellVerbs.h"

#include "platform/shell/ShellNamespace.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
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

bool FileManagerProperties(const QStringList& paths)
{
#ifdef LB_HAVE_DBUS
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return false;
    QStringList uris;
    for (const QString& path : paths)
        uris.append(QUrl::fromLocalFile(path).toString());
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                       QStringLiteral("ShowItemProperties"));
    call << uris << QString();
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
#else
    Q_UNUSED(paths);
    return false;
#endif
}

QWidget* PropertiesWindow(QWidget* parent, const QStringList& paths)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Properties"));
    auto* form = new QFormLayout;
    // File names are shown as they are, never read as markup.
    const auto plain = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    int64_t total = 0;
    for (const QString& path : paths) {
        TShellObject object;
        if (ReadShellObject(TShellID::FromPath(path), object) && !object.IsFolder)
            total += object.Size;
    }
    const QFileInfo first(paths.value(0));
    TShellObject object;
    ReadShellObject(TShellID::FromPath(paths.value(0)), object);
    form->addRow(QStringLiteral("Name:"), plain(paths.size() == 1 ? first.fileName() : QStringLiteral("%1 items").arg(paths.size())));
    form->addRow(QStringLiteral("Type:"), plain(paths.size() == 1 ? ShellTypeName(object) : QString()));
    form->addRow(QStringLiteral("Location:"), plain(first.path()));
    form->addRow(QStringLiteral("Size:"), plain(ShellSizeText(total)));
    if (paths.size() == 1)
        form->addRow(QStringLiteral("Modified:"), plain(first.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog->show();
    return dialog;
}

} // namespace

bool ShellOpen(const QString& path)
{
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QWidget* ShellProperties(QWidget* parent, const QStringList& paths)
{
    if (paths.isEmpty() || FileManagerProperties(paths))
        return nullptr;
    return PropertiesWindow(parent, paths);
}

} // namespace lb
