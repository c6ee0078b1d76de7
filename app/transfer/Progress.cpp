/*
 * Turns raw transfer counters into the texts and gauge numbers the window shows. ProgressTick is
 * the entry for a running transfer: it gets the speed first and, if there is one, derives the
 * remaining time, both texts and the gauge from the same byte count. Nothing here keeps state
 * between calls, so a tick depends on its arguments alone.
 */
#include "app/transfer/Progress.h"

#include "app/queue/IFunction.h"
#include "app/transfer/TransferOperation.h"
#include "engine/FtpData.h"
#include "platform/LocalPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lb {

std::string DurationText(int64_t seconds)
{
    // A negative duration is shown as 0:00:00. For 3725 the fields are 3725 / 3600 = 1, 3725 / 60
    // % 60 = 2 and 3725 % 60 = 5, giving "1:02:05".
    seconds = std::max<int64_t>(seconds, 0);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::optional<int64_t> SizeFromInfo(const std::string& text) { return SizeTextValue(text); }

double TransferSpeed(int64_t bytesTransferred, int64_t restartOffset, int64_t elapsedMs)
{
    if (elapsedMs <= 0)
        return 0;
    // With 3072 bytes transferred, a restart offset of 1024 and 2000 ms, 2048 bytes moved: 2 KB in
    // 2 s, so 1.0.
    const int64_t moved = bytesTransferred - std::max<int64_t>(restartOffset, 0);
    if (moved <= 0)
        return 0;
    return static_cast<double>(moved) / 1024.0 / (static_cast<double>(elapsedMs) / 1000.0);
}

std::optional<int64_t> RemainingSeconds(std::optional<int64_t> total, int64_t done, double speedKBps)
{
    // Written as a negated comparison so that a NaN speed is turned away along with zero and
    // negative ones, before the division.
    if (!total || !(speedKBps > 0))
        return std::nullopt;
    const double left = static_cast<double>(std::max<int64_t>(*total - done, 0));
    return static_cast<int64_t>(std::floor(left / 1024.0 / speedKBps));
}

std::string SpeedText(int64_t bytesTransferred, double speedKBps)
{
    char speed[64];
    std::snprintf(speed, sizeof speed, "%.2f", speedKBps);
    return std::to_string(bytesTransferred) + "(" + speed + " KB/秒)";
}

std::string ProgressStatusText(int64_t elapsedSeconds, std::optional<int64_t> remainingSeconds, bool simpleLanguage)
{
    std::string text = "已用：" + DurationText(elapsedSeconds);
    if (remainingSeconds)
        text += (simpleLanguage ? " 剩余：" : " 剩餘：") + DurationText(*remainingSeconds);
    return text;
}

TGaugeScale ScaleGauge(std::optional<int64_t> total, int64_t done)
{
    if (!total || *total <= 0)
        return {};
    int shift = 0;
    // Halves the total until it fits an int: 5,000,000,000 needs a shift of 2 and becomes
    // 1,250,000,000. The position takes the same shift, so 1,000,000,000 done becomes 250,000,000
    // and the ratio holds.
    while ((*total >> shift) > std::numeric_limits<int>::max())
        ++shift;
    // Clamped before the shift, so the position can't pass the maximum even when more bytes arrive
    // than the size announced.
    const int64_t position = std::clamp<int64_t>(done, 0, *total);
    return {static_cast<int>(*total >> shift), static_cast<int>(position >> shift)};
}

std::optional<QString> GaugeCaption(uint8_t operation, const std::string& localFile)
{
    // The local name is bytes (an uploaded GBK name too): shown as it reads.
    const QString shown = LocalPathDisplay(QByteArrayView(GetShortFileName(localFile)));
    if (IsDownloadOperation(operation))
        return QStringLiteral("↓") + shown + u' ';
    if (IsUploadOperation(operation))
        return QStringLiteral("↑") + shown + u' ';
    return std::nullopt;
}

TProgressTick ProgressTick(std::optional<int64_t> total, int64_t bytesTransferred, int64_t restartOffset,
                           int64_t elapsedMs, bool simpleLanguage)
{
    TProgressTick tick;
    const double speed = TransferSpeed(bytesTransferred, restartOffset, elapsedMs);
    if (!(speed > 0))
        return tick;
    tick.Shown = true;
    // The speed leaves the restart offset out, but the remaining time counts it as done. With a
    // total of 10240, 6144 transferred, an offset of 2048 and 2000 ms, the speed is 2 KB/s and the
    // 4096 bytes left take 2 s.
    tick.StatusText = ProgressStatusText(elapsedMs / 1000, RemainingSeconds(total, bytesTransferred, speed), simpleLanguage);
    tick.SpeedText = SpeedText(bytesTransferred, speed);
    tick.Gauge = ScaleGauge(total, bytesTransferred);
    return tick;
}

} // namespace lb
