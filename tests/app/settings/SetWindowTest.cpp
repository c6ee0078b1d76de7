/*
 * Drives the settings window without a user and checks that its controls, the client and
 * Config.ini agree. Creating a TSetForm loads the stored options into the controls and applies
 * them to the client. Execute then runs a script set through SetExecModalScript in place of the
 * modal loop; the script edits controls and returns the dialog's result. Accepting applies and
 * saves, and other results put the stored values back. A script must therefore be set before each
 * Execute, and what it captures must outlive that call.
 */
#include "app/settings/SetWindow.h"

#include "app/crypto/AES.h"
#include "engine/Ftp.h"
#include "platform/ExecModal.h"
#include "platform/IniFile.h"
#include "support/Screenshots.h"
#include "support/SkinScope.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace lb::test {
namespace {

// The key given to the form; a stored password must be enciphered with it to be readable.
const QByteArray Machine("1A-2B-3C-4D-5E-6F-70-81");

// Types as the user does (an edit made in code does not count as typed).
void TypeInto(QWidget* widget, const QString& text)
{
    // The events go straight to the widget, so it needs neither focus nor a visible window.
    // Characters are inserted at the cursor and text already there stays, so clear the field first
    // to replace it.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

class SetWindowTest : public ::testing::Test {
protected:
    // The script outlives the test body, while its captures refer to locals of that body.
    // Resetting it keeps a later test from running it on objects that are gone.
    void TearDown() override { SetExecModalScript({}); }

    // Writes past Ini_, which already exists by then, so the tests depend on Ini_ seeing the new
    // content when it is next read.
    void Store(const QByteArray& option)
    {
        QFile file(Ini_.FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Option]\n" + option);
    }

    // Gives the raw bytes for comparison; a file that is missing or cannot be opened reads as
    // empty.
    QByteArray Stored() const
    {
        QFile file(Ini_.FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order of these members matters: Ini_ takes its path from Temp_, so Temp_ must be built
    // first and is destroyed after it.
    QTemporaryDir Temp_;
    TIniFile Ini_{Temp_.path() + "/Config.ini", true};
    TSkiff Skiff_;
};

// Execute is not called here, so the values must reach the controls and the client from the
// constructor alone.
TEST_F(SetWindowTest, CreationLoadsAndAppliesSoTheFirstConnectionUsesTheProxy)
{
    Store("ConnectProxyServer=proxy.test\nConnectProxyPort=8080\nConnectProxyType=2\nConnectTimeOut=0\n");
    TSetForm form(Ini_, Skiff_, Machine);
    EXPECT_EQ(form.SetConnectProxyType->currentText(), "proxyHostUser");
    EXPECT_EQ(form.SetConnectProxyPort->text(), "8080");
    // The stored 0 is below the range and becomes 1, in the control and in the client alike.
    EXPECT_EQ(form.SetConnectTimeOut->value(), 1);
    EXPECT_EQ(Skiff_.ProxyType, proxyHostUser);
    EXPECT_EQ(Skiff_.ProxyServer, "proxy.test");
    EXPECT_EQ(Skiff_.ProxyPort, 8080);
    EXPECT_EQ(Skiff_.TimeOut, 1);
    EXPECT_EQ(form.SetConnectProxyPassword->echoMode(), QLineEdit::Password);
}

TEST_F(SetWindowTest, CancelChangesNothingAndTheNextOpeningShowsWhatIsStored)
{
    Store("ConnectRetries=4\n");
    TSetForm form(Ini_, Skiff_, Machine);
    const QByteArray before = Stored();
    SetExecModalScript([&](QDialog&) {
        form.SetConnectRetries->setValue(9);
        form.SetConnectProxyType->setCurrentIndex(proxyOpen);
        form.SetConnectProxyServer->setText("proxy.test");
        // Leaves the other page in front, so that the second opening can show it returns to page
        // 0.
        form.bsSkinPageControl1->setCurrentIndex(1);
        // -1 is neither Accepted (1) nor Rejected (0), so the form has to treat every result but
        // Accepted as a cancel.
        return -1; // Escape
    });
    EXPECT_NE(form.Execute(true), QDialog::Accepted);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(Skiff_.Retries, 4);
    EXPECT_EQ(Skiff_.ProxyType, proxyNone);

    // Neither start value is an expected one, so the checks fail if the second script never runs.
    int shownRetries = 0, shownPage = -1;
    SetExecModalScript([&](QDialog&) {
        shownRetries = form.SetConnectRetries->value();
        shownPage = form.bsSkinPageControl1->currentIndex();
        return int(QDialog::Rejected);
    });
    form.Execute(true);
    EXPECT_EQ(shownRetries, 4);
    EXPECT_EQ(shownPage, 0);
}

// The connect routine reads the controls: after any way of cancelling they
// hold what is stored again, not what was typed.
TEST_F(SetWindowTest, CancelPutsWhatIsStoredBackIntoTheControls)
{
    Store("ConnectRetries=4\nConnectAnonymous=stored-user\nConnectAnonymousPassword=stored@\n");
    TSetForm form(Ini_, Skiff_, Machine);
    // The two buttons are clicked and the result is taken from the form. The other two ways only
    // return a code, with no button handler run, so the controls must be restored for them as
    // well.
    const struct {
        const char* Name;
        std::function<int()> Close;
    } ways[] = {
        {"Cancel on the general page", [&] { form.bsSkinButton2->click(); return form.result(); }},
        {"Cancel on the proxy page", [&] { form.bsSkinButton4->click(); return form.result(); }},
        {"Escape", [] { return -1; }},
        {"the window's close button", [] { return int(QDialog::Rejected); }},
    };
    // The same form serves all four ways, and each pass changes the controls again, so each
    // restore is checked by itself.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        SetExecModalScript([&](QDialog&) {
            form.SetConnectAnonymous->clear();
            TypeInto(form.SetConnectAnonymous, "cancelleduser");
            // This field is not cleared, so it holds stored@x before the cancel; a single added
            // character must be undone too.
            TypeInto(form.SetConnectAnonymousPassword, "x");
            TypeInto(form.SetConnectProxyServer, "proxy.test");
            form.SetConnectProxyType->setCurrentIndex(proxyOpen);
            form.SetConnectRetries->setValue(9);
            return way.Close();
        });
        EXPECT_NE(form.Execute(true), QDialog::Accepted);
        EXPECT_EQ(form.SetConnectAnonymous->text(), "stored-user");
        EXPECT_EQ(form.SetConnectAnonymousPassword->text(), "stored@");
        EXPECT_EQ(form.SetConnectProxyServer->text(), "");
        EXPECT_EQ(form.SetConnectProxyType->currentIndex(), int(proxyNone));
        EXPECT_EQ(form.SetConnectRetries->value(), 4);
        // Settings is checked besides the controls because it has to give the stored values too,
        // not the cancelled ones.
        const TOptionSettings read = form.Settings();
        EXPECT_EQ(read.ConnectAnonymous, "stored-user");
        EXPECT_EQ(read.ConnectProxyType, proxyNone);
    }
}

TEST_F(SetWindowTest, OkOnEitherPageAppliesAndSaves)
{
    TSetForm form(Ini_, Skiff_, Machine);
    for (QPushButton* ok : {form.bsSkinButton1, form.bsSkinButton3}) {
        // A different count for each button, so the second pass cannot succeed on what the first
        // one saved.
        const int retries = ok == form.bsSkinButton1 ? 6 : 7;
        SetExecModalScript([&](QDialog&) {
            form.SetConnectRetries->setValue(retries);
            form.SetConnectCache->setChecked(false);
            form.SetConnectProxyType->setCurrentIndex(proxyNone);
            // The script returns what the click left in the form, so Accepted must come from the
            // button's own handler.
            ok->click();
            return form.result();
        });
        EXPECT_EQ(form.Execute(false), QDialog::Accepted);
        EXPECT_EQ(Skiff_.Retries, retries);
        EXPECT_FALSE(Skiff_.Cache);
        EXPECT_EQ(Ini_.ReadInteger("Option", "ConnectRetries", 0), retries);
        EXPECT_EQ(Ini_.ReadString("Option", "ConnectCache", ""), "0");
        EXPECT_EQ(Ini_.ReadString("Option", "ConnectProxyType", ""), "0");
    }
}

TEST_F(SetWindowTest, UnreadablePasswordShowsEmptyWithANoticeUntilANewOneIsTyped)
{
    // Enciphered under a key other than Machine, so the form finds the password stored but cannot
    // read it.
    const QByteArray foreign = AesEncryptString("pw", "99-88-77-66-55-44-33-22");
    Store("ConnectProxyPassword=" + foreign + "\nConnectProxyServer=proxy.test\nConnectProxyType=1\n");
    TSetForm form(Ini_, Skiff_, Machine);
    EXPECT_EQ(form.SetConnectProxyPassword->text(), "");
    // The notice is the placeholder, which Qt draws only while the field is empty, so it never
    // becomes part of the password.
    EXPECT_FALSE(form.SetConnectProxyPassword->placeholderText().isEmpty());
    EXPECT_EQ(Skiff_.ProxyPassword, "");

    // Accepts with nothing typed. The field is empty, yet the save must keep the enciphered text
    // and not overwrite it with an empty password.
    SetExecModalScript([](QDialog&) { return int(QDialog::Accepted); });
    form.Execute(true);
    EXPECT_EQ(Ini_.ReadString("Option", "ConnectProxyPassword", ""), QString::fromLatin1(foreign));

    SetExecModalScript([&](QDialog&) {
        // Key events are needed here: setText would not count as typing, and the old password
        // would stay stored.
        TypeInto(form.SetConnectProxyPassword, "new");
        return int(QDialog::Accepted);
    });
    form.Execute(true);
    EXPECT_TRUE(form.SetConnectProxyPassword->placeholderText().isEmpty());
    EXPECT_EQ(DecryptChecked(Ini_.ReadString("Option", "ConnectProxyPassword", "").toLatin1(), Machine),
              QByteArray("new"));
    EXPECT_EQ(Skiff_.ProxyPassword, "new");
}

TEST_F(SetWindowTest, HintsGoToTheStatusPanelNotToPopUps)
{
    TSetForm form(Ini_, Skiff_, Machine);
    QString hint;
    form.OnHint = [&](const QString& text) { hint = text; };
    QStatusTipEvent tip(form.Label2->statusTip());
    // The event is sent to the label, as Qt does when the mouse enters it, and the text has to
    // arrive at the form's OnHint.
    QCoreApplication::sendEvent(form.Label2, &tip);
    EXPECT_EQ(hint, QString::fromUtf8("服务器连接错误重试连接次数"));
    EXPECT_TRUE(form.Label2->toolTip().isEmpty());
}

TEST_F(SetWindowTest, ScreenshotsInBothScriptsWithEveryTextDrawable)
{
    // As the program shows it: with the skin of the screen class.
    TSkinScope skin;
    Store("ConnectProxyServer=proxy.example.test\nConnectProxyUserName=user\nConnectProxyType=2\n"
          "ConnectProxyPassword=secret\n");
    TSetForm form(Ini_, Skiff_, Machine);
    for (const bool simplified : {true, false}) {
        // Fills and labels the form without a modal loop, so it can be drawn and measured
        // directly.
        form.FormShow(simplified);
        form.resize(417, 215);
        for (int page = 0; page < 2; ++page) {
            form.bsSkinPageControl1->setCurrentIndex(page);
            // Gives settings-zh_CN-page1 to settings-zh_TW-page2, so the four pictures do not
            // overwrite each other.
            const QString name = QString("settings-%1-page%2").arg(simplified ? "zh_CN" : "zh_TW").arg(page + 1);
            EXPECT_FALSE(SaveScreenshot(form, name).isEmpty()) << name.toStdString();
            EXPECT_EQ(MissingGlyphs(form), QStringList()) << name.toStdString();
        }
        // Nothing clipped: every label got at least the width its text needs.
        for (const QLabel* label : form.findChildren<QLabel*>())
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    }

    // Replaces the whole file, so the server and user name from above are gone. The FormShow that
    // follows must read the file again for the notice to appear.
    Store("ConnectProxyPassword=" + AesEncryptString("pw", "99-88-77-66-55-44-33-22") + "\nConnectProxyType=1\n");
    form.FormShow(true);
    form.bsSkinPageControl1->setCurrentIndex(1);
    EXPECT_FALSE(SaveScreenshot(form, "settings-zh_CN-unreadable-password").isEmpty());
    const QLineEdit* password = form.SetConnectProxyPassword;
    // The notice is checked by itself for characters its font cannot draw, and then for fitting in
    // the field.
    EXPECT_EQ(UncoveredCharacters(password->placeholderText(), password->font()), QString());
    EXPECT_GT(password->width(), password->fontMetrics().horizontalAdvance(password->placeholderText()));
}

} // namespace
} // namespace lb::test
