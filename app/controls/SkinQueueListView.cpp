/*
 * Shows a table model as a flat list whose rows are painted here instead of by the item delegate.
 * The constructor follows the program's skin, so UpdateSkinPicture() runs at once and again at
 * each Changed(), leaving a row picture and a text colour ready for painting. drawRow() hands its
 * row to DrawQueueItem(), which paints background, selection, texts and focus frame in that order,
 * so the frame lies on top. Column widths are worked out separately, when the model or the font
 * changes.
 */
#include "app/controls/SkinQueueListView.h"

#include "app/controls/SkinData.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace lb {

namespace {

const QString ListEntryName = QStringLiteral("listbox");

// Black pixels of a skin picture are see-through: they take the colour of
// what lies beneath.
QImage ReplaceBlack(const QImage& picture, const QColor& colour)
{
    // RGB32 makes each pixel one QRgb, which the cast below relies on, and scanLine() detaches the
    // copy, so the caller's picture keeps its black. Only exact 0, 0, 0 is replaced; a pixel of 1,
    // 0, 0 stays.
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb replacement = colour.rgb();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (qRed(line[x]) == 0 && qGreen(line[x]) == 0 && qBlue(line[x]) == 0)
                line[x] = replacement;
    }
    return result;
}

} // namespace

TbsSkinQueueListView::TbsSkinQueueListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    // Has to come before SetSkinData(), which runs UpdateSkinPicture() at once; set afterwards,
    // this would overwrite the skin's colour.
    SelectedTextColor = palette().color(QPalette::Text);
    SetSkinData(&TSkinData::Instance());
}

void TbsSkinQueueListView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    ApplyColumnWidths();
}

int TbsSkinQueueListView::ColumnWidth(int column) const
{
    const auto index = static_cast<std::size_t>(column);
    // A width of 0 marks a column that stretches. The column must lie in 0 to 4, as both arrays
    // are indexed unchecked.
    if (ColumnWidths[index] == 0)
        return 0;
    // The texts keep 6 pixels to each side of their column.
    const int needed = fontMetrics().horizontalAdvance(QString::fromUtf8(UsualTexts[index])) + 2 * 6 + 1;
    // With a usual text 60 pixels wide, needed is 60 + 12 + 1 = 73, which beats the size column's
    // 68; at 50 it is 63 and 68 stands. DrawTexts() takes the same 12 pixels off the section, so
    // one pixel is left over.
    return qMax(ColumnWidths[index], needed);
}

void TbsSkinQueueListView::changeEvent(QEvent* event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ApplyColumnWidths();
}

void TbsSkinQueueListView::ApplyColumnWidths()
{
    // A font change can lead here before a model is set. The header has no sections to set up
    // beyond the model's columns, so a smaller model is left alone.
    if (!model() || model()->columnCount() < ColumnCount)
        return;
    for (int column = 0; column < ColumnCount; ++column) {
        const int width = ColumnWidth(column);
        if (width == 0) {
            header()->setSectionResizeMode(column, QHeaderView::Stretch);
        } else {
            header()->setSectionResizeMode(column, QHeaderView::Interactive);
            header()->resizeSection(column, width);
        }
    }
    header()->setStretchLastSection(false);
}

void TbsSkinQueueListView::SetSkinData(TSkinData* skinData)
{
    FollowSkinData(FSkinData, skinData, this, &TbsSkinQueueListView::UpdateSkinPicture);
}

void TbsSkinQueueListView::UpdateSkinPicture()
{
    const TSkinControlEntry* entry = FSkinData ? FSkinData->Entry(ListEntryName) : nullptr;
    if (!entry || entry->Kind != QStringLiteral("listbox"))
        return;
    SelectedTextColor = entry->Color(QStringLiteral("focusfontcolor"));
    // Leaves out 4 pixels at either side: x 0 and width 100 become x 4 and width 92. A missing
    // rectangle turns out empty, PicturePart() then returns a null image, and selected rows fall
    // back to the highlight colour.
    const QRect focusItem = entry->Rect(QStringLiteral("focusitemrect")).adjusted(4, 0, -4, 0);
    const QImage part = FSkinData->PicturePart(entry->PictureIndex, focusItem);
    RowPicture = part.isNull() ? QImage() : ReplaceBlack(part, palette().color(QPalette::Base));
    viewport()->update();
}

Qt::Alignment TbsSkinQueueListView::ColumnAlignment(int column)
{
    switch (column) {
    case 1:
        return Qt::AlignRight;
    case 2:
    case 4:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

void TbsSkinQueueListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class is not called, so its delegates, branches and selection painting play no
    // part. The save and restore keep the pen set for this row from reaching the next.
    painter->save();
    DrawQueueItem(*painter, option.rect, index.siblingAtColumn(0));
    painter->restore();
}

void TbsSkinQueueListView::DrawQueueItem(QPainter& painter, const QRect& rowRect, const QModelIndex& index) const
{
    const QColor base = palette().color(QPalette::Base);
    QRect bounds = rowRect;
    bounds.setLeft(rowRect.left() + 4);
    painter.fillRect(rowRect, base);
    const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    const bool focused = currentIndex().isValid() && currentIndex().row() == index.row();
    if (selected) {
        painter.setPen(SelectedTextColor);
        if (RowPicture.isNull())
            painter.fillRect(bounds, palette().color(QPalette::Highlight));
        else
            painter.drawImage(bounds, RowPicture);
    } else {
        painter.setPen(palette().color(QPalette::Text));
        // drawImage() scales to its target, so the strip is the whole row picture squeezed to 4
        // pixels wide, not a cut from its left edge.
        if (focused && !RowPicture.isNull())
            painter.drawImage(QRect(rowRect.left(), rowRect.top(), 4, rowRect.height()), RowPicture);
    }
    DrawTexts(painter, bounds, index);
    if (focused && hasFocus())
        DrawFocusMark(painter, bounds, selected);
}

void TbsSkinQueueListView::DrawFocusMark(QPainter& painter, const QRect& bounds, bool selected) const
{
    // The style's focus frame, as the other lists draw it round their
    // current row; the keyboard user sees where the next key acts.
    QStyleOptionFocusRect mark;
    // initFrom() fills rect and state from the whole widget, so the row's own values have to
    // follow it. Some styles draw no frame without State_KeyboardFocusChange.
    mark.initFrom(this);
    mark.rect = bounds.adjusted(0, 0, -1, -1);
    mark.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    mark.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
}

void TbsSkinQueueListView::DrawTexts(QPainter& painter, const QRect& bounds, const QModelIndex& index) const
{
    const QFontMetrics metrics(font());
    for (int column = 0; column < qMin(ColumnCount, model()->columnCount(index.parent())); ++column) {
        // A size column at 200 with width 68 gives a text from x 206 to 261, which is 56 pixels.
        // QRect includes both corner points, hence the extra - 1 on the right.
        const int left = header()->sectionViewportPosition(column);
        const int right = left + header()->sectionSize(column);
        // The caption starts after the row's margin; the other texts keep 6
        // pixels from their column's edges.
        const QRect textRect = column == 0 ? QRect(QPoint(bounds.left() + 2, bounds.top()), QPoint(right - 2 - 1, bounds.bottom()))
                                           : QRect(QPoint(left + 6, bounds.top()), QPoint(right - 6 - 1, bounds.bottom()));
        if (textRect.width() <= 0)
            continue;
        const QString text = index.siblingAtColumn(column).data(Qt::DisplayRole).toString();
        painter.drawText(textRect, static_cast<int>(ColumnAlignment(column) | Qt::AlignVCenter | Qt::TextSingleLine),
                         metrics.elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

} // namespace lb
