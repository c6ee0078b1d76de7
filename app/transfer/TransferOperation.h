// Which way the client's current operation moves a file. A download is
// code 10 or 11, an upload 12 or 13; the client itself sets only opDownload
// and opUpload, the codes after them are read the same way.
#pragma once

#include "engine/FtpTypes.h"

#include <cstdint>

namespace lb {

inline bool IsDownloadOperation(uint8_t operation) { return operation == opDownload || operation == opDownload + 1; }
inline bool IsUploadOperation(uint8_t operation) { return operation == opUpload || operation == opUpload + 1; }

} // namespace lb
