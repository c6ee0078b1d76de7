// What the update check and the feedback form trust: the system's
// certificate authorities for HTTPS, and the public key that signs update
// manifests. The program only ever uses the built-in trust; the test
// programs link a second maker (ForTests) so they can run a local HTTPS
// server and sign with a key of their own. ForTests is defined in the test
// sources alone, so the program itself cannot be pointed at another key.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

namespace lb {

class TTrust {
public:
    static TTrust BuiltIn();
    // Defined only in the test programs.
    static TTrust ForTests(const QByteArray& updateKey, const QList<QSslCertificate>& authorities);

    // The raw 32-byte Ed25519 public key of update manifests.
    const QByteArray& UpdateKey() const { return Key; }
    // Authorities trusted besides the system's.
    const QList<QSslCertificate>& Authorities() const { return ExtraAuthorities; }

private:
    TTrust(QByteArray key, QList<QSslCertificate> authorities)
        : Key(std::move(key)), ExtraAuthorities(std::move(authorities))
    {
    }

    QByteArray Key;
    QList<QSslCertificate> ExtraAuthorities;
};

} // namespace lb
