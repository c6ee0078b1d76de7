// User names and passwords are kept in a site's record only in their stored
// (enciphered) form under the installation's site key; this is the one
// place that turns one form into the other.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lb {

class TSiteCredentials {
public:
    virtual ~TSiteCredentials() = default;
    // The stored form of a clear text; never called with an empty text.
    virtual QString Encipher(const QString& clear) const = 0;
    // The clear text, or nothing when the stored form cannot be read under
    // this key (damaged, or written under another key).
    virtual std::optional<QString> Decipher(const QString& stored) const = 0;
};

// The string cipher under the installation's site key.
class TSiteKeyCredentials : public TSiteCredentials {
public:
    explicit TSiteKeyCredentials(QByteArray siteKey) : SiteKey(std::move(siteKey)) {}
    QString Encipher(const QString& clear) const override;
    std::optional<QString> Decipher(const QString& stored) const override;

private:
    QByteArray SiteKey;
};

// What a record keeps for a field's text: nothing for an empty field, never
// the stored form of the empty text.
QString StoredCredential(const TSiteCredentials& credentials, const QString& clear);

} // namespace lb
