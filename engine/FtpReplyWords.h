// What a server's reply says beyond whether it succeeded: the server's own
// words on a listing it could not give whole, and what the code of a
// refusal means.
#pragma once

#include <cstdint>
#include <string_view>

namespace lb {

// How a listing's final reply says the listing is incomplete.
enum class TListingGap : uint8_t {
    None,
    // The server cut it short ("Output truncated to 10000 matches").
    Cut,
    // The server could not read the folder ("failed to open directory",
    // "unable to read"): what it listed, often nothing, is no content.
    Unreadable,
};

// The gap the reply's lines name, each of them read (the server's words may
// stand on a continuation line before the final one).
TListingGap ListingGapOf(std::string_view WholeReply);

// The error text of a refused file or folder command or transfer, by the
// reply's code: the data connection failed (425, 426), the server's storage
// is full (452, 552), the server failed on its side (451), a passing failure
// (another 4xx); any other refusal is access denied or no such file.
const char* RefusalText(std::string_view Line);

// The error text of a data connection that failed.
inline constexpr const char* DataConnectionFailedText = "Data connection failed";

} // namespace lb
