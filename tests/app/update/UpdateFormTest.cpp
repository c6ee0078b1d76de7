/*
 * Drives the real TUpdateForm through its buttons, gauges and key events, against the same local
 * server and installed program as the check's tests. Scripts take the user's place: one answers
 * the message boxes, the other runs while ExecModal has the form open, clicks start and returns
 * the form's result. Both must be set before ExecModal is called. One test cancels a forced update
 * during a slow download, the other lets an update finish in both scripts of the texts.
 */
#include "UpdateFixture.h"

#include "app/update/Update.h"
#include "app/update/UpdateTexts.h"
#include "platform/ExecModal.h"
#include "platform/MessageBox.h"
#include "support/Screenshots.h"
#include "support/SkinScope.h"
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

namespace lb::test {
namespace {

// The scripts are set through free functions and outlast a test, while their lambdas may refer to
// its local variables. Clearing them after each test keeps the next one from calling into
// variables that are gone.
class UpdateFormTest : public UpdateFixture {
protected:
    void TearDown() override
    {
        SetExecModalScript({});
        SetMessageBoxScript({});
    }
};

TEST_F(UpdateFormTest, AForcedCheckOffersCancelOnlyWhileDownloadingAndEscapeStopsATricklingDownload)
{
    // The slow route keeps the download going long enough for Escape to arrive in the middle of
    // it.
    const TUpdateSettings settings = Install("escape", With([](Release& r) { r.FileRoute = "trickle/"; }));
    QStringList shown;
    SetMessageBoxScript([&shown](const QString& text, const QString&, TMsgType, TMsgButtons) {
        shown << text;
        return IDYES;
    });
    TUpdateForm form(HttpsTestServer::Instance().Trust(), settings, true);
    form.Check().Online = [] { return true; };
    form.SetForceUpdate(true);
    // Each starts as the opposite of what is expected below, so the test fails if the script does
    // not run.
    bool cancelBeforeStart = true, cancelWhileDescribing = true, cancelWhileDownloading = false;
    SetExecModalScript([&](QDialog&) {
        cancelBeforeStart = form.bsSkinButton2->isEnabled();
        form.bsSkinButton1->click();
        // Read straight after the click, before the script waits for anything, so the check is
        // still at the description.
        cancelWhileDescribing = form.bsSkinButton2->isEnabled();
        // A gauge above zero shows that part of the program has arrived, so Escape interrupts a
        // real transfer.
        EXPECT_TRUE(WaitFor([&] { return form.Check().Downloading() && form.Gauges[2]->value() > 0; }, 15000));
        cancelWhileDownloading = form.bsSkinButton2->isEnabled();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent directly to the form, so the test does not depend on which widget has the focus.
        QCoreApplication::sendEvent(&form, &escape);
        EXPECT_FALSE(form.Check().Http().Busy());
        return form.result();
    });

    EXPECT_EQ(ExecModal(form), QDialog::Rejected);
    // Gives a late reply of the stopped transfer time to arrive. A message it caused would then
    // appear in the list compared below.
    Pump(300);
    EXPECT_FALSE(cancelBeforeStart);
    EXPECT_FALSE(cancelWhileDescribing);
    EXPECT_TRUE(cancelWhileDownloading);
    // The question alone: cancelling must not be reported as a failed download.
    EXPECT_EQ(shown, QStringList{UpdateMessageText(TUpdateMessage::UpdateFound, true)});
    EXPECT_FALSE(form.Replaced());
    ExpectUntouched(settings, "escape");
}

TEST_F(UpdateFormTest, TheWindowShowsEachStepInTheChosenScript)
{
    // As the program shows it: with the skin of the screen class.
    test::TSkinScope skin;
    SetMessageBoxScript([](const QString&, const QString&, TMsgType, TMsgButtons) { return IDYES; });
    for (const bool simplified : {true, false}) {
        TUpdateForm form(HttpsTestServer::Instance().Trust(), Install(simplified ? "texts-s" : "texts-t", {}), simplified);
        form.Check().Online = [] { return true; };
        EXPECT_EQ(form.windowTitle(), UpdateCaption(simplified));
        EXPECT_EQ(form.bsSkinButton1->text(), UpdateStartButton(simplified));
        EXPECT_EQ(form.Gauges[1]->format(), UpdateStepText(TStepText::Step2, simplified));
        // Without a forced update, cancel is available before the start too, unlike in the test
        // above.
        EXPECT_TRUE(form.bsSkinButton2->isEnabled());
        SaveScreenshot(form, simplified ? "update-simplified" : "update-traditional");
        // The captures refer to this round's form, so the script is set anew for each form.
        SetExecModalScript([&](QDialog&) {
            form.bsSkinButton1->click();
            // Success is seen from the form accepting itself; no button is clicked after the
            // start.
            EXPECT_TRUE(WaitFor([&] { return form.result() == QDialog::Accepted; }, 15000));
            return form.result();
        });
        EXPECT_EQ(ExecModal(form), QDialog::Accepted);
        EXPECT_TRUE(form.Replaced());
        EXPECT_EQ(form.Gauges[3]->format(), UpdateStepText(TStepText::Step4Done, simplified));
        EXPECT_EQ(form.Gauges[1]->format(), UpdateStepText(TStepText::Step2Done, simplified));
    }
}

} // namespace
} // namespace lb::test
