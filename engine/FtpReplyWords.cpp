/*
 * Classifies server replies without keeping state: one function searches a whole reply for phrases
 * that reveal an incomplete listing, the other chooses a fixed message from a line's leading code.
 */
#include "engine/FtpReplyWords.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace lb {

namespace {

bool Says(const std::string& LowerText, std::string_view Phrase)
{
    return LowerText.find(Phrase) != std::string::npos;
}

bool CodeIs(std::string_view Line, std::string_view Code)
{
    // substr clamps to the line's length, so a short or empty line just fails to match.
    return Line.substr(0, 3) == Code;
}

} // namespace

TListingGap ListingGapOf(std::string_view WholeReply)
{
    std::string lower(WholeReply);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Tested before "truncated", so a reply holding both counts as Unreadable.
    if (Says(lower, "failed to open directory") || Says(lower, "unable to read"))
        return TListingGap::Unreadable;
    // A count of entries proves nothing by itself; only the word does.
    if (Says(lower, "truncated"))
        return TListingGap::Cut;
    return TListingGap::None;
}

const char* RefusalText(std::string_view Line)
{
    if (CodeIs(Line, "425") || CodeIs(Line, "426"))
        return DataConnectionFailedText;
    if (CodeIs(Line, "452") || CodeIs(Line, "552"))
        return "The server's disk is full or its storage allowance is used up";
    if (CodeIs(Line, "451"))
        return "The server failed while processing the request";
    // Must follow the exact codes: 450 ends here, while 451 has already returned its own text.
    if (!Line.empty() && Line.front() == '4')
        return "The server could not do it now; a passing failure";
    return "Access denied or file not found";
}

} // namespace lb
