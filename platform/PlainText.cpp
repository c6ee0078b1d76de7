/*
 * Escapes text and wraps it in a paragraph that keeps its whitespace.
 */
#include "platform/PlainText.h"

namespace lb {

QString PlainHint(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace lb
