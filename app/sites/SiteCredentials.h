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
    explicit TSiteCredentials(QByteArray siteKey) : SiteKey(std::move(siteKey)) {}

    // What a record keeps for a field's text: nothing for an empty field,
    // never the stored form of the empty text.
    QString Encipher(const QString& clear) const;
    // The clear text, or nothing when the stored form cannot be read under
    // this key (damaged, or written under another key).
    std::optional<QString> Decipher(const QString& stored) const;

private:
    QByteArray SiteKey;
};

} // namespace lb
