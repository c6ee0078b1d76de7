// The one HTTP helper of the program: a GET into a file or a POST whose
// answer is kept in memory, over HTTPS only, with a size cap, an inactivity
// time-out, progress and abort. Results arrive from the event loop.
#pragma once

#include "app/update/UpdateTrust.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

#include <QNetworkReply>
#include <QNetworkRequest>

class QNetworkAccessManager;

namespace lb {

enum class THttpOutcome {
    Done,
    HostUnreachable, // no answer from the host: unknown name, refused, no route
    TimedOut,        // nothing arrived for TimeoutMs
    HttpError,       // any other failure: HTTP status, TLS, a refused redirect
    TooLarge,        // the body grew past its cap
    WriteFailed,     // the target file could not be written
};

class THttpRequest : public QObject {
    Q_OBJECT
public:
    explicit THttpRequest(TTrust trust, QObject* parent = nullptr);
    ~THttpRequest() override;

    // A request ends when nothing has arrived for this long.
    int TimeoutMs = 30000;
    // Bytes received so far and the announced total (-1 when unknown).
    std::function<void(qint64 received, qint64 total)> OnProgress;
    // Once per started request, unless it was aborted.
    std::function<void(THttpOutcome outcome)> OnDone;

    // Starts a GET whose body replaces targetFile only when it arrived whole
    // (no partial or temporary file is left otherwise). False, and nothing
    // started, while busy or for an address that is not HTTPS.
    bool Get(const QUrl& url, const QString& targetFile, qint64 maxBytes);
    // Starts a form POST; its answer (at most maxAnswer bytes) is Answer().
    bool Post(const QUrl& url, const QByteArray& body, qint64 maxAnswer);

    bool Busy() const { return Reply != nullptr; }
    // Ends the running request at once; OnDone is not called.
    void Abort();
    const QByteArray& Answer() const { return Received; }
    // After WriteFailed: the file and the system's error number.
    QString WriteFailedFile() const { return FailedFile; }
    int WriteError() const { return WriteErrno; }

    static bool IsHttps(const QUrl& url);

private:
    void Start(const QUrl& url, qint64 maxBytes, const std::function<QNetworkReply*(const QNetworkRequest&)>& send);
    void Take();
    void Progress(qint64 received, qint64 total);
    void Finished();
    void WriteFailed();
    // Ends the request and reports its outcome.
    void End(THttpOutcome outcome);
    void Release();
    static THttpOutcome OutcomeOf(int error);

    TTrust Trust;
    QNetworkAccessManager* Manager;
    QPointer<QNetworkReply> Reply;
    QTimer Idle;
    std::unique_ptr<TWholeFile> Target;
    QString FailedFile;
    int WriteErrno = 0;
    QByteArray Received;
    qint64 MaxBytes = 0;
    qint64 Taken = 0;
    // Counts requests and aborts, so that a report still queued for an
    // aborted or earlier request is dropped.
    quint64 Serial = 0;
};

// The computer counts as online unless the system says for sure that it is
// not: many systems have no backend that can tell.
bool NotKnownOffline();

} // namespace lb
