// The fixed texts of queue rows: markers that the run logic reads back, and
// the status texts in the two scripts.
#pragma once

#include <QStringList>

#include <string>

namespace lb {

// A row is a folder row exactly when its size text is this marker (one form
// in both scripts).
inline constexpr const char* FolderMarker = "文件夹";
inline constexpr const char* UploadDirection = "==>";
inline constexpr const char* DownloadDirection = "<==";
inline constexpr const char* CancelledStatus = "已取消";

std::string TransferringStatus(bool simpleLanguage);
std::string FailedStatus(bool simpleLanguage);
// The column headers: local path, size, direction, remote path, status.
QStringList QueueHeaders(bool simpleLanguage);

} // namespace lb
