// The feedback form without widgets: its checks, the form-encoded body, the
// delayed POST and the check of the answer.
#pragma once

#include "app/update/HttpRequest.h"
#include "app/update/UpdateTrust.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace lb {

enum class TSendInfoMessage { EmptyTitle, BadEMail, EmptyText, Offline, Sent, NotAccepted, ServerUnreachable, HttpError, TimedOut };
enum class TSendInfoField { Title, EMail, Text };

// The feedback server of a new installation (a setting).
inline constexpr const char* DefaultFeedbackServer = "https://feedback.lanternbay.example";

// The texts sent as user, name and home: the product's own, never anything
// that tells one machine or person from another.
inline constexpr const char* FeedbackUser = "lanternbay";
inline constexpr const char* FeedbackName = "Lanternbay";
inline constexpr const char* FeedbackHome = "Lanternbay3.3";
// The answer that says the message was taken.
inline constexpr const char* FeedbackAccepted = "留言成功";
// How long the form waits before it sends, and how much answer it reads.
inline constexpr int SendDelayMs = 2000;
inline constexpr qint64 MaxFeedbackAnswer = 64 * 1024;

struct TFeedback {
    QString Title;
    QString EMail;
    QString Text;
    QDateTime Time;
};

// Digits and ASCII letters stay, a blank becomes "+", every other byte
// becomes "%" and two upper-case hexadecimal digits.
QByteArray UrlEncode(const QByteArray& text);
// An "@" after the first character, and after it a "." that is neither the
// first nor the last character of the part after the "@".
bool IsValidEMail(const QString& text);
// user, name, email, title, text, image, home, time in that order; the
// texts as UTF-8 bytes.
QByteArray FeedbackBody(const TFeedback& feedback);
// Whether one line of the answer is the accepted text (case ignored).
bool IsAcceptedAnswer(const QByteArray& answer);
QString FeedbackUrl(const QString& server);

class TSendUserInfoModel : public QObject {
    Q_OBJECT
public:
    TSendUserInfoModel(TTrust trust, QString server, QObject* parent = nullptr);
    ~TSendUserInfoModel() override;

    std::function<bool()> Online = NotKnownOffline;
    std::function<void(TSendInfoMessage message)> OnMessage;
    // A check failed on this field.
    std::function<void(TSendInfoField field)> OnFocus;
    // Pending() changed.
    std::function<void()> OnChanged;
    // The message was taken: the window closes.
    std::function<void()> OnSent;

    // From the click on Send until the answer: Send is disabled.
    bool Pending() const { return Delay.isActive() || Request.Busy(); }
    THttpRequest& Http() { return Request; }

    // Checks the fields and, when they pass, sends after SendDelayMs.
    void Send(const TFeedback& feedback);
    // Stops a pending or running send; nothing is sent after it.
    void Abort();

private:
    void Post();
    void Done(THttpOutcome outcome);
    void Message(TSendInfoMessage message);
    void Changed();

    QString Server;
    THttpRequest Request;
    QTimer Delay;
    QByteArray Body;
};

} // namespace lb
