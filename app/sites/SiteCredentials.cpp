#include "app/sites/SiteCredentials.h"

#include "app/crypto/AES.h"

namespace lb {

QString TSiteKeyCredentials::Encipher(const QString& clear) const
{
    return QString::fromLatin1(AesEncryptString(clear.toUtf8(), SiteKey));
}

std::optional<QString> TSiteKeyCredentials::Decipher(const QString& stored) const
{
    // The checked form: a wrong key or a damaged value is unreadable, never
    // a string of meaningless bytes that could be sent as a password.
    const std::optional<QByteArray> clear = DecryptChecked(stored.toLatin1(), SiteKey);
    if (!clear)
        return std::nullopt;
    return QString::fromUtf8(*clear);
}

QString StoredCredential(const TSiteCredentials& credentials, const QString& clear)
{
    return clear.isEmpty() ? QString() : credentials.Encipher(clear);
}

} // namespace lb
