// TSkinCenterComboBox: the remote folder combo. Its items are the folders
// visited; the text sits in an edit laid into the skin's text area and
// vertically centred there. What the user types stays in the edit: it never
// becomes an item, is never completed from the items (remote paths are
// case-sensitive), and Enter hands it to OnEnterKey. Choosing an item copies
// the item's text into the edit.
#pragma once

#include <QChar>
#include <QComboBox>
#include <QPointer>
#include <functional>

class QLineEdit;

namespace lb {

class TSkinData;

class TSkinCenterComboBox : public QComboBox {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // Key is the character typed; a handler that sets it to QChar() swallows it.
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

    explicit TSkinCenterComboBox(QWidget* parent = nullptr);

    // The skin data read for the layout (the program's skin by default).
    void SetSkinData(TSkinData* skinData);
    TSkinData* SkinData() const { return FSkinData; }

    // The text field; the main window reads and writes its text.
    QLineEdit* Edit() const { return FEdit; }
    // The flat background under the edit.
    QWidget* Panel() const { return FPanel; }
    // The selected item's string (not the edit's text).
    QString Text() const;
    // Shows a text in the edit without choosing an item. The combo's own
    // edit text does not exist (the combo is not editable): this is the one
    // way to write what the field shows.
    void SetEditText(const QString& text);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }

    // Enter in the edit.
    TNotifyEvent OnEnterKey;
    // Every other character typed into the edit.
    TKeyPressEvent OnKeyPress;
    // The user chose an item from the list.
    TNotifyEvent OnChange;
    // The drop-down list closed.
    TNotifyEvent OnCloseUp;

    // Places the panel and the edit by the skin's "toolcombobox" entry (the
    // style's edit field when the skin has none).
    void UpdateLayout();

    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SelectionChanged();
    bool EditKeyPress(class QKeyEvent* event);
    QRect StyleEditField() const;

    QPointer<TSkinData> FSkinData;
    QWidget* FPanel = nullptr;
    QLineEdit* FEdit = nullptr;
};

} // namespace lb
