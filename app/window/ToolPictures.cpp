/*
 * Finds a picture for a tool button by matching the end of its name against one table. The theme
 * names in the matching row are tried first, in order, and when none is in the icon theme the
 * row's own function supplies a standard style picture, a combination of two, or a small painted
 * pixmap. A button that matches no row has no theme names and ends up with the style's plain file
 * picture. The table is built once and shared by all lookups, while the pictures are made anew on
 * each request.
 */
#include "app/window/ToolPictures.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <functional>
#include <vector>

namespace lb {

namespace {

// One row of the table. Drawn is a function and not a finished icon, so building the table paints
// nothing and a picture is made only when asked for.
struct TToolPicture {
    const char* Suffix;     // the end of the button's name, after "Tool"
    QStringList IconNames;  // freedesktop names, most fitting first
    std::function<QIcon()> Drawn;
};

QIcon Standard(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// Captures just the enum value; the application's style is asked when the function runs, so a
// style set after the table was built is still followed.
std::function<QIcon()> StandardPicture(QStyle::StandardPixmap pixmap)
{
    return [pixmap] { return Standard(pixmap); };
}

// A clipboard with a sheet on it.
QIcon PastePicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x6b, 0x4a, 0x1e));
    painter.setBrush(QColor(0xc8, 0x96, 0x4b));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 10, 12), 1.5, 1.5);
    painter.setBrush(QColor(0x9a, 0x9a, 0x9a));
    painter.drawRect(QRectF(5.5, 1.5, 4, 3));
    // The sheet comes last because it covers part of the board. Its right edge, 6.5 + 8 = 14.5,
    // stands out past the board's, 2.5 + 10 = 12.5.
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(6.5, 6.5, 8, 8));
    painter.drawLine(QPointF(8, 9.5), QPointF(13, 9.5));
    painter.drawLine(QPointF(8, 11.5), QPointF(13, 11.5));
    return QIcon(pixmap);
}

// A name field with the typing cursor in it.
QIcon RenamePicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0.5, 4.5, 15, 7));
    painter.fillRect(QRectF(2, 7, 7, 2), QColor(0x3a, 0x6f, 0xc6));
    painter.setPen(QPen(Qt::black, 1));
    // The bars at both ends run from x 10 to 13, so their middle is the stroke's 11.5.
    painter.drawLine(QPointF(11.5, 2), QPointF(11.5, 14));
    painter.drawLine(QPointF(10, 1.5), QPointF(13, 1.5));
    painter.drawLine(QPointF(10, 14.5), QPointF(13, 14.5));
    return QIcon(pixmap);
}

// One standard picture with another, smaller, on its lower right corner.
std::function<QIcon()> Badged(QStyle::StandardPixmap base, QStyle::StandardPixmap badge)
{
    return [base, badge] {
        QPixmap pixmap = Standard(base).pixmap(16, 16);
        QPainter painter(&pixmap);
        // The badge is scaled from 16 to 10 pixels; starting at 6 it ends at 6 + 10 = 16, flush
        // with the base's right and lower edges.
        painter.drawPixmap(QRect(6, 6, 10, 10), Standard(badge).pixmap(16, 16));
        return QIcon(pixmap);
    };
}

const std::vector<TToolPicture>& Pictures()
{
    using S = QStyle;
    // Static, so the rows keep their addresses and PictureOf may hand out pointers to them.
    static const std::vector<TToolPicture> pictures = {
        {"Connect", {"network-wired", "network-server"}, StandardPicture(S::SP_DriveNetIcon)},
        {"ReConnect", {"network-transmit-receive"}, Badged(S::SP_DriveNetIcon, S::SP_BrowserReload)},
        {"DisConnect", {"network-offline"}, StandardPicture(S::SP_DialogCloseButton)},
        {"DownLoad", {"network-receive", "go-down"}, Badged(S::SP_DriveNetIcon, S::SP_ArrowDown)},
        {"Upload", {"network-transmit", "go-up"}, Badged(S::SP_DriveNetIcon, S::SP_ArrowUp)},
        {"Stop", {"process-stop"}, StandardPicture(S::SP_BrowserStop)},
        {"Refresh", {"view-refresh"}, StandardPicture(S::SP_BrowserReload)},
        {"ReName", {"edit-rename", "document-edit"}, RenamePicture},
        {"Delete", {"edit-delete"}, StandardPicture(S::SP_TrashIcon)},
        {"Move", {"go-jump"}, StandardPicture(S::SP_ArrowForward)},
        {"CreateDirectory", {"folder-new"}, StandardPicture(S::SP_FileDialogNewFolder)},
        {"ViewDirectory", {"folder-open", "document-open"}, StandardPicture(S::SP_DirOpenIcon)},
        {"Copy", {"edit-copy"}, StandardPicture(S::SP_FileIcon)},
        {"Cut", {"edit-cut"}, StandardPicture(S::SP_DialogDiscardButton)},
        {"Past", {"edit-paste"}, PastePicture},
        {"View", {"view-list-icons", "view-list"}, StandardPicture(S::SP_FileDialogListView)},
        {"LargeIcon", {"view-list-icons", "view-grid"}, StandardPicture(S::SP_FileDialogContentsView)},
        {"SmallIcon", {"view-list-compact", "view-list-icons"}, StandardPicture(S::SP_FileDialogInfoView)},
        {"ListIcon", {"view-list-text", "view-list"}, StandardPicture(S::SP_FileDialogListView)},
        {"ReportIcon", {"view-list-details"}, StandardPicture(S::SP_FileDialogDetailedView)},
        {"GoUp", {"go-up"}, StandardPicture(S::SP_FileDialogToParent)},
    };
    return pictures;
}

const TToolPicture* PictureOf(const QString& buttonName)
{
    // "Tool" is part of the compared ending, which keeps similar suffixes apart: a name ending in
    // "ToolReConnect" does not end in "ToolConnect". The comparison is case-sensitive.
    for (const TToolPicture& picture : Pictures())
        if (buttonName.endsWith(QStringLiteral("Tool") + QLatin1String(picture.Suffix)))
            return &picture;
    return nullptr;
}

} // namespace

QStringList ToolIconNames(const QString& buttonName)
{
    const TToolPicture* picture = PictureOf(buttonName);
    return picture ? picture->IconNames : QStringList();
}

QIcon DrawnToolIcon(const QString& buttonName)
{
    const TToolPicture* picture = PictureOf(buttonName);
    return picture ? picture->Drawn() : Standard(QStyle::SP_FileIcon);
}

QIcon ToolIcon(const QString& buttonName)
{
    // An unknown button gives an empty list, so the loop is skipped and the drawn fallback
    // answers.
    for (const QString& name : ToolIconNames(buttonName))
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return DrawnToolIcon(buttonName);
}

} // namespace lb
