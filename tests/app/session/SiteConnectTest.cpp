// Quick connect over a [Connect] section written by the test: which key each
// connect or delete writes, what happens to records this machine cannot read,
// the port rule, when Connect is offered, and the window in both scripts.
// The combo header needs the skin data complete (it holds a QPointer to it).
#include "app/controls/SkinData.h"
#include "app/controls/SkinCenterComboBox.h"
#include "app/crypto/AES.h"
#include "app/crypto/MachineID.h"
#include "app/session/QuickConnectHistory.h"
#include "app/session/SiteConnect.h"
#include "platform/ExecModal.h"
#include "platform/IniFile.h"
#include "support/Screenshots.h"
#include "support/SkinScope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace lb {
namespace {

const QByteArray kForeignKey = "12-34-56-78-9A-BC-DE-F0";

QByteArray ThisMachine()
{
    static const QByteArray key = TMachineID().GetMachineID();
    return key;
}

QString Rec(const char* text)
{
    return QString::fromUtf8(text);
}

// One value of [Connect]: a record enciphered under this machine's identity
// or, when Foreign, under another machine's.
struct Entry {
    QString Key;
    QString Record;
    bool Foreign = false;

    QString Stored() const
    {
        return QString::fromLatin1(AesEncryptString(Record.toUtf8(), Foreign ? kForeignKey : ThisMachine()));
    }
};

using Entries = std::vector<Entry>;

struct Action {
    enum Kind { Connect, Delete } Do;
    QString Server;
    QString User = {};
    QString Password = {};
    QString Port = {};
    bool Anonymous = false;
};

struct QuickConnectFixture {
    QTemporaryDir Folder;
    QString ConfigFile = Folder.filePath("Config.ini");

    void Write(const Entries& entries)
    {
        QByteArray text = "[Load]\nSimpleLanguage=1\n[Connect]\n";
        for (const Entry& entry : entries)
            text += entry.Key.toUtf8() + '=' + entry.Stored().toLatin1() + '\n';
        QFile file(ConfigFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The section as (key, value) in file order.
    std::vector<std::pair<QString, QString>> Section() const
    {
        TIniFile ini(ConfigFile);
        std::vector<std::pair<QString, QString>> section;
        for (const QString& key : ini.ReadSection("Connect"))
            section.emplace_back(key, ini.ReadString("Connect", key, {}));
        return section;
    }
};

std::vector<std::pair<QString, QString>> Expected(const Entries& entries)
{
    std::vector<std::pair<QString, QString>> section;
    for (const Entry& entry : entries)
        section.emplace_back(entry.Key, entry.Stored());
    return section;
}

QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

void Perform(TFastConnForm& form, const Action& action)
{
    form.SiteServer->Edit()->setText(action.Server);
    if (action.Do == Action::Delete) {
        form.DeleteSite->click();
        return;
    }
    form.SiteUserName->setText(action.User);
    form.SitePassword->setText(action.Password);
    form.SitePort->setText(action.Port);
    form.SiteAnonymous->setChecked(action.Anonymous);
    form.ConnectButton->click();
}

// A connect from the window followed by a login that succeeds, which is
// when the record is stored.
void ConnectAndLogIn(const QuickConnectFixture& fixture, TFastConnForm& form, const Action& action)
{
    Perform(form, action);
    if (form.ConnectRequested) {
        ASSERT_TRUE(StoreSucceededLogin(fixture.ConfigFile, QuickConnectRecord(form.Result())));
    }
}

struct HistoryCase {
    const char* Name;
    Entries Before;
    QStringList Items; // the servers listed when the window opens
    Action Act;
    Entries After;
    QString ServerAfter = {}; // delete: the server and port shown afterwards
    QString PortAfter = {};
};

TEST(SiteConnectTest, HistoryKeys)
{
    const Entry a{"ID1", Rec("ftp.a.org『ua『pa『21『0『")};
    const Entry foreign{"ID1", Rec("ftp.b.org『ub『pb『21『0『"), true};
    const HistoryCase cases[] = {
        {"first connect", {}, {}, {Action::Connect, "ftp.a.org", "ua", "pa", "21"}, {a}, {}},
        {"same server in other letter case rewrites its key",
         {a}, {"ftp.a.org"}, {Action::Connect, "FTP.A.ORG", "u2", "p2", "2121"},
         {{"ID1", Rec("ftp.a.org『u2『p2『2121『0『")}}, {}},
        {"anonymous record", {}, {}, {Action::Connect, "pub.org", "", "", "21", true},
         {{"ID1", Rec("pub.org『『『21『1『")}}, {}},
        {"unreadable entry before a readable one: update",
         {foreign, {"ID2", a.Record}}, {"ftp.a.org"}, {Action::Connect, "ftp.a.org", "u2", "p2", "21"},
         {foreign, {"ID2", Rec("ftp.a.org『u2『p2『21『0『")}}, {}},
        {"unreadable entry before a readable one: new server",
         {foreign, {"ID2", a.Record}}, {"ftp.a.org"}, {Action::Connect, "ftp.c.org", "uc", "pc", "21"},
         {foreign, {"ID2", a.Record}, {"ID3", Rec("ftp.c.org『uc『pc『21『0『")}}, {}},
        {"keys out of file order: update",
         {{"ID2", a.Record}, {"ID1", Rec("ftp.b.org『ub『pb『21『0『")}}, {"ftp.a.org", "ftp.b.org"},
         {Action::Connect, "ftp.b.org", "u2", "p2", "21"},
         {{"ID2", a.Record}, {"ID1", Rec("ftp.b.org『u2『p2『21『0『")}}, {}},
        {"keys out of file order: new server takes the lowest free key",
         {{"ID3", a.Record}, {"id2", Rec("ftp.b.org『ub『pb『21『0『")}}, {"ftp.a.org", "ftp.b.org"},
         {Action::Connect, "ftp.c.org", "uc", "pc", "21"},
         {{"ID3", a.Record}, {"id2", Rec("ftp.b.org『ub『pb『21『0『")}, {"ID1", Rec("ftp.c.org『uc『pc『21『0『")}}, {}},
        {"malformed records are skipped and kept",
         {{"ID1", Rec("ftp.x.org『u『p『21『")}, {"ID2", Rec("ftp.x.org『u『p『99999『0『")},
          {"ID3", Rec("ftp.x.org『u『p『21『2『")}, {"ID4", Rec("『u『p『21『0『")}},
         {}, {Action::Connect, "ftp.x.org", "u", "p", "21"},
         {{"ID1", Rec("ftp.x.org『u『p『21『")}, {"ID2", Rec("ftp.x.org『u『p『99999『0『")},
          {"ID3", Rec("ftp.x.org『u『p『21『2『")}, {"ID4", Rec("『u『p『21『0『")}, {"ID5", Rec("ftp.x.org『u『p『21『0『")}}, {}},
        {"delete keeps the other records and shows the last server",
         {a, {"ID2", foreign.Record, true}, {"ID3", Rec("ftp.c.org『uc『pc『990『0『")}}, {"ftp.a.org", "ftp.c.org"},
         {Action::Delete, "ftp.a.org"},
         {{"ID2", foreign.Record, true}, {"ID3", Rec("ftp.c.org『uc『pc『990『0『")}}, "ftp.c.org", "990"},
        {"delete the only record", {a}, {"ftp.a.org"}, {Action::Delete, "ftp.a.org"}, {}, "", "21"},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QuickConnectFixture fixture;
        fixture.Write(c.Before);
        TFastConnForm form(fixture.ConfigFile);
        EXPECT_EQ(Items(*form.SiteServer), c.Items);
        EXPECT_TRUE(form.SiteServer->Edit()->text().isEmpty());
        ConnectAndLogIn(fixture, form, c.Act);
        EXPECT_EQ(fixture.Section(), Expected(c.After));
        if (c.Act.Do == Action::Connect) {
            EXPECT_TRUE(form.ConnectRequested);
            EXPECT_EQ(form.result(), QDialog::Accepted);
            continue;
        }
        EXPECT_FALSE(form.ConnectRequested);
        EXPECT_EQ(form.SiteServer->Edit()->text(), c.ServerAfter);
        EXPECT_EQ(form.SitePort->text(), c.PortAfter);
    }
}

TEST(SiteConnectTest, PickingAServerShowsItsRecordAndTypingAnotherEmptiesTheLogin)
{
    QuickConnectFixture fixture;
    fixture.Write({{"ID1", Rec("ftp.a.org『ua『pa『2121『0『")}, {"ID2", Rec("pub.org『『『21『1『")}});
    TFastConnForm form(fixture.ConfigFile);
    form.SiteServer->setCurrentIndex(0);
    form.SiteServer->activated(0);
    EXPECT_EQ(form.SiteServer->Edit()->text(), "ftp.a.org");
    EXPECT_EQ(form.SiteUserName->text(), "ua");
    EXPECT_EQ(form.SitePassword->text(), "pa");
    EXPECT_EQ(form.SitePort->text(), "2121");
    EXPECT_FALSE(form.SiteAnonymous->isChecked());
    form.SiteServer->Edit()->setText("PUB.org");
    EXPECT_EQ(form.SiteServer->Edit()->text(), "pub.org");
    EXPECT_TRUE(form.SiteAnonymous->isChecked());
    form.SiteServer->Edit()->setText("ftp.new.org");
    EXPECT_EQ(form.SiteUserName->text(), "");
    EXPECT_EQ(form.SitePort->text(), "21");
    EXPECT_TRUE(form.SiteAnonymous->isChecked());
    form.SiteUserName->setText("u"); // a user name ends the anonymous login
    EXPECT_FALSE(form.SiteAnonymous->isChecked());
    form.SitePassword->setText("p");
    form.SiteAnonymous->setChecked(true); // and ticking it empties the login
    EXPECT_EQ(form.SiteUserName->text(), "");
    EXPECT_EQ(form.SitePassword->text(), "");
}

TEST(SiteConnectTest, PortsOutsideOneTo65535ConnectOn21)
{
    const std::pair<QString, int> cases[] = {{"abc", 21}, {"", 21}, {"0", 21}, {"65536", 21}, {"70000", 21},
                                             {"65535", 65535}, {"1", 1}, {"2121", 2121}};
    for (const auto& [port, used] : cases) {
        SCOPED_TRACE(port.toStdString());
        QuickConnectFixture fixture;
        TFastConnForm form(fixture.ConfigFile);
        ConnectAndLogIn(fixture, form, {Action::Connect, "ftp.a.org", "u", "p", port});
        ASSERT_TRUE(form.ConnectRequested);
        const TConnectRequest result = form.Result();
        EXPECT_EQ(int(result.Port), used);
        EXPECT_EQ(result.Host, "ftp.a.org");
        EXPECT_EQ(result.User, "u");
        EXPECT_EQ(result.Password, "p");
        EXPECT_FALSE(result.Anonymous);
        EXPECT_EQ(fixture.Section(), Expected({{"ID1", Rec("ftp.a.org『u『p『") + QString::number(used) + Rec("『0『")}}));
    }
}

TEST(SiteConnectTest, ConnectIsOfferedOnlyForFieldsThatCanBeStoredAndSent)
{
    struct Case {
        QString Server, User, Password;
        bool Anonymous;
        bool Enabled;
    } const cases[] = {
        {"ftp.a.org", "", "", true, true},
        {"", "", "", true, false},
        {Rec("ftp『a.org"), "", "", true, false},
        {"ftp.a.org\r\nDELE x", "", "", true, false},
        {"ftp.a.org", "u", "p", false, true},
        {"ftp.a.org", "u", "", false, false},
        {"ftp.a.org", "", "p", false, false},
        {"ftp.a.org", Rec("u『"), "p", false, false},
        {"ftp.a.org", "u", "p\nQUIT", false, false},
        {"ftp.a.org", "u", QString("p") + QChar(0), false, false},
        {"ftp.a.org", "u\r", "p", false, false},
    };
    QuickConnectFixture fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.Server + "/" + c.User + "/" + c.Password).toStdString());
        TFastConnForm form(fixture.ConfigFile);
        form.SiteServer->Edit()->setText(c.Server);
        form.SiteUserName->setText(c.User);
        form.SitePassword->setText(c.Password);
        form.SiteAnonymous->setChecked(c.Anonymous);
        form.SitePort->setText("abc"); // the port is not looked at
        EXPECT_EQ(form.ConnectButton->isEnabled(), c.Enabled);
        form.ConnectedButtonExecute();
        EXPECT_EQ(form.ConnectRequested, c.Enabled);
    }
}

void PressEnter(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TEST(SiteConnectTest, EnterConnectsOnlyWhenConnectIsEnabledAndEscapeStores)
{
    QuickConnectFixture fixture;
    TFastConnForm form(fixture.ConfigFile);
    form.show();
    form.SiteServer->Edit()->setText("ftp.a.org");
    form.SiteUserName->setText("u");
    PressEnter(form.SiteUserName); // no password yet: no button may take the Enter
    EXPECT_FALSE(form.ConnectRequested);
    EXPECT_TRUE(form.isVisible());
    form.SitePassword->setText("p");
    PressEnter(form.SitePassword);
    EXPECT_TRUE(form.ConnectRequested);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(StoreSucceededLogin(fixture.ConfigFile, QuickConnectRecord(form.Result())));
    EXPECT_EQ(fixture.Section().size(), 1u);

    TFastConnForm closed(fixture.ConfigFile);
    closed.show();
    closed.SiteServer->Edit()->setText("ftp.b.org");
    closed.SiteAnonymous->setChecked(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(closed.SitePort, &escape);
    EXPECT_FALSE(closed.ConnectRequested);
    EXPECT_EQ(closed.result(), QDialog::Rejected);
    EXPECT_EQ(fixture.Section().size(), 1u);
}

// The window as the keyboard meets it: the focus starts in the host field,
// so a host typed at once lands there, and Tab walks the fields and buttons
// in the order they stand.
TEST(SiteConnectTest, TheFocusStartsInTheHostFieldAndTabFollowsTheLayout)
{
    QuickConnectFixture fixture;
    QStringList order;
    QString host;
    SetExecModalScript([&](QDialog& dialog) {
        auto& form = dynamic_cast<TFastConnForm&>(dialog);
        const std::vector<std::pair<QWidget*, QString>> names = {
            {form.SiteServer->Edit(), "host"}, {form.SiteUserName, "user"}, {form.SitePassword, "password"},
            {form.SitePort, "port"}, {form.SiteAnonymous, "anonymous"}, {form.DeleteSite, "delete"},
            {form.ConnectButton, "connect"}, {form.CloseButton, "close"}};
        const auto name = [&](QWidget* widget) {
            for (const auto& [known, text] : names)
                if (known == widget)
                    return text;
            return widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("none");
        };
        form.show();
        QApplication::setActiveWindow(&form);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ftp.b.org"));
        host = form.SiteServer->Edit()->text();
        form.SiteAnonymous->setChecked(true);
        for (std::size_t step = 0; step <= names.size(); ++step) {
            order << name(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        return -1;
    });
    RunQuickConnect(nullptr, fixture.ConfigFile, true);
    SetExecModalScript({});
    EXPECT_EQ(host, "ftp.b.org");
    EXPECT_EQ(order, QStringList({"host", "user", "password", "port", "anonymous", "delete", "connect", "close", "host"}));
}

// A history entry chosen from the host list with Alt+Down and Enter fills
// the fields and gives Connect the focus; the next Enter connects.
TEST(SiteConnectTest, AHistoryEntryChosenByKeyboardConnectsOnTheNextEnter)
{
    test::TSkinScope skin;
    QuickConnectFixture fixture;
    fixture.Write({{"ID1", Rec("ftp.example.org『user『secret『2121『0『")}});
    for (const bool simple : {true, false}) {
        SCOPED_TRACE(simple ? "simplified" : "traditional");
        bool popupShown = false;
        bool connectFocused = false;
        SetExecModalScript([&](QDialog& dialog) {
            auto& form = dynamic_cast<TFastConnForm&>(dialog);
            form.show();
            QApplication::setActiveWindow(&form);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
            QWidget* popup = QApplication::activePopupWidget();
            popupShown = popup != nullptr;
            if (!popupShown)
                return -1;
            QWidget* list = popup->focusWidget() ? popup->focusWidget() : popup;
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            connectFocused = QApplication::focusWidget() == form.ConnectButton;
            EXPECT_FALSE(test::SaveScreenshot(form, simple ? "quick-connect-picked-simplified" : "quick-connect-picked-traditional").isEmpty());
            // The offscreen platform leaves the closed list the active
            // window; a window system gives the activation back.
            QApplication::setActiveWindow(&form);
            EXPECT_EQ(QApplication::focusWidget(), form.ConnectButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return form.result();
        });
        const std::optional<TConnectRequest> request = RunQuickConnect(nullptr, fixture.ConfigFile, simple);
        SetExecModalScript({});
        EXPECT_TRUE(popupShown);
        EXPECT_TRUE(connectFocused);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->Host, "ftp.example.org");
        EXPECT_EQ(request->User, "user");
        EXPECT_EQ(request->Password, "secret");
        EXPECT_EQ(request->Port, 2121);
    }
}

TEST(SiteConnectTest, TheCommandGivesTheRequestOnlyAfterAConnect)
{
    QuickConnectFixture fixture;
    QString title;
    SetExecModalScript([&](QDialog& dialog) {
        auto& form = dynamic_cast<TFastConnForm&>(dialog);
        title = form.windowTitle();
        Perform(form, {Action::Connect, "pub.org", "", "", "2121", true});
        return form.result();
    });
    const std::optional<TConnectRequest> request = RunQuickConnect(nullptr, fixture.ConfigFile, false);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(title, Rec("快速連接"));
    EXPECT_TRUE(request->Anonymous);
    EXPECT_EQ(request->Host, "pub.org");
    EXPECT_EQ(request->Port, 2121);
    EXPECT_TRUE(request->LocalDir.isEmpty() && request->RemoteDir.empty());

    SetExecModalScript([](QDialog& dialog) {
        auto& form = dynamic_cast<TFastConnForm&>(dialog);
        form.SiteServer->Edit()->setText("ftp.b.org");
        form.SiteAnonymous->setChecked(true);
        return -1; // Escape
    });
    EXPECT_FALSE(RunQuickConnect(nullptr, fixture.ConfigFile, true).has_value());
    SetExecModalScript({});
    // The window stores nothing itself: only a login that succeeds does.
    EXPECT_TRUE(fixture.Section().empty());
    ASSERT_TRUE(StoreSucceededLogin(fixture.ConfigFile, QuickConnectRecord(*request)));
    EXPECT_EQ(fixture.Section(), Expected({{"ID1", Rec("pub.org『『『2121『1『")}}));
}

// What a succeeded login leaves in the history: the record asked for, or
// the user name and password the questions after a refusal gave.
TEST(SiteConnectTest, TheHistoryKeepsTheLoginThatSucceeded)
{
    const TQuickConnectRecord named{"h.org", "tester", "typo", "21", false};
    const TQuickConnectRecord anonymous{"h.org", "", "", "2121", true};
    const struct {
        TPendingQuickConnect Pending;
        QString User, Password;
        std::optional<TQuickConnectRecord> Kept;
    } table[] = {
        {{named, "tester", "typo"}, "tester", "typo", named},
        {{named, "tester", "typo"}, "tester", "pw", TQuickConnectRecord{"h.org", "tester", "pw", "21", false}},
        {{named, "tester", "typo"}, "other", "pw", TQuickConnectRecord{"h.org", "other", "pw", "21", false}},
        {{anonymous, "anonymous", "me@"}, "anonymous", "me@", anonymous},
        {{anonymous, "anonymous", "me@"}, "tester", "pw", TQuickConnectRecord{"h.org", "tester", "pw", "2121", false}},
        // Answers the history cannot hold leave it as it was.
        {{named, "tester", "typo"}, "tester", Rec("p『w"), std::nullopt},
        {{named, "tester", "typo"}, "tes\nter", "pw", std::nullopt},
    };
    for (const auto& row : table)
        EXPECT_EQ(SucceededRecord(row.Pending, row.User, row.Password), row.Kept)
            << row.User.toStdString() << " " << row.Password.toStdString();
}

TEST(SiteConnectTest, Screenshots)
{
    // As the program shows it: with the skin of the screen class.
    test::TSkinScope skin;
    QuickConnectFixture fixture;
    fixture.Write({{"ID1", Rec("ftp.example.org『user『secret『21『0『")}});
    for (bool simple : {true, false}) {
        TFastConnForm form(fixture.ConfigFile);
        form.SetLanguage(simple);
        form.SiteServer->Edit()->setText("ftp.example.org");
        form.show();
        EXPECT_FALSE(test::SaveScreenshot(form, simple ? "quick-connect-simplified" : "quick-connect-traditional").isEmpty());
        EXPECT_EQ(test::MissingGlyphs(form), QStringList());
    }
}

} // namespace
} // namespace lb
