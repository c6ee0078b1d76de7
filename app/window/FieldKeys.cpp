#include "app/window/FieldKeys.h"

#include "app/window/Commands.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace lb {

namespace {

class TFieldKeysFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence sequence(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (ItemForKey(sequence, TFocus::Other).Item == nullptr)
            return false;
        // Not claimed: the window's shortcut takes the key.
        event->ignore();
        return true;
    }
};

} // namespace

void LeaveWindowKeysToTheWindow(QLineEdit* field)
{
    if (field != nullptr)
        field->installEventFilter(new TFieldKeysFilter(field));
}

} // namespace lb
