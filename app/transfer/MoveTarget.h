// What a move knows of the names in the folder its entries go to. A move
// into another folder lists that folder once, before its first entry goes:
// without a listing every entry would be a name that may be there, and
// every one a question. The user's folder stays what the folder view shows.
#pragma once

#include "app/transfer/RenameTarget.h"

#include <string>

namespace lb {

struct TTransferContext;

// The names of `folder` (as the move sends it): the client's own listing
// when it is the current folder; otherwise a fresh listing of it, with its
// dot names where the server gives them, after which the client is back in
// its folder with that folder's listing. A folder that could not be
// entered or listed tells nothing (every name may be there), as does a
// connection that ended meanwhile.
TRenameTargets LearnMoveTargets(TTransferContext& context, const std::string& folder);

} // namespace lb
