// Drawing the combo: the face shows only the selected entry's icon (the edit
// laid over it carries the text), and the drop-down indents each entry by
// its level.
#include "localviews/ShellCombo.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace lb {

namespace {

constexpr int IndentPerLevel = 10;

// Paints a row of the drop-down in two steps: the style draws the background and selection with
// text and icon taken out, then the icon and text are drawn by hand at the indent of the entry's
// level.
class TJamComboItemDelegate : public QStyledItemDelegate {
public:
    // The combo is the parent because a view does not own its delegate; this also keeps Combo
    // valid for as long as the delegate lives.
    explicit TJamComboItemDelegate(TJamShellCombo* combo) : QStyledItemDelegate(combo), Combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background(option);
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : Combo->style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const TJamComboItem item = Combo->Item(index.row());
        const QSize icon = Combo->iconSize();
        const QRect rect = option.rect;
        const int indent = item.Level * IndentPerLevel;
        const QIcon image = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        // At level 2 with a 16 pixel icon, the icon starts 22 pixels from the left and the text at
        // 42, which leaves a gap of 4. The 1 added makes up for QRect::bottom() lying one pixel
        // inside the height.
        image.paint(painter, QRect(rect.left() + indent + 2, (rect.top() + rect.bottom() - icon.height()) / 2 + 1,
                                   icon.width(), icon.height()));
        // Volumes show their display name, every other entry its object name.
        const QString text = item.IsDriveRoot ? item.DisplayName : item.ObjectName;
        const int x = rect.left() + 6 + icon.width() + indent;
        // The rows share one painter, so the pen is put back for the next one.
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

private:
    TJamShellCombo* Combo;
};

} // namespace

void TJamShellCombo::InstallDrawing() { view()->setItemDelegate(new TJamComboItemDelegate(this)); }

void TJamShellCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Uses the edit's own base colour, so the strip behind the icon and the edit look like one
    // field.
    painter.fillRect(field, EditBox->palette().base());
    const QSize icon = iconSize();
    const QIcon image = itemIcon(currentIndex());
    image.paint(&painter, QRect(field.left() + 3, field.top() + (field.height() - icon.height()) / 2, icon.width(), icon.height()));
}

void TJamShellCombo::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    LayoutEdit();
}

void TJamShellCombo::LayoutEdit()
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The 8 covers the 3 pixels paintEvent leaves before the icon and 5 after it.
    const int left = field.left() + iconSize().width() + 8;
    // A combo too narrow for the icon gives the edit a width of 0 instead of a negative one.
    EditBox->setGeometry(left, field.top(), std::max(0, field.right() - left), field.height());
}

} // namespace lb
