#include "platform/FileDialogs.h"

#include "platform/ExecModal.h"
#include "platform/InterfaceScript.h"
#include "platform/MimeComment.h"
#include "platform/shell/ShellNamespace.h"

#include <QFileDialog>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace lb {

namespace {

// The dates as the panes write them.
const QString DateFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// The dialog's list with the sizes, type names and dates of the panes: in
// the interface's language, whatever the process's locale says. A file's
// type is judged by its name alone, so no file is opened to show the list.
class TInterfaceFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || index.column() < SizeColumn || index.column() > DateColumn)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == DateColumn)
            return info.lastModified().toString(DateFormat);
        if (!info.isFile())
            return QIdentityProxyModel::data(index, role);
        if (index.column() == SizeColumn)
            return ShellSizeText(info.size());
        return MimeComment(Types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension), InterfaceLanguage());
    }

    static constexpr int SizeColumn = 1;
    static constexpr int TypeColumn = 2;
    static constexpr int DateColumn = 3;

private:
    QMimeDatabase Types;
};

// The detail view's columns as wide as their usual texts (a size, a common
// type name, a date and time), and the window wide enough to show them
// beside the names and the side bar.
void WidenColumns(QFileDialog& dialog)
{
    constexpr int Margins = 24;
    constexpr int NameWidth = 200;
    constexpr int Frame = 80; // the window's margins, the splitter and a scroll bar
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr)
        return;
    const QDateTime late(QDate(2026, 12, 28), QTime(23, 59, 59));
    const std::pair<int, QString> usual[] = {{TInterfaceFileList::SizeColumn, QStringLiteral("999,999 KB")},
                                             {TInterfaceFileList::TypeColumn, QStringLiteral("纯文本文档")},
                                             {TInterfaceFileList::DateColumn, late.toString(DateFormat)}};
    for (const auto& [column, text] : usual) {
        const int needed = details->fontMetrics().horizontalAdvance(text) + Margins;
        if (details->header()->sectionSize(column) < needed)
            details->header()->resizeSection(column, needed);
    }
    details->header()->resizeSection(0, NameWidth);
    int width = Frame;
    for (int column = 0; column <= TInterfaceFileList::DateColumn; ++column)
        width += details->header()->sectionSize(column);
    if (const auto* sideBar = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
        width += sideBar->sizeHint().width();
    dialog.resize(std::max(dialog.width(), width), dialog.height());
}

void Prepare(QFileDialog& dialog, const QString& caption, const QString& filter, const QString& initialFolder)
{
    // The native dialog would run its own loop that no test could answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(caption);
    dialog.setNameFilter(filter);
    dialog.setDirectory(initialFolder);
    dialog.setProxyModel(new TInterfaceFileList(&dialog));
    WidenColumns(dialog);
}

QString FirstSelected(const QFileDialog& dialog)
{
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString Chosen(QFileDialog& dialog) { return ExecModal(dialog) == QDialog::Accepted ? FirstSelected(dialog) : QString(); }

// Qt's dialog reads quotes in the name field as a list of names ("a" "b")
// and keeps only what stands between them: `队列 #1 "坏日子"` would save as
// `坏日子`. A save takes one name, so a text with quotes is that name, quotes
// and all, with the default extension when it has none (Qt's own rule: no
// dot in the name).
class TSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The name accepted: the typed text when it held quotes, else Qt's choice.
    QString ChosenName() const { return TypedName.isEmpty() ? FirstSelected(*this) : TypedName; }

    void accept() override
    {
        TypedName.clear();
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr || !edit->text().contains(u'"')) {
            QFileDialog::accept();
            return;
        }
        QString name = directory().absoluteFilePath(edit->text());
        if (QFileInfo(name).isDir()) {
            setDirectory(name);
            return;
        }
        if (!defaultSuffix().isEmpty() && !QFileInfo(name).fileName().contains(u'.'))
            name += u'.' + defaultSuffix();
        TypedName = name;
        QDialog::accept();
    }

private:
    QString TypedName;
};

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
    TSaveDialog dialog(parent);
    Prepare(dialog, caption, filter, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultExt);
    return ExecModal(dialog) == QDialog::Accepted ? dialog.ChosenName() : QString();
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
