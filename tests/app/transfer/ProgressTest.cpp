// The progress arithmetic: long durations, zero speed, huge files, sizes
// that are not numbers.
#include "app/transfer/Progress.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(Progress, DurationTexts)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0:00:00"}, {65, "0:01:05"}, {3600, "1:00:00"}, {72'000, "20:00:00"}, {360'000, "100:00:00"}, {-5, "0:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(Progress, SpeedAndRemainingTime)
{
    const double speed = TransferSpeed(1'048'576, 0, 8000);
    EXPECT_DOUBLE_EQ(speed, 128.0);
    EXPECT_EQ(SpeedText(1'048'576, speed), "1048576(128.00 KB/秒)");
    EXPECT_EQ(RemainingSeconds(2'097'152, 1'048'576, speed), 8);
    EXPECT_EQ(ProgressStatusText(72'000, 8, true), "已用：20:00:00 剩余：0:00:08");
    EXPECT_EQ(ProgressStatusText(72'000, 8, false), "已用：20:00:00 剩餘：0:00:08");

    // Only the bytes of this transfer count after a resume.
    EXPECT_DOUBLE_EQ(TransferSpeed(2'097'152, 1'048'576, 8000), 128.0);

    // No speed yet, no time yet, or an unknown size: no remaining time.
    EXPECT_EQ(TransferSpeed(0, 0, 8000), 0.0);
    EXPECT_EQ(TransferSpeed(1000, 0, 0), 0.0);
    EXPECT_EQ(RemainingSeconds(2'097'152, 0, 0.0), std::nullopt);
    EXPECT_EQ(RemainingSeconds(std::nullopt, 0, 128.0), std::nullopt);
    EXPECT_EQ(ProgressStatusText(5, std::nullopt, false), "已用：0:00:05");
    // More moved than announced never gives a negative time.
    EXPECT_EQ(RemainingSeconds(1000, 5000, 1.0), 0);
    // A 20-hour transfer of 3 GiB still left.
    EXPECT_EQ(RemainingSeconds(6LL << 30, 3LL << 30, 3.0 * 1024 * 1024 / 72'000), 72'000);
}

TEST(Progress, GaugeHoldsFilesOfAnySize)
{
    const TGaugeScale small = ScaleGauge(4000, 1000);
    EXPECT_EQ(small.Maximum, 4000);
    EXPECT_EQ(small.Position, 1000);

    const int64_t threeGiB = 3LL << 30;
    const TGaugeScale big = ScaleGauge(threeGiB, threeGiB / 2);
    EXPECT_GT(big.Maximum, 0);
    EXPECT_EQ(big.Position, big.Maximum / 2);
    EXPECT_EQ(ScaleGauge(threeGiB, threeGiB).Position, ScaleGauge(threeGiB, threeGiB).Maximum);

    EXPECT_EQ(SizeFromInfo("3221225472"), threeGiB);
    EXPECT_EQ(SizeFromInfo("1.2 MB"), std::nullopt);
    EXPECT_EQ(ScaleGauge(SizeFromInfo("unknown"), 500).Maximum, 0);
}

TEST(Progress, TicksShowNothingBeforeTheFirstBytes)
{
    EXPECT_FALSE(ProgressTick(4000, 0, 0, 2000, true).Shown);
    const TProgressTick tick = ProgressTick(2'097'152, 1'048'576, 0, 8000, true);
    EXPECT_TRUE(tick.Shown);
    EXPECT_EQ(tick.StatusText, "已用：0:00:08 剩余：0:00:08");
    EXPECT_EQ(tick.SpeedText, "1048576(128.00 KB/秒)");
    EXPECT_EQ(tick.Gauge.Position * 2, tick.Gauge.Maximum);
    EXPECT_EQ(ProgressTick(std::nullopt, 1000, 0, 1000, true).StatusText, "已用：0:00:01");

    EXPECT_EQ(GaugeCaption(10, "/tmp/a.bin"), QStringLiteral("↓a.bin "));
    EXPECT_EQ(GaugeCaption(12, "/tmp/a.bin"), QStringLiteral("↑a.bin "));
    EXPECT_EQ(GaugeCaption(14, "/tmp/a.bin"), std::nullopt);
    // A local name that is not UTF-8 shows as the text it reads as.
    EXPECT_EQ(GaugeCaption(12, "/tmp/\xD6\xD0\xCE\xC4.txt"), QStringLiteral("↑中文.txt "));
}

} // namespace
} // namespace lb
