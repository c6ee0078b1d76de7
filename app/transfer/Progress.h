// The arithmetic of the transfer display: elapsed and remaining time, speed,
// and a gauge that holds files of any size. Pure functions; the window's
// progress timer feeds them.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace lb {

// "H:MM:SS" (hours are not limited to a day: "20:00:00", "100:00:00").
std::string DurationText(int64_t seconds);

// The gauge's maximum from the size text a transfer start carries; nothing
// when the text is not a plain number (the size is unknown).
std::optional<int64_t> SizeFromInfo(const std::string& text);

// KB per second of the bytes this transfer moved (a resumed transfer's
// restart offset does not count); 0 before any time has passed.
double TransferSpeed(int64_t bytesTransferred, int64_t restartOffset, int64_t elapsedMs);

// Seconds left at that speed, never negative; nothing while the speed is 0
// or the size is unknown.
std::optional<int64_t> RemainingSeconds(std::optional<int64_t> total, int64_t done, double speedKBps);

// "251384(36.54 KB/秒)".
std::string SpeedText(int64_t bytesTransferred, double speedKBps);

// "已用：0:00:08 剩余：0:00:08" (traditional "剩餘"); without a remaining
// time only the elapsed part.
std::string ProgressStatusText(int64_t elapsedSeconds, std::optional<int64_t> remainingSeconds, bool simpleLanguage);

// A gauge position in the range of an int: large files are scaled down
// together with their position.
struct TGaugeScale {
    int Maximum = 0;
    int Position = 0;
};
TGaugeScale ScaleGauge(std::optional<int64_t> total, int64_t done);

// The gauge's text for the client's operation: "↓name " for a download,
// "↑name " for an upload, nothing for anything else.
std::optional<QString> GaugeCaption(uint8_t operation, const std::string& localFile);

// One tick of the display while a transfer runs. Before the first bytes
// (speed 0) nothing is shown.
struct TProgressTick {
    bool Shown = false;
    std::string StatusText;
    std::string SpeedText;
    TGaugeScale Gauge;
};
TProgressTick ProgressTick(std::optional<int64_t> total, int64_t bytesTransferred, int64_t restartOffset,
                           int64_t elapsedMs, bool simpleLanguage);

} // namespace lb
