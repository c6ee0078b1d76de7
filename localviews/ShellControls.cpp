/*
 * Helpers for the shell views: they decide which objects are shown, scroll a view when a point
 * nears its edge, read file lists from dragged data and settle what a drop does. The functions
 * work from their arguments and keep no state between calls.
 */
#include "localviews/ShellControls.h"

#include "platform/LocalPath.h"
#include "platform/shell/ShellClipboard.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QPoint>
#include <QScrollBar>

#include <algorithm>
#include <sys/stat.h>

namespace lb {

int ShellSortDirection = 1;

namespace {

constexpr int HorizontalMargin = 20;
constexpr int VerticalMargin = 38;

bool IsRecycleName(const QString& name) { return name.left(6).compare(QLatin1String("RECYCL"), Qt::CaseInsensitive) == 0; }

} // namespace

bool ShellObjectFilter(const TShellObject& object, TJamShellShowOptions options)
{
    if (!(options & soShowHidden) && object.IsGhosted)
        return false;
    if (!(options & soShowNethood) && (object.SpecialKind == SF_NETHOOD || object.SpecialKind == SF_NETWORK))
        return false;
    // The name test counts only for hidden objects, so a visible folder that happens to be called
    // "Recycled" is still shown.
    if (!(options & soShowRecycleBin) &&
        (object.SpecialKind == SF_BITBUCKET || (IsRecycleName(object.DisplayName) && object.IsGhosted)))
        return false;
    if (!(options & soShowFiles) && !object.IsFolder)
        return false;
    return true;
}

void ScrollControlByLine(QAbstractScrollArea* control, int bar, bool forward)
{
    QScrollBar* scrollBar = bar == SB_HORZ ? control->horizontalScrollBar() : control->verticalScrollBar();
    // Qt's maximum already has the page taken off.
    if (scrollBar == nullptr || scrollBar->maximum() - scrollBar->minimum() <= 0)
        return;
    scrollBar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void AutoScrollControl(QAbstractScrollArea* control, const QPoint& point)
{
    const QRect client = control->viewport()->rect();
    // In a viewport 300 wide, x below 20 scrolls left and x above 280 right. The axes are tested
    // separately, so a corner scrolls both.
    if (point.x() < HorizontalMargin)
        ScrollControlByLine(control, SB_HORZ, false);
    else if (point.x() > client.width() - HorizontalMargin)
        ScrollControlByLine(control, SB_HORZ, true);
    if (point.y() < VerticalMargin)
        ScrollControlByLine(control, SB_VERT, false);
    else if (point.y() > client.height() - VerticalMargin)
        ScrollControlByLine(control, SB_VERT, true);
}

std::optional<QStringList> FileListFromDataObject(const QMimeData* data)
{
    QStringList files = FilesFromMimeData(data).Paths;
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

int CompareTreeNodeIDs(const TShellObject& node1, const TShellObject& node2, const TShellBrowser& folder)
{
    // The sign, which carries the order, survives the clamp; 40000 becomes 32767.
    return std::clamp(folder.Compare(node1, node2, 0), -32768, 32767);
}


namespace {

bool SameDevice(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    // A dropped link is judged by where the link itself lies, the target folder by where it leads.
    // A failed call counts as another device, which makes the default action a copy.
    return lstat(LocalPathBytes(a).constData(), &first) == 0 && stat(LocalPathBytes(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

} // namespace

Qt::DropAction ChooseDropAction(Qt::KeyboardModifiers keys, Qt::DropActions possible, bool createLink,
                                const QString& firstFile, const QString& folder)
{
    Qt::DropAction action;
    // Ctrl and Shift together have to be tested before either key alone, or the pair would count
    // as a copy.
    if (createLink || (keys & Qt::AltModifier) || ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier)))
        action = Qt::LinkAction;
    else if (keys & Qt::ControlModifier)
        action = Qt::CopyAction;
    else if (keys & Qt::ShiftModifier)
        action = Qt::MoveAction;
    else
        action = SameDevice(firstFile, folder) ? Qt::MoveAction : Qt::CopyAction;
    // Shift on a source that offers only copy and link asks for a move and gets a copy; with no
    // copy on offer either, the drop is ignored.
    if (!(possible & action))
        action = possible & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
    return action;
}

} // namespace lb
