#include "app/session/PastURL.h"
#include "engine/Ftp.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "support/Screenshots.h"
#include "support/SkinScope.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace lb {
namespace {

// Shows the window as its opener does, types `address` and presses Enter.
struct Pasted {
    bool Accepted = false;
    bool Closed = false; // the window ended its run (OK, or refused quietly)
    QStringList Messages;
    TPastFtpURL* Window = nullptr;
};

class PastURLTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetExecModalScript({});
        SetMessageBoxScript({});
    }

    Pasted Paste(const QString& address)
    {
        Pasted result;
        SetMessageBoxScript([&result](const QString& text, const QString&, TMsgType type, TMsgButtons) {
            EXPECT_EQ(type, mtError);
            result.Messages << text;
            return IDOK;
        });
        SetExecModalScript([&address, &result](QDialog& dialog) {
            auto& window = static_cast<TPastFtpURL&>(dialog);
            window.bsSkinEdit1->setText(address);
            const auto closing = QObject::connect(&dialog, &QDialog::finished, [&result] { result.Closed = true; });
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(window.bsSkinEdit1, &enter);
            QObject::disconnect(closing);
            return dialog.result();
        });
        Window = std::make_unique<TPastFtpURL>(Client, true);
        Window->Accepted = false;
        ExecModal(*Window);
        result.Accepted = Window->Accepted;
        result.Window = Window.get();
        return result;
    }

    TSkiff Client;
    std::unique_ptr<TPastFtpURL> Window;
};

TEST_F(PastURLTest, EnterParsesTheAddressAndSetsTheAnonymousFlagOnlyWhenAccepted)
{
    struct Case {
        const char* Address;
        bool Accepted;
        int Messages;
        bool Closes; // a told refusal leaves the address in the window
        bool AnonymousUrlBefore;
        bool AnonymousUrlAfter;
    };
    const Case cases[] = {
        {"ftp://u:p@h:2121/pub", true, 0, true, true, false},
        {"ftp://h", true, 0, true, false, true},
        {"ftp://", false, 1, false, false, false},     // empty host
        {"http://h", false, 1, false, true, true},     // Enter runs OK although OK is disabled
        {"ftp://h:abc", false, 0, true, false, false}, // a port of letters ends quietly
        {"ftp://u:p@h:0", false, 1, false, true, true},
    };
    for (const Case& c : cases) {
        Client.AnonymousUrl = c.AnonymousUrlBefore;
        const Pasted pasted = Paste(QString::fromUtf8(c.Address));
        EXPECT_EQ(pasted.Accepted, c.Accepted) << c.Address;
        EXPECT_EQ(pasted.Messages.size(), c.Messages) << c.Address;
        EXPECT_EQ(pasted.Closed, c.Closes) << c.Address;
        for (const QString& message : pasted.Messages) {
            EXPECT_EQ(message, QStringLiteral("  URL地址错误 "));
        }
        EXPECT_EQ(Client.AnonymousUrl, c.AnonymousUrlAfter) << c.Address;
        EXPECT_FALSE(pasted.Window->isVisible());
    }
    const Pasted all = Paste(QStringLiteral("ftp://u:p@h:2121/pub"));
    EXPECT_EQ(all.Window->ServerName, "h");
    EXPECT_EQ(all.Window->UserName, "u");
    EXPECT_EQ(all.Window->Password, "p");
    EXPECT_EQ(all.Window->Port, 2121);
    EXPECT_EQ(all.Window->RemotePath, "/pub");
}

TEST_F(PastURLTest, OkIsEnabledOnlyForAnFtpAddress)
{
    TPastFtpURL window(Client, true);
    for (const auto& [text, enabled] : {std::pair{"ftp:/", false}, {"FTP://", true}, {"fTp://x", true}, {" ftp://x", false}}) {
        window.bsSkinEdit1->setText(QString::fromUtf8(text));
        EXPECT_EQ(window.bsSkinButton1->isEnabled(), enabled) << text;
    }
}

TEST_F(PastURLTest, Screenshots)
{
    // As the program shows it: with the skin of the screen class.
    test::TSkinScope skin;
    for (const bool simple : {true, false}) {
        TPastFtpURL window(Client, simple);
        window.bsSkinEdit1->setText(QStringLiteral("ftp://user:pass@127.0.0.1:2121/目录"));
        window.show();
        EXPECT_FALSE(test::SaveScreenshot(window, simple ? "past_url_simplified" : "past_url_traditional").isEmpty());
        EXPECT_EQ(test::MissingGlyphs(window), QStringList());
    }
}

} // namespace
} // namespace lb
