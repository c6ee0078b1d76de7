// TbsSkinQueueListView: the transfer queue list. A report-style list over
// the queue's table model (caption, size, direction, remote path, status)
// that draws every row itself: the selected row lies on the skin's
// focused-item picture in the skin's focused font colour, the focused row
// that is not selected gets a 4-pixel strip of that picture at its left
// edge, and each column has its own alignment, with an ellipsis at the end
// of a text that does not fit.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTreeView>
#include <array>

namespace lb {

class TSkinData;

class TbsSkinQueueListView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 5;
    // Widths of the size, direction and status columns; the local and
    // remote paths share the rest.
    static constexpr std::array<int, ColumnCount> ColumnWidths{0, 68, 45, 0, 68};
    // The widest usual text of each of those columns: a column is never
    // narrower than it needs for that text in the list's font.
    static constexpr std::array<const char*, ColumnCount> UsualTexts{"", "999,999 KB", "==>", "", "正在传送"};
    // The width a column gets: its own, or more where its usual text needs it.
    int ColumnWidth(int column) const;

    explicit TbsSkinQueueListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The skin data read for the row picture (the program's skin by default).
    void SetSkinData(TSkinData* skinData);

    // Text colour of the selected row.
    QColor SelectedTextColor;
    // The picture painted behind a selected row.
    QImage RowPicture;

    // Cuts the row picture and the selected text colour from the skin's
    // "listbox" entry; without one both keep what they have.
    void UpdateSkinPicture();
    // How column `column`'s text is aligned.
    static Qt::Alignment ColumnAlignment(int column);

protected:
    void changeEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void DrawQueueItem(QPainter& painter, const QRect& bounds, const QModelIndex& index) const;
    // The focus frame round the current row while the list has the focus.
    void DrawFocusMark(QPainter& painter, const QRect& bounds, bool selected) const;
    void DrawTexts(QPainter& painter, const QRect& bounds, const QModelIndex& index) const;
    void ApplyColumnWidths();

    QPointer<TSkinData> FSkinData;
};

} // namespace lb
