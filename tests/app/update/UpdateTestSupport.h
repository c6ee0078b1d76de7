// What the update and feedback tests share: a local HTTPS server with a
// certificate made at test time, the trust that accepts it, and an Ed25519
// key that signs the test manifests.
#pragma once

#include "app/update/UpdateTrust.h"
#include "support/TestUtil.h"

#include <QByteArray>
#include <QString>

namespace lb::test {

class HttpsTestServer {
public:
    // The one server of the test program, started on first use; empty
    // Address() when it could not start (WhyNot() says why).
    static HttpsTestServer& Instance();

    // "https://127.0.0.1:<port>"
    QString Address() const { return FAddress; }
    QString WhyNot() const { return FWhyNot; }
    // The folder the server serves.
    QString Root() const;
    // Writes root/<path>, making its folders.
    void WriteFile(const QString& path, const QByteArray& bytes) const;
    // Bodies posted so far, in order.
    QList<QByteArray> Posted() const;
    void ClearPosted() const;

    // Trusts the server's certificate and signs with TestKey's key.
    TTrust Trust() const;

private:
    HttpsTestServer();
    ~HttpsTestServer();

    struct TImpl;
    TImpl* Impl;
    QString FAddress;
    QString FWhyNot;
};

// The test signing key.
QByteArray TestPublicKey();
QByteArray SignWithTestKey(const QByteArray& message);

} // namespace lb::test

// In a test's SetUp: skips the test when the HTTPS server could not start,
// and fails it instead under CI, where the server must be there.
#define LB_REQUIRE_HTTPS_SERVER()                                                                  \
    do {                                                                                           \
        const auto& server_ = ::lb::test::HttpsTestServer::Instance();                             \
        if (server_.Address().isEmpty()) {                                                         \
            if (::lb::test::RunningInCi())                                                         \
                FAIL() << server_.WhyNot().toStdString();                                          \
            GTEST_SKIP() << server_.WhyNot().toStdString();                                        \
        }                                                                                          \
    } while (false)
