// What the local views (file list, folder tree, path combo) share: the show
// options and the object filter, the file list's sort direction, the
// operation codes they report, the caption language, drag auto-scrolling and
// reading file lists out of drags.
#pragma once

#include "platform/shell/ShellNamespace.h"

#include <QStringList>
#include <cstdint>
#include <optional>

class QAbstractScrollArea;
class QMimeData;
class QPoint;

namespace lb {

// TJamShellShowOptions: a set in one byte, bit by bit.
using TJamShellShowOptions = uint8_t;
constexpr TJamShellShowOptions soShowNethood = 1u << 0;
constexpr TJamShellShowOptions soShowRecycleBin = 1u << 1;
constexpr TJamShellShowOptions soShowErrorMessages = 1u << 2;
constexpr TJamShellShowOptions soShowHidden = 1u << 3;
constexpr TJamShellShowOptions soShowFiles = 1u << 4;
constexpr TJamShellShowOptions soShowContextMenuOnTop = 1u << 5;

// Caption language of the views.
enum TShowLanguage : uint8_t { SLChina = 0, SLChinaGB = 1, SLEnglish = 2 };

// Operation codes the views report through OnOperation. Bit $40 marks a
// delete; any bit of $2C2 makes the other linked views refresh.
using TJamShellOperations = uint16_t;
constexpr TJamShellOperations opDragLink = 4;
constexpr TJamShellOperations opDragCopy = 5;
constexpr TJamShellOperations opDragMove = 0x86;
constexpr TJamShellOperations opDropLink = 8;
constexpr TJamShellOperations opDropCopy = 9;
constexpr TJamShellOperations opDropMove = 0xA;
constexpr TJamShellOperations opCutVanished = 0x90;
constexpr TJamShellOperations opDelete = 0xC0;
constexpr TJamShellOperations opPasteCopy = 0x121;
constexpr TJamShellOperations opPasteMove = 0x122;
constexpr TJamShellOperations opRename = 0x200;
constexpr TJamShellOperations opDeleteBit = 0x40;
constexpr TJamShellOperations opNotifyOthersMask = 0x2C2;

// +1 or -1: the factor the file list applies to its comparisons. One value
// for the whole program; each list writes it before it sorts.
extern int ShellSortDirection;

// True when an enumerated object is to be shown under `options`.
bool ShellObjectFilter(const TShellObject& object, TJamShellShowOptions options);

// Scroll bars, as the scrolling calls name them.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// Scrolls a view by at most one line per axis while something is dragged at
// `point` (viewport coordinates): within 20 pixels of the left or right edge,
// within 38 pixels of the top or bottom.
void AutoScrollControl(QAbstractScrollArea* control, const QPoint& point);
// One line of `bar`; forward is right or down. A bar whose content fits does
// nothing.
void ScrollControlByLine(QAbstractScrollArea* control, int bar, bool forward);

// The local files a drag or clipboard object carries, in order; none when it
// carries no file (remote entries are never files).
std::optional<QStringList> FileListFromDataObject(const QMimeData* data);

// The action of a drop of local files into `folder`, from the keys held:
// Alt or Ctrl+Shift (or `createLink`) links, Ctrl copies, Shift moves, and
// without keys it moves within one file system and copies across, like the
// desktop; an action the source does not offer falls back to copy or none.
Qt::DropAction ChooseDropAction(Qt::KeyboardModifiers keys, Qt::DropActions possible, bool createLink,
                                const QString& firstFile, const QString& folder);

// Sort callback of the folder tree: the order of two children of `folder`,
// clamped to a 16-bit signed result.
int CompareTreeNodeIDs(const TShellObject& node1, const TShellObject& node2, const TShellBrowser& folder);

} // namespace lb
