// The walk's protocol floor: one blocking socket loop that downloads a tree
// with nothing of a client around it (CWD, PASV and LIST per folder; PASV
// and RETR per file, each file written), to tell how far a client is from
// what the server and the kernel take anyway.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `folders` are absolute remote paths, `files` absolute remote file paths;
// the files land in `localDir` numbered. Seconds taken, or a negative value
// when a step failed.
double RawTreeDownloadSeconds(uint16_t port, const std::vector<std::string>& folders,
                              const std::vector<std::string>& files, const std::string& localDir);
