#include "platform/FileDialogs.h"

#include "platform/ExecModal.h"

#include <QFileDialog>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace lb {

namespace {

// The detail view's date column as wide as a late date and time in the
// form the dialog's model writes them (the system's short form).
void WidenDateColumn(QFileDialog& dialog)
{
    constexpr int DateColumn = 3;
    constexpr int Margins = 24;
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr)
        return;
    const QDateTime late(QDate(2026, 12, 28), QTime(23, 59, 59));
    const int needed = details->fontMetrics().horizontalAdvance(QLocale::system().toString(late, QLocale::ShortFormat)) + Margins;
    if (details->header()->sectionSize(DateColumn) < needed)
        details->header()->resizeSection(DateColumn, needed);
}

void Prepare(QFileDialog& dialog, const QString& caption, const QString& filter, const QString& initialFolder)
{
    // The native dialog would run its own loop that no test could answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(caption);
    dialog.setNameFilter(filter);
    dialog.setDirectory(initialFolder);
    WidenDateColumn(dialog);
}

QString Chosen(QFileDialog& dialog)
{
    if (ExecModal(dialog) != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

QString OpenFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& initialFolder)
{
    QFileDialog dialog(parent);
    Prepare(dialog, caption, filter, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString file = Chosen(dialog);
    return QFileInfo(file).isFile() ? file : QString();
}

QString SaveFileDialog(QWidget* parent, const QString& caption, const QString& filter, const QString& initialFolder,
                       const QString& defaultExt)
{
    QFileDialog dialog(parent);
    Prepare(dialog, caption, filter, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultExt);
    return Chosen(dialog);
}

int AnswerFileDialog(QDialog& dialog, const QString& path)
{
    auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
    if (fileDialog == nullptr)
        return QDialog::Rejected;
    fileDialog->selectFile(path);
    return QDialog::Accepted;
}

} // namespace lb
