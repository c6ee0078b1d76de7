/*
 * Runs single requests against the shared HTTPS test server and checks how they end and what they
 * leave on disk. SetUp puts a 50,000-byte file on the server and lets OnDone store its result in
 * Outcome; a test then starts a request, runs the event loop until Outcome is set, and looks at
 * the temporary folder. The route put before the file's path selects how the server delivers it.
 */
#include "app/update/HttpRequest.h"

#include "UpdateTestSupport.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lb::test {
namespace {

class HttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        LB_REQUIRE_HTTPS_SERVER();
        Server().WriteFile("http/body.bin", Body);
        Request.OnDone = [this](THttpOutcome outcome) { Outcome = outcome; };
    }

    static HttpsTestServer& Server() { return HttpsTestServer::Instance(); }
    QUrl Url(const QString& route) const { return QUrl(Server().Address() + "/" + route + "http/body.bin"); }
    // Hidden entries count too, so a leftover under a dot name would not be missed.
    QStringList Left() const { return QDir(Temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    const QByteArray Body = QByteArray(50000, 'b');
    QTemporaryDir Temp;
    // Built before SetUp runs, so the server instance is created before the check that requires
    // it.
    THttpRequest Request{Server().Trust()};
    std::optional<THttpOutcome> Outcome;
};

TEST_F(HttpRequestTest, AGetWithoutALengthArrivesWholeWithUnknownTotals)
{
    const QByteArray small = "sent one byte at a time";
    Server().WriteFile("http/small.bin", small);
    std::vector<std::pair<qint64, qint64>> reports;
    Request.OnProgress = [&reports](qint64 received, qint64 total) { reports.emplace_back(received, total); };
    const QString target = Temp.filePath("small.bin");
    // The cap equals the body's 23 bytes: a body that just reaches it is accepted.
    ASSERT_TRUE(Request.Get(QUrl(Server().Address() + "/trickle/http/small.bin"), target, small.size()));
    EXPECT_TRUE(Request.Busy());
    ASSERT_TRUE(WaitFor([this] { return Outcome.has_value(); }, 10000));
    EXPECT_EQ(*Outcome, THttpOutcome::Done);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), small);
    int partial = 0;
    for (const auto& [received, total] : reports) {
        if (received < small.size()) {
            ++partial;
            EXPECT_EQ(total, -1);
        }
    }
    // Without a report below 23 bytes the check for -1 would never have run.
    EXPECT_GT(partial, 0);
}

TEST_F(HttpRequestTest, ABodyPastItsCapEndsTheRequestAndLeavesNoFile)
{
    for (const QString& route : {QString(), QString("nolength/")}) {
        // The first round's outcome would otherwise end the second wait at once.
        Outcome.reset();
        // The cap is 49,999 for a body of 50,000, so one byte too many is enough.
        ASSERT_TRUE(Request.Get(Url(route), Temp.filePath("body.bin"), Body.size() - 1));
        ASSERT_TRUE(WaitFor([this] { return Outcome.has_value(); }, 10000));
        EXPECT_EQ(*Outcome, THttpOutcome::TooLarge) << route.toStdString();
        EXPECT_TRUE(Left().isEmpty()) << Left().join(",").toStdString();
    }
}

TEST_F(HttpRequestTest, OnlyHttpsIsRequestedAndAnAbortedRequestReportsNothing)
{
    const QString target = Temp.filePath("body.bin");
    for (const QString& address : {QString("http://127.0.0.1:1/x"), QString("ftp://127.0.0.1/x"), QString("https://"), QString()}) {
        EXPECT_FALSE(Request.Get(QUrl(address), target, 100)) << address.toStdString();
        EXPECT_FALSE(Request.Post(QUrl(address), "a=1", 100)) << address.toStdString();
    }
    EXPECT_FALSE(Request.Busy());

    ASSERT_TRUE(Request.Get(Url("trickle/"), target, Body.size()));
    EXPECT_FALSE(Request.Get(Url(""), target, Body.size())) << "one request at a time";
    Pump(200);
    Request.Abort();
    EXPECT_FALSE(Request.Busy());
    // Gives a late result or a late write time to show itself after the abort.
    Pump(300);
    EXPECT_FALSE(Outcome.has_value());
    EXPECT_TRUE(Left().isEmpty()) << Left().join(",").toStdString();
}

} // namespace
} // namespace lb::test
