/*
 * Follows a feedback message from its fields to the server's answer, first through the functions
 * that encode it, then through the model, then through the form. The model checks the fields,
 * waits SendDelayMs, posts the body and reports through its callbacks, so the tests pump the event
 * loop past that delay before they claim that nothing was sent. The tests that look at posted
 * bodies share one server, whose list is emptied before each of them.
 */
#include "app/update/SendInfo.h"
#include "app/update/SendInfoModel.h"
#include "app/update/SendInfoTexts.h"

#include "UpdateTestSupport.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "support/Screenshots.h"
#include "support/SkinScope.h"
#include "support/TestUtil.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lb::test {
namespace {

using Messages = std::vector<TSendInfoMessage>;

const TFeedback MemoCase{QString::fromUtf8("产品反馈"), " me@home.example ", "a b\r\nc",
                         QDateTime(QDate(2026, 1, 2), QTime(3, 4))};
// The body expected for MemoCase. The spaces around the e-mail address are gone. Inside the text a
// space becomes "&nbsp;" and a line break "<br>" plus a line feed, and only then is it encoded: "a
// b", break, "c" gives a%26nbsp%3Bb%3Cbr%3E%0Ac. The time gets the same "&nbsp;" between date and
// hour.
const QByteArray MemoBody = "user=lanternbay&name=Lanternbay&email=me%40home%2Eexample"
                            "&title=%E4%BA%A7%E5%93%81%E5%8F%8D%E9%A6%88&text=a%26nbsp%3Bb%3Cbr%3E%0Ac&image=on"
                            "&home=Lanternbay3.3&time=2026%2D01%2D02%26nbsp%3B03%3A04";

TEST(SendInfoTest, UrlEncodeKeepsOnlyLettersAndDigits)
{
    // A space becomes a plus, so a real plus has to become %2B. Underscore and tilde are encoded
    // as well, and a character outside ASCII gives one group for each UTF-8 byte, three for 中.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"a b+c", "a+b%2Bc"}, {"x_y", "x%5Fy"}, {"中", "%E4%B8%AD"}, {"", ""}, {"Az09~", "Az09%7E"}, {"%&=", "%25%26%3D"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(UrlEncode(text), encoded) << text.constData();
}

TEST(SendInfoTest, EMailAddressesNeedAnAtAndADotInside)
{
    // The dot must have something between it and the at sign and something after it, which rules
    // out "a@.bc" and "a@bc.". A second at sign is let through.
    const std::pair<const char*, bool> cases[] = {
        {"a@b.c", true}, {"first.last@mail.example.org", true}, {"@b.c", false}, {"a@bc", false},
        {"a@.bc", false}, {"a@bc.", false}, {"a", false}, {"a@b@c.d", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidEMail(text), valid) << text;
}

TEST(SendInfoTest, TheBodyHoldsTheFieldsInOrderAsUtf8AndAMemoLineBreakEitherWay)
{
    EXPECT_EQ(FeedbackBody(MemoCase), MemoBody);
    TFeedback typed = MemoCase;
    typed.Text = "a b\nc";
    EXPECT_EQ(FeedbackBody(typed), MemoBody);
    TFeedback noMail = MemoCase;
    // An empty address keeps its key in the body, with nothing after the equals sign.
    noMail.EMail.clear();
    EXPECT_TRUE(FeedbackBody(noMail).contains("&email=&title="));
}

class SendInfoServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LB_REQUIRE_HTTPS_SERVER();
        Server().ClearPosted();
    }
    void TearDown() override
    {
        // The scripts stay set after a test ends, and these hold references to its local
        // variables, so they are cleared here.
        SetExecModalScript({});
        SetMessageBoxScript({});
    }

    static HttpsTestServer& Server() { return HttpsTestServer::Instance(); }
};

// A model with its callbacks recorded. They capture this, so a run must stay where it was built.
// Online is fixed to true, which keeps the result independent of the machine's network.
struct SendRun {
    TSendUserInfoModel Model;
    Messages Shown;
    std::vector<TSendInfoField> Focused;
    bool Sent = false;

    SendRun() : Model(HttpsTestServer::Instance().Trust(), HttpsTestServer::Instance().Address())
    {
        Model.Online = [] { return true; };
        Model.OnMessage = [this](TSendInfoMessage message) { Shown.push_back(message); };
        Model.OnFocus = [this](TSendInfoField field) { Focused.push_back(field); };
        Model.OnSent = [this] { Sent = true; };
    }
};

TEST_F(SendInfoServerTest, AFormThatFailsACheckSaysWhichAndSendsNothing)
{
    using M = TSendInfoMessage;
    using F = TSendInfoField;
    struct Case {
        const char* Name;
        TFeedback Feedback;
        bool Online;
        Messages Expected;
        std::vector<F> Focused;
    };
    // Each form fails one check. The last two leave the e-mail address empty and get no message
    // about it, so it is optional. Being offline is no field's fault, so nothing is focused.
    const Case cases[] = {
        {"no title", {"", "a@b.c", "text", {}}, true, {M::EmptyTitle}, {F::Title}},
        {"bad e-mail", {"t", "a@bc", "text", {}}, true, {M::BadEMail}, {F::EMail}},
        {"no text", {"t", "", "", {}}, true, {M::EmptyText}, {F::Text}},
        {"offline", {"t", "", "text", {}}, false, {M::Offline}, {}},
    };
    for (const Case& c : cases) {
        SendRun run;
        run.Model.Online = [&c] { return c.Online; };
        run.Model.Send(c.Feedback);
        EXPECT_FALSE(run.Model.Pending()) << c.Name;
        EXPECT_EQ(run.Shown, c.Expected) << c.Name;
        EXPECT_EQ(run.Focused, c.Focused) << c.Name;
    }
    // A message queued by mistake would leave only after the delay, so the server's list is read
    // once that has passed.
    Pump(SendDelayMs + 300);
    EXPECT_TRUE(Server().Posted().isEmpty());
}

TEST_F(SendInfoServerTest, TheMessageGoesOutAfterTheDelayAndOnlyTheExactAnswerCountsAsTaken)
{
    struct Case {
        QByteArray Answer;
        TSendInfoMessage Expected;
    };
    // The same twelve bytes count when they are the whole answer or a line of their own, but not
    // inside a tag. In the last case MaxFeedbackAnswer spaces push them past the part of the
    // answer that is considered.
    const Case cases[] = {
        {"\xE7\x95\x99\xE8\xA8\x80\xE6\x88\x90\xE5\x8A\x9F", TSendInfoMessage::Sent},
        {"ok\r\n\xE7\x95\x99\xE8\xA8\x80\xE6\x88\x90\xE5\x8A\x9F\r\n", TSendInfoMessage::Sent},
        {"<p>\xE7\x95\x99\xE8\xA8\x80\xE6\x88\x90\xE5\x8A\x9F</p>", TSendInfoMessage::NotAccepted},
        {QByteArray(MaxFeedbackAnswer, ' ') + "\n\xE7\x95\x99\xE8\xA8\x80\xE6\x88\x90\xE5\x8A\x9F", TSendInfoMessage::NotAccepted},
    };
    // The server's list grows from case to case, so the expected count is carried along: still the
    // old number shortly before the delay ends, one more after the answer.
    int sent = 0;
    for (const Case& c : cases) {
        Server().WriteFile("answer.txt", c.Answer);
        SendRun run;
        run.Model.Send(MemoCase);
        EXPECT_TRUE(run.Model.Pending());
        // Stops 500 ms short of the delay, which leaves room for a slow timer.
        Pump(SendDelayMs - 500);
        EXPECT_EQ(Server().Posted().size(), sent) << "nothing before the delay";
        ASSERT_TRUE(WaitFor([&run] { return !run.Shown.empty(); }, 10000));
        EXPECT_EQ(run.Shown, Messages{c.Expected}) << c.Answer.left(40).constData();
        EXPECT_EQ(run.Sent, c.Expected == TSendInfoMessage::Sent);
        EXPECT_FALSE(run.Model.Pending());
        ASSERT_EQ(Server().Posted().size(), ++sent);
        EXPECT_EQ(Server().Posted().last(), MemoBody);
    }
}

TEST_F(SendInfoServerTest, ClosingTheFormWhileItWaitsSendsNothing)
{
    QStringList shown;
    // Records each message box instead of showing it. The list must stay empty, which also proves
    // that the form passed its checks and was really waiting when it closed.
    SetMessageBoxScript([&shown](const QString& text, const QString&, TMsgType, TMsgButtons) {
        shown << text;
        return IDOK;
    });
    TSendUserInfo form(Server().Trust(), Server().Address(), false);
    form.Model().Online = [] { return true; };
    EXPECT_EQ(form.windowTitle(), SendInfoTexts(false).Caption);
    EXPECT_EQ(form.InfoTitle->count(), 3);
    SetExecModalScript([&form](QDialog&) {
        form.InfoTitle->setCurrentText("t");
        // Ten characters over the limit, so the next check sees the text cut to MaxTextLength.
        form.InfoText->setPlainText(QString(TSendUserInfo::MaxTextLength + 10, 'x'));
        EXPECT_EQ(form.InfoText->toPlainText().size(), TSendUserInfo::MaxTextLength);
        form.bsSkinButton1->click();
        EXPECT_FALSE(form.bsSkinButton1->isEnabled());
        // Lets the form close during the wait, neither at once nor after the message has gone.
        Pump(300);
        return -1;
    });
    EXPECT_EQ(ExecModal(form), QDialog::Rejected);
    // The form object still exists here, so it is the closing, not the destructor, that has to
    // cancel the message.
    Pump(SendDelayMs + 500);
    EXPECT_TRUE(Server().Posted().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST(SendInfoFormTest, TheFormShowsItsTextsInTheChosenScript)
{
    // As the program shows it: with the skin of the screen class.
    test::TSkinScope skin;
    for (const bool simplified : {true, false}) {
        const TSendInfoTexts texts = SendInfoTexts(simplified);
        // Nothing is sent in this test, so the address only has to fill the argument.
        TSendUserInfo form(TTrust::BuiltIn(), "https://127.0.0.1:1", simplified);
        // Chosen before FormShow, which fills in the texts and must not reset the title.
        form.InfoTitle->setCurrentText(texts.Titles.at(2));
        form.FormShow();
        EXPECT_EQ(form.windowTitle(), texts.Caption);
        EXPECT_EQ(form.bsSkinButton1->text(), texts.SendButton);
        EXPECT_EQ(form.bsSkinButton2->text(), texts.CloseButton);
        EXPECT_EQ(form.InfoTitle->count(), 3);
        EXPECT_EQ(form.InfoTitle->currentText(), texts.Titles.at(2)) << "the typed title stays";
        form.UserEMail->setText("me@home.example");
        form.InfoText->setPlainText(simplified ? QString::fromUtf8("第一行\n第二行") : QString::fromUtf8("第一行"));
        SaveScreenshot(form, simplified ? "feedback-simplified" : "feedback-traditional");
    }
}

} // namespace
} // namespace lb::test
