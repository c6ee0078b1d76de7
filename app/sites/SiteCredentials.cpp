#include "app/sites/SiteCredentials.h"

#include "app/crypto/AES.h"

namespace lb {

QString TSiteCredentials::Encipher(const QString& clear) const
{
    return clear.isEmpty() ? QString() : QString::fromLatin1(AesEncryptString(clear.toUtf8(), SiteKey));
}

std::optional<QString> TSiteCredentials::Decipher(const QString& stored) const
{
    // The checked form: a wrong key or a damaged value is unreadable, never
    // a string of meaningless bytes that could be sent as a password.
    const std::optional<QByteArray> clear = DecryptChecked(stored.toLatin1(), SiteKey);
    if (!clear)
        return std::nullopt;
    return QString::fromUtf8(*clear);
}

} // namespace lb
