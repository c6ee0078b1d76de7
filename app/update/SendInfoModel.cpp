/*
 * Checks a feedback form, turns it into a form-encoded body and posts it after a short delay. Send
 * validates the fields, stores the body and starts the timer; Post hands the body to the request,
 * and Done turns its outcome into one message. Pending() covers both the wait and the request, so
 * OnChanged is called when a send starts, fails to start or finishes.
 */
#include "app/update/SendInfoModel.h"

#include <QRegularExpression>

namespace lb {

// A "+" in the input leaves as "%2B", so it cannot be mistaken for a blank: "a b+c" becomes
// "a+b%2Bc".
QByteArray UrlEncode(const QByteArray& text)
{
    // Qt keeps "-._~" as well unless told to encode them.
    return text.toPercentEncoding(" ", "-._~").replace(' ', '+');
}

bool IsValidEMail(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at < 1)
        return false;
    const QString domain = text.mid(at + 1);
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    return dot >= 1 && dot < domain.size() - 1;
}

QByteArray FeedbackBody(const TFeedback& feedback)
{
    const QByteArray nbsp = QByteArrayLiteral("&nbsp;");
    QString memo = feedback.Text;
    // The memo's lines end in CR LF; each CR becomes a "<br>" the feedback
    // page shows, the LF stays.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The HTML is made before the percent-encoding, so the "&" of each "&nbsp;" arrives as "%26"
    // and does not start a new form field.
    const QByteArray text = memo.toUtf8().replace(' ', nbsp).replace("\n", "<br>\n");
    const QByteArray time = feedback.Time.toString(QStringLiteral("yyyy-MM-dd hh:mm")).toUtf8().replace(' ', nbsp);
    return "user=" + QByteArray(FeedbackUser) + "&name=" + QByteArray(FeedbackName)
        + "&email=" + UrlEncode(QString(feedback.EMail).remove(QLatin1Char(' ')).toUtf8())
        + "&title=" + UrlEncode(feedback.Title.toUtf8()) + "&text=" + UrlEncode(text) + "&image=on"
        + "&home=" + QByteArray(FeedbackHome) + "&time=" + UrlEncode(time);
}

bool IsAcceptedAnswer(const QByteArray& answer)
{
    const QString accepted = QString::fromUtf8(FeedbackAccepted);
    const QStringList lines = QString::fromUtf8(answer).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The whole line has to match; the accepted text inside a longer line does not count.
    return std::any_of(lines.begin(), lines.end(),
                       [&accepted](const QString& line) { return line.compare(accepted, Qt::CaseInsensitive) == 0; });
}

QString FeedbackUrl(const QString& server) { return server + QStringLiteral("/feedback/addinfo.asp"); }

TSendUserInfoModel::TSendUserInfoModel(TTrust trust, QString server, QObject* parent)
    : QObject(parent), Server(std::move(server)), Request(std::move(trust))
{
    Delay.setSingleShot(true);
    Delay.setInterval(SendDelayMs);
    connect(&Delay, &QTimer::timeout, this, &TSendUserInfoModel::Post);
    Request.OnDone = [this](THttpOutcome outcome) { Done(outcome); };
}

TSendUserInfoModel::~TSendUserInfoModel() { Abort(); }

void TSendUserInfoModel::Send(const TFeedback& feedback)
{
    // A second call during the wait or the request is ignored and leaves the stored body alone.
    if (Pending())
        return;
    const auto refuse = [this](TSendInfoMessage message, TSendInfoField field) {
        Message(message);
        if (OnFocus)
            OnFocus(field);
    };
    if (feedback.Title.isEmpty())
        return refuse(TSendInfoMessage::EmptyTitle, TSendInfoField::Title);
    // The address is optional: an empty one passes, and only a given one is checked.
    if (!feedback.EMail.isEmpty() && !IsValidEMail(feedback.EMail))
        return refuse(TSendInfoMessage::BadEMail, TSendInfoField::EMail);
    if (feedback.Text.isEmpty())
        return refuse(TSendInfoMessage::EmptyText, TSendInfoField::Text);
    if (!Online())
        return Message(TSendInfoMessage::Offline);
    // The body is built now, so edits made during the delay do not change what is sent.
    Body = FeedbackBody(feedback);
    Delay.start();
    Changed();
}

void TSendUserInfoModel::Abort()
{
    Delay.stop();
    Request.Abort();
}

void TSendUserInfoModel::Post()
{
    if (!Request.Post(QUrl(FeedbackUrl(Server)), Body, MaxFeedbackAnswer)) {
        Message(TSendInfoMessage::HttpError);
        Changed();
    }
}

void TSendUserInfoModel::Done(THttpOutcome outcome)
{
    // Comes before the message, so the window hears of the change even if the message handler
    // blocks in a box.
    Changed();
    switch (outcome) {
    case THttpOutcome::Done:
        if (!IsAcceptedAnswer(Request.Answer()))
            return Message(TSendInfoMessage::NotAccepted);
        Message(TSendInfoMessage::Sent);
        if (OnSent)
            OnSent();
        return;
    case THttpOutcome::HostUnreachable:
        return Message(TSendInfoMessage::ServerUnreachable);
    case THttpOutcome::TimedOut:
        return Message(TSendInfoMessage::TimedOut);
    default:
        // An answer longer than any acceptance is no acceptance.
        return Message(outcome == THttpOutcome::TooLarge ? TSendInfoMessage::NotAccepted : TSendInfoMessage::HttpError);
    }
}

void TSendUserInfoModel::Message(TSendInfoMessage message)
{
    if (OnMessage)
        OnMessage(message);
}

void TSendUserInfoModel::Changed()
{
    if (OnChanged)
        OnChanged();
}

} // namespace lb
