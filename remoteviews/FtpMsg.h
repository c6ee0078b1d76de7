// TSkiffMessenger: the protocol log. A multi-selection list that shows the
// FTP dialogue of one client as coloured lines (commands green, replies
// black, status blue, errors red), each with a kind prefix and translated
// into the interface language. It attaches to the client through its info
// and error listener tables; the main window adds its own status lines.
#pragma once

#include "engine/Ftp.h"
#include "remoteviews/FtpMsgTranslate.h"

#include <QListView>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

class TSkiffMessengerItems;

enum TMessengerStyle : uint8_t { msgClassic, msgSkiff, msgSkiffTime };

// Kinds of AddMessage; any higher value is a plain black line without prefix.
enum TMessageKind : uint8_t { mkCommand, mkDebug, mkError, mkPlain, mkReply, mkStatus };

// May veto a line: Show starts true; false drops the line.
using TMessengerShowEvent = std::function<void(QObject* Sender, FtpInfo Info, bool& Show)>;
using TMessengerShowEventE = std::function<void(QObject* Sender, FtpError Error, bool& Show)>;

// A stored line split into its three fields. The text ends at the first
// separator after the indent, so a text holding the separator is cut there.
struct TStoredLine {
    std::string Colour;
    int Indent = 0;
    std::string Text;
};
TStoredLine SplitStoredLine(std::string_view Stored);

// What the log shows as a hint for the point under the mouse.
struct TLineHint {
    int ItemIndex = -1;     // line under the point, -1 when none
    QString Text;           // the whole line, or the control's own tooltip
    QPoint ScreenPos;       // where a long line's hint is placed
    int DisplayMs = -1;     // how long a long line's hint stays; -1 default
};

class TSkiffMessenger : public QListView {
    Q_OBJECT
public:
    // Separator ending each field of a stored line.
    static constexpr std::string_view FieldSeparator = "『";
    // A command line arriving while the log holds more than this many lines
    // empties the log first.
    static constexpr int ClearAboveLines = 2000;
    // The log never holds more lines than this: a long reply between two
    // commands drops the oldest lines instead of growing without bound.
    static constexpr int HardLineLimit = 3000;
    // A line wider than the control's width less this margin gets a hint.
    static constexpr int HintMargin = 19;
    static constexpr int HintDisplayMs = 20000;
    static constexpr int ItemHeight = 16;

    explicit TSkiffMessenger(QWidget* Parent = nullptr);
    ~TSkiffMessenger() override;

    // ---- Published ----
    bool AutoScroll = true;
    TMessengerLanguage Language = MLChina;
    TMessengerShowEventE OnErrorShow;
    TMessengerShowEvent OnMessageShow;
    TSkiff* Client() const { return FClient.data(); }
    // Moves the info and error listeners from the present client to Value.
    void SetClient(TSkiff* Value);
    TMessengerStyle Style() const { return FStyle; }
    // Stores the value and selects the log's CJK font; only msgClassic
    // shows lines.
    void SetStyle(TMessengerStyle Value);

    // ---- Public state ----
    // When false, lines are formatted and scrolled to, but not stored.
    bool Logging = true;
    int IndentWidth = 0;
    int HintItemIndex = -1;
    bool ConnectShown = false;
    int InfoSlot = -1;
    int ErrorSlot = -1;
    bool SkipBlankLines = true;

    // ---- Lines ----
    void AddMessage(std::string_view Text, uint8_t Kind);
    void CopySelectedToClipboard() const;
    void CopyAllToClipboard() const;
    // The text field of line Index; empty outside the list.
    std::string GetLineText(int Index) const;
    int Count() const;
    // The stored form: colour name, indent and text, each ended by the
    // separator.
    std::string StoredLine(int Index) const;
    // The main window's clear command.
    void Clear();

    // ---- Hints ----
    // The hint for a point of the viewport (what a tooltip request there
    // shows).
    TLineHint ItemHint(const QPoint& ViewportPos);

    // The listeners registered with the client.
    void InfoListener(QObject* Sender, FtpInfo Info, const std::string& Text);
    void ErrorListener(QObject* Sender, FtpError Error, const std::string& Text);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;

private:
    // A line waiting to be stored while one message is formatted.
    void AddColoredLine(std::string_view Colour, int Indent, std::string_view Line);
    void FlushPendingLines();
    std::string ConnectionText(const std::string& Address) const;
    void DetachClient();
    void ShowHint(const QPoint& ViewportPos);
    void CopyRows(const std::vector<int>& Rows) const;

    QPointer<TSkiff> FClient;
    TMessengerStyle FStyle = msgClassic;
    TSkiffMessengerItems* FItems = nullptr; // child object
    std::vector<std::string> FPending;
};

} // namespace lb
