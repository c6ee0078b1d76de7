// The upload, download and add-to-queue commands of the two panes, as the
// window calls them: they check that a transfer may start, ask the
// confirmation through the window and start the run.
#pragma once

#include "engine/FtpTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace lb {

struct TTransferContext;

// Shows a confirmation (OK and Cancel); true for OK.
using TConfirm = std::function<bool(const std::string& question)>;

std::string UploadQuestion(const std::vector<std::string>& folders, const std::vector<std::string>& files,
                           bool simpleLanguage);
// The remote names read as a server spelling names in `encoding` means them.
std::string DownloadQuestion(const std::vector<std::string>& folders, const std::vector<std::string>& files,
                             bool simpleLanguage, TNameEncoding encoding);

// Connected, not busy and no run going.
bool CanStartTransfer(const TTransferContext& context);

// Local paths: existing folders and files go, anything else (a pipe, a
// device, a path gone) is left out, into `others` when it is given.
void SplitLocalSelection(const std::vector<std::string>& paths, std::vector<std::string>& folders,
                         std::vector<std::string>& files, std::vector<std::string>* others = nullptr);

// Told the local paths an upload leaves out, before anything is asked.
using TTellLeftOut = std::function<void(const std::vector<std::string>&)>;

// The commands end quietly on an error of their run (the run has already
// put everything back).
void UploadCommand(TTransferContext& context, const std::vector<std::string>& localPaths, const TConfirm& confirm,
                   const TTellLeftOut& tellLeftOut = {});
void DownloadCommand(TTransferContext& context, const std::vector<std::string>& folders,
                     const std::vector<std::string>& files, const std::string& localDir, const TConfirm& confirm);
void LocalAddToQueue(TTransferContext& context, const std::vector<std::string>& localPaths);
void RemoteAddToQueue(TTransferContext& context, const std::vector<std::string>& folders,
                      const std::vector<std::string>& files, const std::string& localDir);

} // namespace lb
