/*
 * Checks that leaving the remote folder picker without OK takes the FTP client back to the folder
 * it started from. Each row scripts a fake server, logs a client in, opens the picker and may move
 * the client to "/home/pub" before closing. The way back may have to wait for a running command,
 * so the result is checked only after the server has seen its whole script.
 */
#include "app/dialogs/RemoteDirForm.h"

#include "DialogScript.h"
#include "engine/SkiffHarness.h"

#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace lb {
namespace {

enum class TClose { OkButton, CancelButton, Escape };

// The picker opens with the client in "/home"; while it is open the client
// moves to "/home/pub" (or does not), then the picker is closed.
TEST(RemoteDirFormTest, CancelAndEscapeGoBackToTheSavedFolderOnceTheClientIsFree)
{
    const struct {
        const char* Name;
        bool Move;
        bool CloseWhileBusy;
        TClose Close;
        bool GoesBack;
    } table[] = {
        {"OK keeps the folder reached", true, false, TClose::OkButton, false},
        {"Cancel goes back", true, false, TClose::CancelButton, true},
        {"Escape goes back", true, false, TClose::Escape, true},
        {"Cancel while the move still runs waits, then goes back", true, true, TClose::CancelButton, true},
        {"Escape while the move still runs waits, then goes back", true, true, TClose::Escape, true},
        {"Cancel without a move sends nothing", false, false, TClose::CancelButton, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        test::FakeFtpServer server;
        test::AddPlainLogin(server);
        if (row.Move) {
            server.Expect("CWD /home/pub");
            // The late reply keeps the client busy while the picker is being closed.
            if (row.CloseWhileBusy)
                server.Pause(300);
            server.Reply("250 \"/home/pub\" is current");
        }
        // The way back is expected after the move, and only in rows that need it.
        if (row.GoesBack)
            server.Expect("CWD /home").Reply("250 \"/home\" is current");
        server.Start();
        test::SkiffHarness h(server.Port());
        h.Client.ServerType = ftpstUNIX;
        h.Client.Cache = false;
        ASSERT_TRUE(h.ConnectAndWait()) << server.Failures();

        TRemoteDirForm picker(&h.Client);
        // Must be set before the picker opens: this is the folder that Cancel and Escape return
        // to.
        picker.SavedDirectory = h.Client.CurrentDirectory;
        bool busyAtClose = false;
        test::ScriptGuard script([&](QDialog&) {
            if (row.Move) {
                h.Client.ChangeDirectory("/home/pub");
                // ChangeDirectory returns before the server has answered. Rows that close with a
                // free client wait here; the others go on at once.
                if (!row.CloseWhileBusy) {
                    EXPECT_TRUE(test::WaitFor([&] { return !h.Client.Busy; }));
                }
            }
            busyAtClose = h.Client.Busy;
            switch (row.Close) {
            case TClose::OkButton:
                picker.bsSkinButton1->click();
                return int(QDialog::Accepted);
            case TClose::CancelButton:
                picker.bsSkinButton2->click();
                return int(QDialog::Rejected);
            case TClose::Escape:
                return test::EscapeKey;
            }
            return test::EscapeKey;
        });
        picker.ShowModal();
        // Proves that the row really closed the picker in the state it is meant to test.
        EXPECT_EQ(busyAtClose, row.CloseWhileBusy);
        // The command back can still be under way when ShowModal returns, so the folder is
        // compared only after this wait.
        EXPECT_TRUE(test::ServerDone(server, 3000)) << server.Failures();
        EXPECT_EQ(h.Client.CurrentDirectory, row.Move && !row.GoesBack ? "/home/pub" : "/home");
        // Leaves time for an unwanted extra command to reach the server before its lines are
        // counted.
        test::Pump(50);
        const auto lines = server.Lines();
        // Whole lines are compared, so "CWD /home/pub" does not count as a way back.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "CWD /home"), row.GoesBack ? 1 : 0);
    }
}

} // namespace
} // namespace lb
