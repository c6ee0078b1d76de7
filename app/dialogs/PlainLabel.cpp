/*
 * Overrides Qt's default text format, which guesses whether a text is markup; the parent owns the
 * label.
 */
#include "app/dialogs/PlainLabel.h"

#include <QLabel>

namespace lb {

QLabel* MakePlainLabel(QWidget* parent, const char* objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace lb
