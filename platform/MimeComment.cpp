#include "platform/MimeComment.h"

#include <QHash>

namespace lb {

// The database answers in the default locale's language, which is switched
// for the question alone.
QString MimeComment(const QMimeType& type, const QLocale& language)
{
    thread_local QHash<QString, QString> known;
    const QString key = language.name() + u'|' + type.name();
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    const QLocale saved;
    QLocale::setDefault(language);
    const QString comment = type.comment();
    QLocale::setDefault(saved);
    known.insert(key, comment);
    return comment;
}

} // namespace lb
