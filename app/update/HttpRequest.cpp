/*
 * Runs one HTTPS request at a time and reports how it ended. Get opens a target file and Post does
 * not; both go through Start, which wires the reply's signals to Take, Progress and Finished. Take
 * sends each block to the file if there is one, otherwise to memory. Every ending of a started
 * request passes through Release, which clears Reply and so makes the object free again; End also
 * queues the report, while Abort stays silent. Serial ties a queued report to its request.
 */
#include "app/update/HttpRequest.h"

#include "platform/OwnFiles.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace lb {

THttpRequest::THttpRequest(TTrust trust, QObject* parent)
    : QObject(parent), Trust(std::move(trust)), Manager(new QNetworkAccessManager(this))
{
    Idle.setSingleShot(true);
    connect(&Idle, &QTimer::timeout, this, [this] { End(THttpOutcome::TimedOut); });
}

THttpRequest::~THttpRequest() { Abort(); }

bool THttpRequest::IsHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool THttpRequest::Get(const QUrl& url, const QString& targetFile, qint64 maxBytes)
{
    // Cleared first, so that after a false return a name in WriteFailedFile means the file could
    // not be opened, and an empty one that the request was refused.
    FailedFile.clear();
    WriteErrno = 0;
    // The program's files are never written through a link.
    if (Busy() || !IsHttps(url) || !OwnFileWritable(targetFile))
        return false;
    auto target = std::make_unique<TWholeFile>(targetFile);
    if (!target->Open()) {
        FailedFile = targetFile;
        WriteErrno = target->ErrorNumber();
        return false;
    }
    // Handed over only once it is open: a Target left behind by a failed start would catch the
    // answer of a later Post.
    Target = std::move(target);
    Start(url, maxBytes, [this](const QNetworkRequest& request) { return Manager->get(request); });
    return true;
}

bool THttpRequest::Post(const QUrl& url, const QByteArray& body, qint64 maxAnswer)
{
    if (Busy() || !IsHttps(url))
        return false;
    // The request is taken by value because the form header is added to it; the body is copied
    // into the lambda.
    Start(url, maxAnswer, [this, body](QNetworkRequest request) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        return Manager->post(request, body);
    });
    return true;
}

void THttpRequest::Start(const QUrl& url, qint64 maxBytes,
                         const std::function<QNetworkReply*(const QNetworkRequest&)>& send)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // IsHttps sees only the first address; this policy refuses a redirect from HTTPS to plain
    // HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Lanternbay"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Added to the default configuration's authorities, not put in their place.
    if (!Trust.Authorities().isEmpty())
        tls.addCaCertificates(Trust.Authorities());
    request.setSslConfiguration(tls);

    Received.clear();
    MaxBytes = maxBytes;
    Taken = 0;
    ++Serial;
    Reply = send(request);
    connect(Reply, &QNetworkReply::readyRead, this, &THttpRequest::Take);
    connect(Reply, &QNetworkReply::downloadProgress, this, &THttpRequest::Progress);
    // Sending counts as activity too, so a long upload is not ended while it moves.
    connect(Reply, &QNetworkReply::uploadProgress, this, [this] { Idle.start(TimeoutMs); });
    connect(Reply, &QNetworkReply::finished, this, &THttpRequest::Finished);
    Idle.start(TimeoutMs);
}

void THttpRequest::Take()
{
    Idle.start(TimeoutMs);
    const QVariant announced = Reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray block = Reply->readAll();
    // The announced length can end the request before the body has come; the running count covers
    // a missing or wrong one. With MaxBytes 1000 and 900 taken, a block of 100 still fits and one
    // of 101 ends the request unwritten.
    if ((announced.isValid() && announced.toLongLong() > MaxBytes) || Taken + block.size() > MaxBytes)
        return End(THttpOutcome::TooLarge);
    Taken += block.size();
    if (!Target)
        Received += block;
    else if (!Target->Write(block))
        WriteFailed();
}

void THttpRequest::Progress(qint64 received, qint64 total)
{
    Idle.start(TimeoutMs);
    // A total of 0 is passed on as -1, unknown.
    if (OnProgress)
        OnProgress(received, total > 0 ? total : -1);
}

void THttpRequest::Finished()
{
    const QNetworkReply::NetworkError error = Reply->error();
    if (error != QNetworkReply::NoError)
        return End(OutcomeOf(error));
    // Fetches what is still buffered. This may itself end the request, as too large or on a write
    // error, and Release has then cleared Reply.
    Take();
    if (!Reply)
        return;
    if (Target && !Target->Commit())
        return WriteFailed();
    // Dropped before End, because Release would call Cancel on a file that is already committed.
    Target.reset();
    End(THttpOutcome::Done);
}

void THttpRequest::WriteFailed()
{
    // Both are read before End, which destroys Target.
    FailedFile = Target->Target();
    WriteErrno = Target->ErrorNumber();
    End(THttpOutcome::WriteFailed);
}

void THttpRequest::End(THttpOutcome outcome)
{
    Release();
    // Reported from the event loop, never from inside the reply's own
    // signals, so that a handler may start, abort or delete freely; a request
    // aborted meanwhile reports nothing.
    QTimer::singleShot(0, this, [this, outcome, serial = Serial] {
        if (serial == Serial && OnDone)
            OnDone(outcome);
    });
}

void THttpRequest::Abort()
{
    // A report already queued holds the older number: one queued under 4 finds 5 here and is
    // dropped.
    ++Serial;
    Release();
}

void THttpRequest::Release()
{
    Idle.stop();
    if (Target) {
        // A file that was not committed is discarded with its temporary file.
        Target->Cancel();
        Target.reset();
    }
    if (Reply) {
        QNetworkReply* reply = Reply;
        // Reply is cleared and its signals cut before abort(), which emits finished() at once and
        // would otherwise lead back into Finished. deleteLater lets this run from inside the
        // reply's own signal.
        Reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

THttpOutcome THttpRequest::OutcomeOf(int error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return THttpOutcome::HostUnreachable;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return THttpOutcome::TimedOut;
    default:
        // HTTP error statuses, TLS failures and refused redirects all end here.
        return THttpOutcome::HttpError;
    }
}

bool NotKnownOffline()
{
    // The backend is loaded on the first call that finds none; if none can be loaded, the answer
    // is online.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation* information = QNetworkInformation::instance();
    // Unknown or merely local reachability still counts as online.
    return !information || information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace lb
