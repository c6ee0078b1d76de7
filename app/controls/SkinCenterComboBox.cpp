/*
 * Lays a line edit over a non-editable combo, so that typed text and the selected item stay
 * separate. The combo's paintEvent draws only the face, while the text shows in FEdit, above the
 * flat FPanel. A changed index flows through SelectionChanged into the edit; keys typed there pass
 * eventFilter and EditKeyPress first, which report them to the callbacks. UpdateLayout places both
 * children from the skin entry or, failing that, from the style, and runs again on each resize.
 */
#include "app/controls/SkinCenterComboBox.h"

#include "app/controls/SkinData.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace lb {

namespace {

// The skin entry that UpdateLayout looks up.
const QString ComboEntryName = QStringLiteral("toolcombobox");

} // namespace

TSkinCenterComboBox::TSkinCenterComboBox(QWidget* parent) : QComboBox(parent)
{
    // A fixed list: the edit below carries the typed text, so the combo
    // itself never completes, inserts or matches typed text.
    setEditable(false);
    // The visited folders drop down eight rows at a time; styles that open
    // the list over the current item would show them all.
    setMaxVisibleItems(8);
    setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    // The face shows no sign of the focus; Tab stops at the edit, which
    // shows its caret.
    setFocusPolicy(Qt::NoFocus);
    // Created before the edit, so that it lies beneath it: later children are stacked on top.
    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("Panel"));
    FPanel->setGeometry(2, 2, 13, 13);
    FPanel->setAutoFillBackground(true);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    FEdit->setFrame(false);
    FEdit->setGeometry(2, 2, 13, 13);
    FEdit->setContextMenuPolicy(Qt::NoContextMenu);
    FEdit->installEventFilter(this);
    // The panel fills itself with its Window colour; giving it the edit's Base colour makes the
    // two look like one field.
    QPalette panelPalette = FPanel->palette();
    panelPalette.setColor(QPalette::Window, FEdit->palette().color(QPalette::Base));
    FPanel->setPalette(panelPalette);

    // currentIndexChanged also fires when code sets the index, so the edit follows in both cases.
    // `activated` comes only from the user, which keeps OnChange quiet during SetItemIndex.
    connect(this, &QComboBox::currentIndexChanged, this, &TSkinCenterComboBox::SelectionChanged);
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    // Comes last, as UpdateLayout uses both the panel and the edit.
    SetSkinData(&TSkinData::Instance());
}

void TSkinCenterComboBox::SetSkinData(TSkinData* skinData)
{
    FollowSkinData(FSkinData, skinData, this, &TSkinCenterComboBox::UpdateLayout);
}

QString TSkinCenterComboBox::Text() const { return currentIndex() < 0 ? QString() : itemText(currentIndex()); }

QRect TSkinCenterComboBox::StyleEditField() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

// Works without skin data too: a null FSkinData, a missing entry or one of another kind leads to
// the style's own edit field.
void TSkinCenterComboBox::UpdateLayout()
{
    const TSkinControlEntry* entry = FSkinData ? FSkinData->Entry(ComboEntryName) : nullptr;
    if (FSkinData && !FSkinData->IsEmpty())
        FEdit->setFont(FSkinData->DefaultFont());
    // Measured after the font may have changed above, since the height depends on it.
    const int editHeight = QFontMetrics(FEdit->font()).height() + 1;
    if (!entry || entry->Kind != QStringLiteral("combobox")) {
        const QRect field = StyleEditField();
        FPanel->setGeometry(field);
        FEdit->setGeometry(field.left() + 1, field.top() + (field.height() - editHeight) / 2, field.width() - 1, editHeight);
        return;
    }
    const QRect skin = entry->Rect(QStringLiteral("skinrect"));
    const QRect client = entry->Rect(QStringLiteral("clientrect"));
    // The width the skin spends outside its text area (frame and button).
    const int outside = skin.width() - client.width();
    const int bottomMargin = (skin.y() + skin.height()) - (client.y() + client.height());
    FPanel->setGeometry(client.left(), client.top(), qMax(0, width() - outside),
                        qMax(0, height() - client.top() - bottomMargin));
    const int editLeft = client.left() + 3;
    FEdit->setGeometry(editLeft, (height() - editHeight) / 2, qMax(0, width() - outside - editLeft), editHeight);
}

void TSkinCenterComboBox::SetEditText(const QString& text)
{
    FEdit->setText(text);
    FEdit->update();
}

// An index of -1 gives an empty text, so losing the selection clears the edit.
void TSkinCenterComboBox::SelectionChanged() { SetEditText(Text()); }

// Returning true keeps the key from the edit; false lets the edit handle it as usual. Enter is
// always consumed, with or without a handler.
bool TSkinCenterComboBox::EditKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FEdit->update();
        if (OnEnterKey)
            OnEnterKey(this);
        return true;
    }
    if (event->text().isEmpty() || !OnKeyPress)
        return false;
    const QChar typed = event->text().front();
    QChar key = typed;
    OnKeyPress(this, key);
    // An unchanged key is left to the edit. If the handler turns 'a' into 'b', 'b' is inserted
    // here and the 'a' is dropped; a null character inserts nothing.
    if (key == typed)
        return false;
    if (!key.isNull())
        FEdit->insert(QString(key));
    return true;
}

bool TSkinCenterComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit && event->type() == QEvent::KeyPress)
        return EditKeyPress(static_cast<QKeyEvent*>(event));
    return QComboBox::eventFilter(watched, event);
}

void TSkinCenterComboBox::resizeEvent(QResizeEvent* event)
{
    UpdateLayout();
    QComboBox::resizeEvent(event);
}

void TSkinCenterComboBox::paintEvent(QPaintEvent*)
{
    // The face shows no text of its own; the edit carries it.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Clears only the local option; the item keeps its text and icon.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}

void TSkinCenterComboBox::showPopup()
{
    // Moves the focus off the edit before the list opens. An explicit setFocus works although the
    // NoFocus policy bars clicks and Tab.
    if (FEdit->hasFocus())
        setFocus();
    QComboBox::showPopup();
}

// OnCloseUp runs after the base class has closed the list, and does not tell whether an item was
// chosen.
void TSkinCenterComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (OnCloseUp)
        OnCloseUp(this);
}

} // namespace lb
