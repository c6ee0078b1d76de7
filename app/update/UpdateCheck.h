// The update check as steps, without widgets: online test, the signed
// version description, the question, the download, its check and the
// replacement of the program. The window shows the four gauges and the
// messages; this object decides what happens.
#pragma once

#include "app/update/HttpRequest.h"
#include "app/update/UpdateTrust.h"
#include "app/update/VersionIni.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace lb {

// Texts of the four gauges.
enum class TStepText {
    Step1, Step1Running, Step1Done,
    Step2, Step2Running, Step2Done,
    Step3, Step3Running, Step3Done,
    Step4, Step4Done,
};

enum class TUpdateMessage {
    NoNetwork,
    UpdateFound, // the one question: Yes or No
    NoUpdate,
    NoDescription,
    ReadyToRestart,
    DownloadFailed,
    ServerUnreachable,
    TimedOut,
    HttpError,
    FolderNotWritable,
    FileNotWritten, // the description or the download: WriteFailure() says which and why
};

// A file the check could not write, and the system's error number.
struct TWriteFailure {
    QString File;
    int Error = 0;
};

struct TGauge {
    int Position = 0; // 0..100; -1 while the total is unknown
    TStepText Text = TStepText::Step1;
    bool ShowPercent = false;
};

// The update server of a new installation (a setting).
inline constexpr const char* DefaultUpdateServer = "https://update.lanternbay.example";

struct TUpdateSettings {
    QString Server;        // scheme and host of the update server
    QString ProgramFolder; // where "version.ini" is kept
    QString ProgramPath;   // the program file the update replaces
};

// Where the fetched description is kept.
QString VersionIniFile(const QString& programFolder);
// Starts fetching the settings' server's version description into
// VersionIniFile; false, and nothing started, when the request cannot start.
bool FetchDescription(THttpRequest& request, const TUpdateSettings& settings);

enum class TDescriptionVerdict { Unreadable, NoUpdate, Unsigned, Offered };
// What a fetched description offers: a missing, empty or damaged file is
// Unreadable; an equal, older, absent or non-numeric version is NoUpdate; a
// newer version whose manifest the key did not sign is Unsigned.
TDescriptionVerdict JudgeDescription(const QString& fileName, const QByteArray& publicKey, TVersionIni* offered = nullptr);

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    TUpdateCheck(TTrust trust, TUpdateSettings settings, QObject* parent = nullptr);

    // Whether the computer counts as online.
    std::function<bool()> Online = NotKnownOffline;
    // Something shown changed (gauges, the start button, the cancel state).
    std::function<void()> OnChanged;
    // Shows a message; returns the box's answer (IDYES or IDNO for the
    // question, anything for the others).
    std::function<int(TUpdateMessage message)> OnMessage;
    // The check has ended and the window closes; `replaced` when the new
    // program is in place.
    std::function<void(bool replaced)> OnClose;

    const std::array<TGauge, 4>& Gauges() const { return FGauges; }
    bool StartEnabled() const { return FStartEnabled; }
    bool Downloading() const { return Phase == TPhase::Download; }
    bool Running() const { return Phase != TPhase::Idle; }
    THttpRequest& Http() { return Request; }

    // Every gauge back to 0 with its step text; start enabled.
    void ResetSteps();
    void Start();
    // Aborts a running request and closes.
    void Cancel();

    QString VersionIniPath() const;
    QString DownloadPath() const;
    // The last file that could not be written (FileNotWritten).
    const TWriteFailure& WriteFailure() const { return FWriteFailure; }

private:
    enum class TPhase { Idle, Description, Download };

    void Progress(qint64 received, qint64 total);
    void Done(THttpOutcome outcome);
    void DescriptionArrived();
    void StartDownload(const TVersionIni& description);
    void DownloadArrived();
    // A failure of the connection itself: its message, and the window stays.
    void ConnectionFailed(THttpOutcome outcome);
    // A file that could not be written: which and why, and the window stays.
    void WriteFailed();
    void Close(bool replaced);
    int Message(TUpdateMessage message);
    void SetGauge(int index, int position, TStepText text, bool showPercent = false);
    void Changed();

    TTrust Trust;
    TUpdateSettings Settings;
    THttpRequest Request;
    TPhase Phase = TPhase::Idle;
    std::optional<TVersionIni> Offered;
    std::array<TGauge, 4> FGauges;
    bool FStartEnabled = true;
    TWriteFailure FWriteFailure;
};

} // namespace lb
