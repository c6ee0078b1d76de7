#include "FtpLocalName.h"

#include "engine/FtpNameCodec.h"

namespace lb {

bool IsSafeRemoteName(const std::string& Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos
        && Name.find('\0') == std::string::npos;
}

std::string LocalNameOf(const std::string& Name, TNameEncoding encoding)
{
    return ShownName(encoding, Name).toStdString();
}

bool LocalNameTooLong(const std::string& Name, TNameEncoding encoding)
{
    return LocalNameOf(Name, encoding).size() > MaxLocalNameBytes;
}

std::optional<std::string> JoinLocalName(const std::string& Folder, const std::string& Name,
                                         TNameEncoding encoding)
{
    if (Folder.empty() || !IsSafeRemoteName(Name))
        return std::nullopt;
    // Decoding keeps a safe name safe ("/" and NUL are never part of a
    // multi-byte character); checked again all the same.
    const std::string local = LocalNameOf(Name, encoding);
    if (!IsSafeRemoteName(local) || local.size() > MaxLocalNameBytes)
        return std::nullopt;
    return Folder.back() == '/' ? Folder + local : Folder + "/" + local;
}

} // namespace lb
