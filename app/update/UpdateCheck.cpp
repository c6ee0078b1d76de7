/*
 * Runs the update check as a chain of steps driven by the request's callbacks. Start fetches the
 * description, Done passes each finished request on according to Phase, DescriptionArrived judges
 * the file and asks the user, and DownloadArrived checks the program and puts it in place.
 * Connection and write failures reset the gauges and leave the window open for another try; the
 * other endings go through Close. FetchDescription and JudgeDescription are free functions, so a
 * description can be fetched and judged without this object.
 */
#include "app/update/UpdateCheck.h"

#include "app/update/ProgramReplace.h"
#include "platform/MessageBox.h"
#include "platform/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace lb {

namespace {

// The address of the version description on a server.
QString VersionDescriptionUrl(const QString& server) { return server + QStringLiteral("/update/version.txt"); }

} // namespace

QString VersionIniFile(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("version.ini")); }

bool FetchDescription(THttpRequest& request, const TUpdateSettings& settings)
{
    // The description is written into this folder, which may not exist yet.
    QDir().mkpath(settings.ProgramFolder);
    return request.Get(QUrl(VersionDescriptionUrl(settings.Server)), VersionIniFile(settings.ProgramFolder),
                       MaxVersionIniSize);
}

TDescriptionVerdict JudgeDescription(const QString& fileName, const QByteArray& publicKey, TVersionIni* offered)
{
    const TOwnFileRead file = ReadOwnFile(fileName, MaxVersionIniSize);
    const std::optional<TVersionIni> description =
        file.Status == TOwnFileStatus::Read ? ParseVersionIni(file.Bytes) : std::nullopt;
    if (!description)
        return TDescriptionVerdict::Unreadable;
    // The version is compared before the signature, so an old or equal version is NoUpdate even
    // when its manifest is not signed.
    if (!IsNewerVersion(description->Version, QString::fromLatin1(SystemVersion)))
        return TDescriptionVerdict::NoUpdate;
    // Nothing is offered that the release key did not sign.
    if (!ManifestVerified(*description, publicKey))
        return TDescriptionVerdict::Unsigned;
    // Written only for an Offered verdict; otherwise the caller's object stays as it was.
    if (offered)
        *offered = *description;
    return TDescriptionVerdict::Offered;
}

// Trust is declared before Request and so is copied before the parameter is moved from; swapping
// the two members would break this.
TUpdateCheck::TUpdateCheck(TTrust trust, TUpdateSettings settings, QObject* parent)
    : QObject(parent), Trust(trust), Settings(std::move(settings)), Request(std::move(trust))
{
    Request.OnProgress = [this](qint64 received, qint64 total) { Progress(received, total); };
    Request.OnDone = [this](THttpOutcome outcome) { Done(outcome); };
    ResetSteps();
}

QString TUpdateCheck::VersionIniPath() const { return VersionIniFile(Settings.ProgramFolder); }

// The download lies beside the program: "/opt/lb/app" gives "/opt/lb/app~".
QString TUpdateCheck::DownloadPath() const { return Settings.ProgramPath + QLatin1Char('~'); }

void TUpdateCheck::ResetSteps()
{
    FGauges = {TGauge{0, TStepText::Step1}, TGauge{0, TStepText::Step2}, TGauge{0, TStepText::Step3},
               TGauge{0, TStepText::Step4}};
    FStartEnabled = true;
    Changed();
}

void TUpdateCheck::Start()
{
    // Phase alone is not enough, since it is set only after a request has started.
    if (Running() || Request.Busy())
        return;
    FStartEnabled = false;
    SetGauge(0, 0, TStepText::Step1Running);
    if (!Online()) {
        ResetSteps();
        Message(TUpdateMessage::NoNetwork);
        return;
    }
    SetGauge(0, 100, TStepText::Step1Done);
    SetGauge(1, 0, TStepText::Step2Running);
    if (!FetchDescription(Request, Settings)) {
        // A non-zero write error means the local file failed, not the connection, and gets the
        // message that names the file.
        if (Request.WriteError() != 0)
            return WriteFailed();
        ResetSteps();
        Message(TUpdateMessage::HttpError);
        return;
    }
    // Set only after a successful start, so a failed one leaves the check idle and Start can be
    // used again.
    Phase = TPhase::Description;
}

void TUpdateCheck::Cancel()
{
    Request.Abort();
    Close(false);
}

void TUpdateCheck::Progress(qint64 received, qint64 total)
{
    if (Phase == TPhase::Description) {
        // 3000 of 8000 bytes give 37; without a total the position is -1, which means unknown.
        SetGauge(1, total > 0 ? int(received * 100 / total) : -1, TStepText::Step2Running);
    } else if (Phase == TPhase::Download && Offered) {
        // The signed size stands in for a total the server did not announce.
        const qint64 whole = total > 0 ? total : Offered->FileSize;
        // The smaller value keeps the gauge at 100 or below. With no announced total, a signed
        // size of 5000000 and 1250000 bytes received give 25.
        SetGauge(2, int(std::min<qint64>(received, whole) * 100 / whole), TStepText::Step3Running, true);
    }
}

void TUpdateCheck::Done(THttpOutcome outcome)
{
    const TPhase phase = Phase;
    // Cleared before the handlers run, because DescriptionArrived may start the download and set
    // Phase anew; clearing it afterwards would lose that.
    Phase = TPhase::Idle;
    switch (outcome) {
    case THttpOutcome::Done:
        return phase == TPhase::Description ? DescriptionArrived() : DownloadArrived();
    case THttpOutcome::TooLarge:
        // A description over its cap is no description; a download over the
        // signed size is not the signed program.
        Message(phase == TPhase::Description ? TUpdateMessage::NoDescription : TUpdateMessage::DownloadFailed);
        return Close(false);
    case THttpOutcome::WriteFailed:
        return WriteFailed();
    default:
        return ConnectionFailed(outcome);
    }
}

void TUpdateCheck::WriteFailed()
{
    Phase = TPhase::Idle;
    // Stored before the message is sent, because the message handler reads WriteFailure() to name
    // the file and the reason.
    FWriteFailure = {Request.WriteFailedFile(), Request.WriteError()};
    ResetSteps();
    Message(TUpdateMessage::FileNotWritten);
}

void TUpdateCheck::ConnectionFailed(THttpOutcome outcome)
{
    switch (outcome) {
    case THttpOutcome::HostUnreachable:
        Message(TUpdateMessage::ServerUnreachable);
        break;
    case THttpOutcome::TimedOut:
        Message(TUpdateMessage::TimedOut);
        break;
    default:
        Message(TUpdateMessage::HttpError);
        break;
    }
    // Only the steps are reset and Close is not called, so the user can press Start again.
    ResetSteps();
}

void TUpdateCheck::DescriptionArrived()
{
    SetGauge(1, 100, TStepText::Step2Done);
    TVersionIni description;
    switch (JudgeDescription(VersionIniPath(), Trust.UpdateKey(), &description)) {
    case TDescriptionVerdict::NoUpdate:
        QFile::remove(VersionIniPath());
        Message(TUpdateMessage::NoUpdate);
        return Close(false);
    case TDescriptionVerdict::Offered:
        // Any answer but Yes ends the check without a download.
        if (Message(TUpdateMessage::UpdateFound) != IDYES)
            return Close(false);
        return StartDownload(description);
    // Covers Unreadable and Unsigned alike: the user gets the same message for both.
    default:
        ResetSteps();
        Message(TUpdateMessage::NoDescription);
        return Close(false);
    }
}

void TUpdateCheck::StartDownload(const TVersionIni& description)
{
    // Tested before the download, so the user does not wait for a file that could not be put in
    // place.
    if (!ProgramFolderWritable(Settings.ProgramPath)) {
        Message(TUpdateMessage::FolderNotWritable);
        return Close(false);
    }
    QStringList addresses;
    for (const QString& address : description.Addresses)
        if (THttpRequest::IsHttps(QUrl(address)))
            addresses << address;
    // bounded() below needs at least one address; with three it returns 0, 1 or 2.
    if (addresses.isEmpty()) {
        Message(TUpdateMessage::DownloadFailed);
        return Close(false);
    }
    const QString address = addresses.at(QRandomGenerator::global()->bounded(int(addresses.size())));
    // The signed size is also the limit for the answer, so a longer file ends as TooLarge.
    if (!Request.Get(QUrl(address), DownloadPath(), description.FileSize)) {
        if (Request.WriteError() != 0)
            return WriteFailed();
        Message(TUpdateMessage::DownloadFailed);
        return Close(false);
    }
    Offered = description;
    Phase = TPhase::Download;
    // Comes after Phase is set, because the redraw it causes asks Downloading() to enable Cancel.
    SetGauge(2, 0, TStepText::Step3Running, true);
}

void TUpdateCheck::DownloadArrived()
{
    // The order matters: ReplaceProgram runs only when the size and the hash match the signed
    // description.
    const bool replaced = FileMatches(DownloadPath(), Offered->FileSize, Offered->Sha256)
        && ReplaceProgram(DownloadPath(), Settings.ProgramPath);
    if (!replaced) {
        QFile::remove(DownloadPath());
        Message(TUpdateMessage::DownloadFailed);
        return Close(false);
    }
    SetGauge(2, 100, TStepText::Step3Done);
    SetGauge(3, 100, TStepText::Step4Done);
    Message(TUpdateMessage::ReadyToRestart);
    Close(true);
}

void TUpdateCheck::Close(bool replaced)
{
    Phase = TPhase::Idle;
    if (OnClose)
        OnClose(replaced);
}

// Without a handler the answer is 0.
int TUpdateCheck::Message(TUpdateMessage message) { return OnMessage ? OnMessage(message) : 0; }

void TUpdateCheck::SetGauge(int index, int position, TStepText text, bool showPercent)
{
    FGauges[index] = TGauge{position, text, showPercent};
    Changed();
}

void TUpdateCheck::Changed()
{
    if (OnChanged)
        OnChanged();
}

} // namespace lb
