/*
 * Decides whether a rename or move must ask before its target name is used. TRenameTargets holds
 * the names known in the target folder; Check weighs them together with the SIZE result, and Took
 * adds each name that was used. Took has to follow a successful rename, or a later entry of the
 * same command won't be checked against it.
 */
#include "app/transfer/RenameTarget.h"

#include "app/queue/IFunction.h"
#include "engine/Ftp.h"

#include <utility>

namespace lb {

namespace {

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool SameFolderPath(const std::string& one, const std::string& other)
{
    return IncludeTrailingSlash(one) == IncludeTrailingSlash(other);
}

std::string RenameTargetFolder(const std::string& target)
{
    // "/pub/a" gives "/pub", while "/a" gives "/" because cutting at the slash would leave
    // nothing.
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : target.substr(0, slash);
}

// SameFolder must stay declared before Names, whose initializer reads it.
TRenameTargets::TRenameTargets(const TSkiff& client, const std::string& folder)
    : TargetFolder(folder), SameFolder(folder.empty() || SameFolderPath(folder, client.CurrentDirectory)),
      Names(SameFolder ? TListedNames(client) : TListedNames::Unknown())
{
}

TRenameCheck TRenameTargets::Check(const std::string& source, const std::string& target, TTargetSize size) const
{
    const std::string name = BaseName(target);
    // An entry renamed within its folder is no other file of that name.
    const std::string self = SameFolder ? BaseName(source) : std::string();
    if (Names.Holds(name))
        return {TRenameQuestion::Exists, {}};
    // With `self` left out, renaming readme.txt to README.txt finds no clash, unless a third
    // spelling such as Readme.txt is listed too.
    if (const std::optional<std::string> other = Names.OtherCase(name, self))
        return {TRenameQuestion::OtherCase, *other};
    // Only its letter case changes: a server that ignores case sizes the
    // entry itself.
    if (!self.empty() && Names.OtherCase(name))
        return {};
    // Only a successful SIZE counts as proof. Any other result falls through to what the listing
    // can show.
    if (size == TTargetSize::Sized)
        return {TRenameQuestion::Exists, {}};
    if (Names.SurelyNew(name))
        return {};
    return {TRenameQuestion::MayBeThere, {}};
}

// SameFolder is false here, so Check leaves `self` empty and treats each known name as belonging
// to another entry.
TRenameTargets::TRenameTargets(const std::string& folder, TListedNames names)
    : TargetFolder(folder), SameFolder(false), Names(std::move(names))
{
}

void TRenameTargets::Took(const std::string& target) { Names.Add(BaseName(target)); }

} // namespace lb
