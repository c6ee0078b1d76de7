/*
 * Converts a local name for the server only when its bytes test as the other encoding.
 */
#include "engine/FtpUploadName.h"

#include "engine/Ftp.h"
#include "platform/TextCodec.h"

namespace lb {

std::string UploadName(const std::string& localName, std::optional<TNameEncoding> serverEncoding)
{
    if (!serverEncoding)
        return localName;
    if (*serverEncoding == TNameEncoding::Gb18030)
        return IsUtf8WithLongSequence(localName) ? EncodeGb18030(Utf8Text(localName)) : localName;
    // Reached only when a caller passes Utf8 itself; SettledNameEncoding never returns it.
    return IsGb18030Only(localName) ? DecodeText(localName).toUtf8().toStdString() : localName;
}

std::optional<TNameEncoding> SettledNameEncoding(const TSkiff& client)
{
    if (client.NameEncoding == TNameEncoding::Gb18030)
        return TNameEncoding::Gb18030;
    // Utf8 counts as unsettled, so UploadName leaves the bytes unchanged.
    return std::nullopt;
}

} // namespace lb
