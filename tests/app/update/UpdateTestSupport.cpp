/*
 * Supplies the signing key and the HTTPS server that the update tests run against. The key pair is
 * made in memory on first use, and the same pair gives both the signatures and the public key in
 * Trust. The server is a python3 process serving a temporary folder, with a certificate made by
 * the openssl command just before. Tests publish by writing files below Root and read posted
 * bodies back from there. If the server cannot be set up, Address stays empty and WhyNot holds the
 * reason.
 */
#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <memory>

namespace lb {

// Compiled into the test programs only: the program itself has no way to
// trust another key or authority.
TTrust TTrust::ForTests(const QByteArray& updateKey, const QList<QSslCertificate>& authorities)
{
    return TTrust(updateKey, authorities);
}

} // namespace lb

namespace lb::test {

namespace {

using TKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The static keeps ownership, so callers must not free the result. The key is made once and shared
// by the whole run, so signatures and public key fit together. If making it fails, the result is
// null.
EVP_PKEY* TestKey()
{
    static const TKey key = [] {
        EVP_PKEY* made = nullptr;
        const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
        if (context && EVP_PKEY_keygen_init(context.get()) == 1)
            EVP_PKEY_keygen(context.get(), &made);
        return TKey(made, EVP_PKEY_free);
    }();
    return key.get();
}

} // namespace

// An Ed25519 public key is 32 raw bytes. A failure gives an empty array.
QByteArray TestPublicKey()
{
    QByteArray raw(32, '\0');
    size_t length = static_cast<size_t>(raw.size());
    if (EVP_PKEY_get_raw_public_key(TestKey(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1)
        return {};
    return raw;
}

QByteArray SignWithTestKey(const QByteArray& message)
{
    QByteArray signature(64, '\0');
    // Goes in as the room in the buffer and comes back as the length written, which is 64 for
    // Ed25519.
    size_t length = static_cast<size_t>(signature.size());
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing. OpenSSL therefore takes the message
    // in one call, not piece by piece.
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, TestKey()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<size_t>(message.size()))
            != 1)
        return {};
    return signature;
}

struct HttpsTestServer::TImpl {
    QTemporaryDir Folder;
    // Stays null when no certificate could be made, since the constructor returns before starting
    // the server.
    QProcess* Process = nullptr;
    QList<QSslCertificate> Certificates;
};

HttpsTestServer& HttpsTestServer::Instance()
{
    // Lives until the program ends; the server process goes with the
    // application object.
    static HttpsTestServer* server = new HttpsTestServer;
    return *server;
}

// Failures do not throw: each leaves FAddress empty and a reason in FWhyNot, which
// LB_REQUIRE_HTTPS_SERVER turns into a skipped or failed test.
HttpsTestServer::HttpsTestServer() : Impl(new TImpl)
{
    const QString folder = Impl->Folder.path();
    // The folder must exist before the server is told to serve it.
    QDir().mkpath(Root());
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", folder + "/key.pem", "-out",
         folder + "/cert.pem"});
    // Also false when the command is not installed or takes longer than 30 seconds.
    const bool made = openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit
        && openssl.exitCode() == 0;
    Impl->Certificates = QSslCertificate::fromPath(folder + "/cert.pem");
    if (!made || Impl->Certificates.isEmpty()) {
        FWhyNot = QStringLiteral("the openssl command could not make a certificate");
        return;
    }
    // The application object becomes the parent, so it must exist before the first call of
    // Instance.
    Impl->Process = new QProcess(QCoreApplication::instance());
    // Ended before the application object goes, which would otherwise
    // complain about a child process still running.
    qAddPostRoutine([] {
        // A post routine is a plain function without captures, so it gets at the process through
        // Instance.
        QProcess* process = Instance().Impl->Process;
        process->kill();
        process->waitForFinished(5000);
    });
    // Errors of the server show up in the test's own output, while its standard output stays
    // readable here for the port.
    Impl->Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Impl->Process->start(QStringLiteral("python3"),
                         {QStringLiteral(LB_UPDATE_TEST_DIR "/https_server.py"), Root(), folder + "/cert.pem",
                          folder + "/key.pem"});
    // The first output is the sign that the server is up, so no request can be made before it.
    if (!Impl->Process->waitForReadyRead(10000)) {
        FWhyNot = QStringLiteral("python3 did not start the HTTPS server");
        return;
    }
    // The first line is the port as text. Anything that is not a number becomes 0 and ends up as
    // the missing port below.
    const int port = Impl->Process->readLine().trimmed().toInt();
    if (port > 0)
        FAddress = QStringLiteral("https://127.0.0.1:%1").arg(port);
    else
        FWhyNot = QStringLiteral("the HTTPS server reported no port");
}

HttpsTestServer::~HttpsTestServer() { delete Impl; }

QString HttpsTestServer::Root() const { return Impl->Folder.filePath(QStringLiteral("root")); }

// Replaces a file that is already there, which lets a test change what Install has published.
void HttpsTestServer::WriteFile(const QString& path, const QByteArray& bytes) const
{
    const QString name = QDir(Root()).filePath(path);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QList<QByteArray> HttpsTestServer::Posted() const
{
    QList<QByteArray> bodies;
    const QDir posted(QDir(Root()).filePath(QStringLiteral("posted")));
    // Bodies are stored as 0.txt, 1.txt and so on, and the first missing number ends the list.
    // With 0.txt and 1.txt present, two bodies are returned.
    for (int i = 0;; ++i) {
        QFile file(posted.filePath(QStringLiteral("%1.txt").arg(i)));
        if (!file.open(QIODevice::ReadOnly))
            return bodies;
        bodies << file.readAll();
    }
}

void HttpsTestServer::ClearPosted() const
{
    QDir(QDir(Root()).filePath(QStringLiteral("posted"))).removeRecursively();
}

TTrust HttpsTestServer::Trust() const { return TTrust::ForTests(TestPublicKey(), Impl->Certificates); }

} // namespace lb::test
