#include "app/session/PastedAddress.h"

#include "engine/FtpMisc.h"

#include <charconv>
#include <optional>
#include <string>

namespace lb {

namespace {

bool HoldsLineBreakOrNul(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// The bytes of a part: well-formed escapes only, within its limit once
// decoded, and nothing that could end a command early.
bool TakeBytes(const std::string& encoded, std::size_t limit, std::string& part)
{
    const std::optional<std::string> decoded = UrlDecodeStrict(encoded);
    if (!decoded || decoded->size() > limit || HoldsLineBreakOrNul(*decoded))
        return false;
    part = *decoded;
    return true;
}

bool TakePart(const std::string& encoded, std::size_t limit, QString& part)
{
    std::string bytes;
    if (!TakeBytes(encoded, limit, bytes))
        return false;
    part = QString::fromStdString(bytes);
    return true;
}

// Splits `text` at the first `delimiter`: the text before it, and `text`
// keeps what follows it. Nothing when the delimiter is missing.
bool SplitOff(std::string& text, char delimiter, std::string& before)
{
    const std::size_t at = text.find(delimiter);
    if (at == std::string::npos)
        return false;
    before = text.substr(0, at);
    text.erase(0, at + 1);
    return true;
}

bool IsInteger(const std::string& text)
{
    const std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

TPasteResult ParsePort(const std::string& text, int& port)
{
    if (!IsInteger(text))
        return TPasteResult::prNoPort;
    unsigned value = 0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (text[0] == '-' || error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
        return TPasteResult::prAddressError;
    port = static_cast<int>(value);
    return TPasteResult::prAccepted;
}

} // namespace

TPasteResult ParseFtpURL(const QString& address, TPastedAddress& result)
{
    std::string rest = address.toStdString();
    if (LowerCaseAscii(rest.substr(0, 6)) != "ftp://")
        return TPasteResult::prAddressError;
    rest.erase(0, 6);
    // The first "@" ends a user part, and only before the path: an "@"
    // after a "/", or a second one before the path, would let the host be
    // read from what is meant as a path or a password (an "@" or "/" in a
    // login is written escaped).
    std::string userPart;
    if (rest.find('@') != std::string::npos) {
        if (rest.find('/') < rest.find('@'))
            return TPasteResult::prAddressError;
        SplitOff(rest, '@', userPart);
        if (rest.find('@') < rest.find('/'))
            return TPasteResult::prAddressError;
    }
    std::string path;
    if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
        path = rest.substr(slash);
        rest.erase(slash);
    }
    TPastedAddress parsed;
    if (!TakeBytes(path, MaxPastedPart, parsed.RemotePath))
        return TPasteResult::prAddressError;
    if (userPart.empty()) {
        parsed.UserName = "anonymous";
        parsed.Password = "visit@";
    } else {
        std::string user;
        if (!SplitOff(userPart, ':', user) || !TakeBytes(user, std::string::npos, parsed.UserName)
            || !TakeBytes(userPart, MaxPastedPart, parsed.Password))
            return TPasteResult::prAddressError;
        parsed.AnonymousUrl = false;
    }
    std::string host = rest;
    if (SplitOff(rest, ':', host)) {
        if (rest.size() > MaxPastedPart)
            return TPasteResult::prAddressError;
        if (const TPasteResult port = ParsePort(rest, parsed.Port); port != TPasteResult::prAccepted)
            return port;
    }
    if (!TakePart(host, std::string::npos, parsed.ServerName) || parsed.ServerName.isEmpty())
        return TPasteResult::prAddressError;
    result = parsed;
    return TPasteResult::prAccepted;
}

} // namespace lb
