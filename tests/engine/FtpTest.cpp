/*
 * Exercises a TSkiff client on its own, with no server behind it: the state a new client starts
 * in, its property setters, its listener slots and the texts it reports. Each client is a local
 * object, so nothing carries over from one test to the next. The tests call Notify, ReportInfo and
 * ReportError directly and let the handlers write what they receive into counters, strings or
 * vectors. No event loop runs in between, so the handlers must have been called by the time the
 * reporting call returns.
 */
#include "engine/Ftp.h"
#include "support/TestUtil.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lb::test {
namespace {

TEST(SkiffDefaults, AFreshClientHasTheDocumentedDefaults)
{
    TSkiff client;
    EXPECT_EQ(client.Username, "anonymous");
    EXPECT_NE(client.Password.find('@'), std::string::npos) << "an e-mail-form anonymous password";
    EXPECT_EQ(client.Port, 21);
    EXPECT_EQ(client.ProxyPort, 21);
    EXPECT_EQ(client.Retries, 3);
    EXPECT_EQ(client.RetryInterval, 15);
    EXPECT_EQ(client.NoopInterval(), 30);
    EXPECT_EQ(client.TimeOut, 20);
    EXPECT_EQ(client.CacheExpire, 7);
    EXPECT_TRUE(client.Cache);
    EXPECT_TRUE(client.Asynchronous());
    EXPECT_FALSE(client.Passive);
    EXPECT_EQ(client.TransferMode, BinaryTransfer);
    EXPECT_EQ(client.ServerType, ftpstAutoDetect);
    EXPECT_EQ(client.ProxyType, proxyNone);
    EXPECT_TRUE(client.EchoReplies);
    EXPECT_TRUE(client.FinishEnabled);
    EXPECT_FALSE(client.Busy);
    EXPECT_FALSE(client.Connected);
    EXPECT_FALSE(client.LastDownloadOk);
    EXPECT_FALSE(client.LastUploadOk);
    EXPECT_TRUE(client.KeepAliveTimer->isActive());
    EXPECT_EQ(client.Files->Count(), 0);
    EXPECT_EQ(client.Directories->Count(), 0);
    EXPECT_NE(client.ListenSocket, nullptr);
    EXPECT_NE(client.DataSocket, nullptr);
}

TEST(SkiffProperties, VersionAsynchronousAndNoopInterval)
{
    TSkiff client;
    // The setter accepts any text, but Version must go on returning the fixed string.
    client.SetVersion("something else");
    EXPECT_EQ(client.Version(), "Halyard FTP 0.4.6");

    // Busy is set by hand, so no real operation is needed. The first call must leave the value
    // true, and the same call must go through once Busy is false again.
    client.Busy = true;
    client.SetAsynchronous(false);
    EXPECT_TRUE(client.Asynchronous()) << "ignored while an operation runs";
    client.Busy = false;
    client.SetAsynchronous(false);
    EXPECT_FALSE(client.Asynchronous());

    // The property is in seconds while QTimer counts milliseconds, so 45 must reach the timer as
    // 45000.
    client.SetNoopInterval(45);
    EXPECT_EQ(client.KeepAliveTimer->interval(), 45000);
    EXPECT_EQ(client.NoopInterval(), 45);
}

TEST(SkiffSizes, CountersHoldSixtyFourBitValues)
{
    TSkiff client;
    client.BytesTransferred = 5'000'000'000;
    // Exactly 2^32: an offset cut to 32 bits would become 0 and fail the comparison below.
    client.RestartOffset = 4'294'967'296;
    client.Operation = opDownload;
    EXPECT_EQ(client.GetRestartOffset(), 4'294'967'296);
    // RestartOffset is not touched between the two checks, so the 0 comes from the operation
    // alone.
    client.Operation = opList;
    EXPECT_EQ(client.GetRestartOffset(), 0) << "only during a download or an upload";
}

TEST(SkiffListeners, FourSlotsPerRowAndFreedSlotsAreReused)
{
    TSkiff client;
    const TSkiffInfoEvent listener = [](QObject*, FtpInfo, const std::string&) {};
    // Slot numbers start at 1, and -1 is the answer when nothing was added.
    for (int expected = 1; expected <= 4; ++expected)
        EXPECT_EQ(client.AddInfoListener(listener), expected);
    EXPECT_EQ(client.AddInfoListener(listener), -1);
    // Slot 2 is now the only gap in a full row, so the next listener must get that number.
    client.RemoveInfoListener(2);
    EXPECT_EQ(client.AddInfoListener(listener), 2);
    EXPECT_EQ(client.AddInfoListener(nullptr), -1) << "a method without code is refused";

    // This list is still empty, so the -1 can only come from the null function.
    EXPECT_EQ(client.AddErrorListener(nullptr), -1);
    EXPECT_EQ(client.AddNotifyListener(0, [](QObject*) {}), -1);
    EXPECT_EQ(client.AddNotifyListener(17, [](QObject*) {}), -1);

    int calls = 0;
    EXPECT_EQ(client.AddNotifyListener(10, [&](QObject*) { ++calls; }), 1);
    // Slots -1 and 5 lie outside 1 to 4. Since -1 is also what a refused add returns, passing such
    // a result on to a removal must leave the listener in slot 1 alone.
    client.RemoveNotifyListener(10, -1);
    client.RemoveNotifyListener(10, 5);
    client.Notify(10);
    EXPECT_EQ(calls, 1) << "an out-of-range slot changes nothing";
    client.Notify(9);
    EXPECT_EQ(calls, 1) << "rows are separate";
    client.RemoveNotifyListener(10, 1);
    client.Notify(10);
    EXPECT_EQ(calls, 1);
}

TEST(SkiffListeners, EventFiresBeforeTheSlotsInSlotOrder)
{
    TSkiff client;
    std::vector<std::string> order;
    client.OnFtpInfo = [&](QObject* sender, FtpInfo, const std::string&) {
        EXPECT_EQ(sender, &client);
        order.push_back("event");
    };
    client.AddInfoListener([&](QObject*, FtpInfo, const std::string&) { order.push_back("slot1"); });
    const int second = client.AddInfoListener([&](QObject*, FtpInfo, const std::string&) { order.push_back("slot2"); });
    // Calls follow the slot number, not the time of adding: "slot1-again" is added last, takes the
    // freed slot 1 and so runs before "slot2".
    client.RemoveInfoListener(1);
    client.AddInfoListener([&](QObject*, FtpInfo, const std::string&) { order.push_back("slot1-again"); });
    client.ReportInfo(infoListLine, "line");
    EXPECT_EQ(order, (std::vector<std::string>{"event", "slot1-again", "slot2"}));
    EXPECT_EQ(second, 2);
}

TEST(SkiffListeners, AListenerMayRemoveItselfWhileBeingCalled)
{
    TSkiff client;
    int slot = 0, calls = 0;
    // The lambda captures slot by reference because its number is known only after
    // AddNotifyListener returns. Notify must cope with the row changing while it walks through it.
    slot = client.AddNotifyListener(8, [&](QObject*) {
        ++calls;
        client.RemoveNotifyListener(8, slot);
    });
    client.AddNotifyListener(8, [&](QObject*) { ++calls; });
    client.Notify(8);
    client.Notify(8);
    // The first Notify reaches both listeners and the second only the one that stayed: 2 + 1 = 3.
    EXPECT_EQ(calls, 3);
}

TEST(SkiffReports, InfoTextsDefaultsAndMasking)
{
    // An empty Given asks for the default text of the code, and a text that is given replaces it.
    // infoListLine has no default, so an empty line stays empty. Under infoCommand the arguments
    // of PASS and ACCT are hidden in either letter case, while PASV passes unchanged although it
    // starts with the same letters. The same words under infoReply are not masked.
    const struct {
        FtpInfo Code;
        const char* Given;
        const char* Delivered;
    } table[] = {
        {infoNotConnected, "", "Not connected to the server"},
        {infoNotConnected, "Disconnected", "Disconnected"},
        {infoBusy, "", "The component is busy doing something"},
        {infoLoggedIn, "", "Logged in"},
        {infoLoggedIn, "Welcome", "Welcome"},
        {infoCannotResume, "", "This site cannot resume broken downloads/uploads"},
        {infoCommand, "PASS secret", "PASS (want to know) :-P\r\n"},
        {infoCommand, "ACCT billing-42", "ACCT (want to know) :-P\r\n"},
        {infoCommand, "pass lower", "PASS (want to know) :-P\r\n"},
        {infoCommand, "PASV", "PASV"},
        {infoCommand, "USER anonymous", "USER anonymous"},
        {infoReply, "PASS secret", "PASS secret"},
        {infoListLine, "", ""},
    };
    for (const auto& row : table) {
        TSkiff client;
        std::string byEvent, bySlot;
        client.OnFtpInfo = [&](QObject*, FtpInfo, const std::string& text) { byEvent = text; };
        client.AddInfoListener([&](QObject*, FtpInfo, const std::string& text) { bySlot = text; });
        client.ReportInfo(row.Code, row.Given);
        EXPECT_EQ(byEvent, row.Delivered) << int(row.Code) << " " << row.Given;
        EXPECT_EQ(bySlot, row.Delivered) << int(row.Code) << " " << row.Given;
    }
}

TEST(SkiffReports, ErrorReportHandsOverAndEmptiesTheErrorText)
{
    TSkiff client;
    // Starts as true so that the check at the end proves ReportError cleared it.
    client.NoError = true;
    client.ErrorText = "Connection timed out";
    std::vector<std::string> seen;
    client.OnFtpError = [&](QObject*, FtpError code, const std::string& text) {
        EXPECT_EQ(code, 7);
        seen.push_back("event:" + text);
    };
    client.AddErrorListener([&](QObject*, FtpError, const std::string& text) { seen.push_back("slot:" + text); });
    client.ReportError(errTimedOut);
    // Both receivers must get the full text even though ErrorText is empty afterwards, so it may
    // not be cleared before the last of them has its copy.
    EXPECT_EQ(seen, (std::vector<std::string>{"event:Connection timed out", "slot:Connection timed out"}));
    EXPECT_TRUE(client.ErrorText.empty());
    EXPECT_FALSE(client.NoError);
    EXPECT_EQ(client.ErrorCode, 7);
}

TEST(SkiffLists, IndexOfDirectoryIgnoresCase)
{
    TSkiff client;
    client.Directories->Add("Pub", "drwxr-xr-x", "2024-01-01 10:00", "0", "", "ftp", "ftp", "");
    // A hit can be index 0, so callers must compare with -1 and not test the result as a truth
    // value.
    EXPECT_EQ(client.IndexOfDirectory("pub"), 0);
    EXPECT_EQ(client.IndexOfDirectory("incoming"), -1);
}

} // namespace
} // namespace lb::test
