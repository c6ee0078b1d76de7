// The client's enumerations and code types, shared by the client and the
// units that do not need the whole client (parser, cache, views).
#pragma once

#include <cstdint>

namespace lb {

enum TSkiffTransferType : uint8_t { AsciiTransfer, BinaryTransfer };

enum TSkiffProxyType : uint8_t { proxyNone, proxyHost, proxyHostUser, proxyOpen, proxySite, proxyUserSite };

enum TSkiffServerType : uint8_t {
    ftpstAutoDetect,
    ftpstDefault,
    ftpstUNIX,
    ftpstULTRIX,
    ftpstClix,
    ftpstChameleon,
    ftpstNCSA,
    ftpstQVT,
    ftpstBSD,
    ftpstSunOS,
    ftpstVmsMultinet,
    ftpstVmsUcx,
    ftpstMVS,
    ftpstVM,
    ftpstVMVPS,
    ftpstMSFTP,
    ftpstNetTerm,
    ftpstServU,
    ftpstWFTPD,
    ftpWarFTPD,
    ftpstNetware,
    ftpstNetPresenz,
};

// Info, error and need codes travel as small numbers; their meanings are
// listed where the client reports them.
using FtpInfo = uint8_t;
using FtpError = uint8_t;
using TSkiffInfoNeeded = uint8_t;

// Rows of the notification listener table.
enum TSkiffNotifyCode : uint8_t {
    nfDirectoryChanged = 1,
    nfDirectoryCreated = 2,
    nfDirectoryDeleted = 3,
    nfFileDeleted = 4,
    nfFileReceived = 5,
    nfFileRenamed = 6,
    nfFileStored = 7,
    nfFtpQuit = 8,
    nfFtpReady = 9,
    nfListingDone = 10,
    nfLoggedIn = 11,
    nfFtpBusy = 12,
    nfAborted = 13,
    nfIndexFileReceived = 14,
    nfResolvedLinks = 15,
    nfFileTransferred = 16,
};

} // namespace lb
