// What names tell about the encoding a server spells them in: Chinese
// written in UTF-8 tells UTF-8; a name only a GBK server writes tells
// GB18030. Used on the names of a listing and on the parts of a path.
#pragma once

#include "engine/FtpTypes.h"

#include <optional>
#include <string_view>

namespace lb {

struct TNameEvidence {
    bool Gbk = false;  // a name only a GBK server writes
    bool Utf8 = false; // Chinese written in UTF-8

    // Looks at one name. A GBK name is one that is not UTF-8, reads as
    // GB18030 and holds two Chinese characters in a row whose bytes are all
    // 0x81 or above. Four Latin-1 letters in a row ("ÆØÅæ") make two such
    // characters too: they count only when both are common ones (中文 is
    // "ÖÐÎÄ"), unless `latin1RunsCount`.
    void Gather(std::string_view name, bool latin1RunsCount = false);
    // UTF-8 when Chinese in UTF-8 was seen, GB18030 when only GBK names
    // were; nothing when the names tell neither.
    std::optional<TNameEncoding> Told() const;
};

// What one name tells on its own (TNameEvidence).
std::optional<TNameEncoding> NameTells(std::string_view name, bool latin1RunsCount = false);

} // namespace lb
