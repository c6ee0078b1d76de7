// The client's enumerations and code types, shared by the client and the
// units that do not need the whole client (parser, cache, views).
#pragma once

#include <cstdint>

namespace lb {

enum TSkiffTransferType : uint8_t { AsciiTransfer, BinaryTransfer };

// The encoding a server uses for names (see TSkiff::NameEncoding).
enum class TNameEncoding : uint8_t { Utf8, Gb18030 };

// What a listing asks the server for (see TSkiff::List): what plain LIST
// shows, or the dot names too.
enum class TListNames : uint8_t { Shown, Hidden };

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

// The code of the running (or last) operation. Completion dispatches on it;
// 9, 20, 23 and 24 complete with their events but no command starts them.
enum TSkiffOperation : uint8_t {
    opNone = 0,
    opLogin = 1,
    opChangeDirectory = 2,
    opMakeDirectory = 3,
    opRemoveDirectory = 5,
    opDeleteFile = 7,
    opIndexFile = 9,
    opDownload = 10,
    opUpload = 12,
    opList = 14,
    opRenameFile = 15,
    opRenameFiles = 16,
    opMoveFiles = 18,
    opChangeDirectoryUp = 19,
    opResolveLinks = 20,
    opKeepAlive = 21,
    opTransferred23 = 23,
    opTransferred24 = 24,
    opChmod = 25,
};

// Progress codes of OnFtpInfo and the info listeners (the texts that go with
// them are listed where the client reports them).
enum FtpInfo : uint8_t {
    infoConnecting = 0,        // Connect begins; again with the address when connected
    infoNotConnected = 1,      // "Not connected to the server" / "Disconnected"
    infoResolving = 2,         // a host-name lookup starts
    infoReply = 3,             // text received on the control connection
    infoCommand = 4,           // a command was sent
    infoBusy = 5,              // "The component is busy doing something"
    infoCanResume = 6,         // the server accepted REST 100
    infoDebug = 7,             // a debug text (shown by the log; the client reports none)
    infoListLine = 8,          // a raw listing line
    infoDataClosed = 10,       // a data connection closed
    infoListClosed = 11,       // the listing's data connection closed
    infoLoggedIn = 12,         // "Logged in"
    infoRetrSize = 13,         // the preliminary reply to RETR named a size
    infoListSent = 14,         // LIST was sent
    infoEntryTaken = 15,       // "Folder" or "File"
    infoCannotResume = 16,     // resume refused or turned into a whole download
    infoRetrying = 17,         // a repeated attempt begins
    infoResolved = 18,         // a lookup gave the server's address
    infoNothingToDo = 19,      // the local file is already complete
    infoRetryFinished = 20,    // "Retry Finished"
    infoTransferStarted = 27,  // the size (upload) or "0" then the announced size (download)
    infoUploadBurst = 28,      // an upload finished one burst of sends
    infoTransferEnded = 30,    // a transfer ended
};

// Failure codes of OnFtpError and the error listeners. Those from 1 to 17
// stand for socket errors of the control connection.
enum FtpError : uint8_t {
    errNone = 0,               // ErrorCode when nothing failed
    errQuitRefused = 0,
    errNetworkDown = 1,
    errInvalidAddress = 2,
    errInternal = 3,
    errWinsock = 4,
    errConnectionAborted = 5,
    errConnectionReset = 6,
    errTimedOut = 7,
    errOutOfSockets = 8,
    errNetworkUnreachable = 9,
    errAddressNotAvailable = 10,
    errConnectionRefused = 11,
    errCommandRefused = 12,
    errResolve = 15,
    errHostUnreachable = 17,
    errNoServer = 18,
    errLocalFile = 20,
    errLocalWrite = 21,
    errLocalRead = 22,
    errNoRemoteFile = 23,
    errGreetingRefused = 25,
    errLoginRefused = 26,
    errDataConnection = 27,
    errResumeRefused = 28,
    errAccessDenied = 29,
    errBadUrl = 30,
};

// Questions asked through OnFtpNeedInfo.
enum TSkiffInfoNeeded : uint8_t {
    needLocalFileName = 2,   // an ftp:// address names a file: where to save it
    needFileExists = 3,      // "Resume", "Overwrite"/empty, anything else skips
    needPassword = 4,
    needUsername = 5,
    needRenameExists = 6,    // "Overwrite" goes on, anything else cancels
};

// What SIZE told of a rename's target before it is asked about.
enum class TTargetSize : uint8_t {
    NotAsked, // the server refused SIZE before on this connection
    Sized,    // the server gave its size: the name is there
    Refused,  // nothing known either way
};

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
