// The list's columns: which the shell offers, their captions by language and
// their widths, which carry over from one file-system folder to the next.
#include "localviews/ShellList.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

namespace lb {

namespace {

// The caption tables are used only when a layout has exactly this many columns.
constexpr int CaptionedColumns = 4;
constexpr int PlainDefaultWidth = 100; // columns past the fourth in the first layout

const char* const DriveCaptions[3][CaptionedColumns] = {
    {"名称", "类型", "大小", "可用空间"},
    {"名稱", "類型", "大小", "可用空間"},
    {"Name", "Type", "Size", "Available"},
};
const char* const FileCaptions[3][CaptionedColumns] = {
    {"名称", "大小", "类型", "修改时间"},
    {"名稱", "大小", "類型", "修改時間"},
    {"Name", "Size", "Type", "Modify Date"},
};

int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 1024 leads DefaultColumnWidth to the wide set.
    return screen ? screen->geometry().width() : 1024;
}

} // namespace

int TJamShellList::DefaultColumnWidth(int index, int screenWidth)
{
    static const int narrow[CaptionedColumns] = {150, 75, 134, 125};
    static const int wide[CaptionedColumns] = {150, 80, 145, 125};
    if (index < 0 || index >= CaptionedColumns)
        return PlainDefaultWidth;
    // A screen 800 pixels wide still gets the narrow set: column 1 is 75 there and 80 at 1024.
    return screenWidth <= 800 ? narrow[index] : wide[index];
}

void TJamShellList::BuildColumns()
{
    // FileSystemShown still describes the folder being left, so the widths must be read before the
    // flag and Model->Columns are overwritten.
    if (FileSystemShown) // keep the widths of the file-system folder being left
        for (int i = 0; i < static_cast<int>(Model->Columns.size()) && i < 256; ++i)
            ColumnWidths[static_cast<size_t>(i)] = columnWidth(i);
    const bool hasPath = !Path().isEmpty();
    FileSystemShown = hasPath;
    Model->Columns.clear();
    PendingWidths.clear();
    const TJamShellFolder special = SpecialFolder();
    // Column 0 is taken even with an empty header; after it, the first empty header ends the list.
    for (int n = 0; n == 0 || !Browser.Column(n).Header.isEmpty(); ++n) {
        const TShellColumn column = Browser.Column(n);
        // Columns without a width are skipped, so list and shell indexes can differ: if shell
        // column 1 has width 0, shell column 2 becomes list column 1 and ColumnDetails[1] holds 2.
        if (column.Width > 0 && Model->Columns.size() < 256) {
            const int index = static_cast<int>(Model->Columns.size());
            Model->Columns.push_back({!hasPath && special != SF_DRIVES ? column.Header : QString(), column.AlignRight});
            int width = column.Width;
            if (hasPath && FirstLayout) {
                width = DefaultColumnWidth(index, ScreenWidth());
                if (index == 3)
                    FirstLayout = false;
            } else if (hasPath) {
                // Still 0 for a column whose width was never saved; ApplyColumnWidths then leaves
                // that column alone.
                width = ColumnWidths[static_cast<size_t>(index)];
            }
            PendingWidths.push_back(width);
            ColumnDetails[static_cast<size_t>(index)] = n;
        }
        // Without details only the first shell column is considered, and the saved widths of the
        // others stay in ColumnWidths.
        if (!FDetails)
            break;
    }
    const size_t made = Model->Columns.size();
    const char* const (*captions)[CaptionedColumns] = nullptr;
    // The two tables order size and type differently, so the folder kind decides which one fits.
    // Other virtual folders keep the shell's headers set above.
    if (made == CaptionedColumns && hasPath)
        captions = FileCaptions;
    else if (made == CaptionedColumns && special == SF_DRIVES)
        captions = DriveCaptions;
    if (captions)
        for (size_t i = 0; i < made; ++i)
            Model->Columns[i].Caption = QString::fromUtf8(captions[FLanguage][i]);
    ColumnCount = static_cast<int>(made);
}

// Applies the widths BuildColumns left in PendingWidths, then the view style again, because the
// number of columns to hide may have changed.
void TJamShellList::ApplyColumnWidths()
{
    for (size_t i = 0; i < PendingWidths.size(); ++i)
        if (PendingWidths[i] > 0)
            setColumnWidth(static_cast<int>(i), PendingWidths[i]);
    ApplyViewStyle();
}

void TJamShellList::SetViewStyle(TViewStyle style)
{
    // Values beyond vsReport are taken as vsReport.
    FViewStyle = style > vsReport ? vsReport : style;
    ApplyViewStyle();
}

void TJamShellList::ApplyViewStyle()
{
    const bool report = FViewStyle == vsReport;
    header()->setVisible(report);
    // Column 0 is never hidden, as it is the one the other styles show.
    for (int column = 1; column < ColumnCount; ++column)
        setColumnHidden(column, !report);
    const int extent = FViewStyle == vsIcon ? 32 : 16;
    setIconSize(QSize(extent, extent));
    ShowIconView(!report);
}

} // namespace lb
