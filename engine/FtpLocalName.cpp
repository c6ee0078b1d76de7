#include "FtpLocalName.h"

namespace lb {

bool IsSafeRemoteName(const std::string& Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos
        && Name.find('\0') == std::string::npos;
}

std::optional<std::string> JoinLocalName(const std::string& Folder, const std::string& Name)
{
    if (Folder.empty() || !IsSafeRemoteName(Name))
        return std::nullopt;
    return Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

} // namespace lb
