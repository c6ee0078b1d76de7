/*
 * Filters the events of the application's objects before they arrive, and switches a label to
 * plain text at its Polish event.
 */
#include "platform/PlainTextGuard.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <cstring>

namespace lb {

namespace {

// Qt's tool tip window is a label of rich text by design.
bool IsToolTip(const QLabel& label) { return std::strcmp(label.metaObject()->className(), "QTipLabel") == 0; }

class TPlainTextGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched); label != nullptr && !IsToolTip(*label))
                label->setTextFormat(Qt::PlainText);
        // False passes the event on, so the label still gets polished.
        return false;
    }
};

} // namespace

void KeepLabelsPlainText()
{
    // The application owns the guard and deletes it; the QPointer then turns null, so a later
    // application can get its own.
    static QPointer<TPlainTextGuard> guard;
    if (!guard.isNull() || qApp == nullptr)
        return;
    guard = new TPlainTextGuard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace lb
