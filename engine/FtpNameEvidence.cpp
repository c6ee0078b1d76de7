#include "engine/FtpNameEvidence.h"

#include "engine/FtpCommonHanzi.h"
#include "platform/TextCodec.h"

#include <cstddef>

namespace lb {

namespace {

bool IsGbkPairByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// One character written as a GB18030 byte pair whose bytes are both 0x81 or
// above. A Latin-1 letter followed by an ASCII one is a pair too ("Müller":
// FC 6C), but with an ASCII second byte.
struct TGbkPair {
    unsigned char Lead = 0;
    unsigned char Trail = 0;

    bool OfLatin1Letters() const { return IsLatin1Letter(Lead) && IsLatin1Letter(Trail); }
    bool CommonHanzi() const { return Latin1LettersReadAsCommonHanzi(Lead, Trail); }
};

// Two pairs in a row read as Chinese. Four Latin-1 letters in a row make two
// pairs as well ("ÆØÅæ": 曝沛, "ääää"): a run made only of such letters
// counts when both its characters are common ones (中文 is "ÖÐÎÄ", 音乐
// "ÒôÀÖ"), which few runs of letters make.
bool ReadAsChinese(TGbkPair first, TGbkPair second, bool latin1RunsCount)
{
    if (latin1RunsCount || !first.OfLatin1Letters() || !second.OfLatin1Letters())
        return true;
    return first.CommonHanzi() && second.CommonHanzi();
}

bool HasTwoGbkPairsInARow(std::string_view bytes, bool latin1RunsCount)
{
    // A plain flag beside the pair: g++ 12 at -O3 takes an optional pair's
    // bytes for unset ones.
    TGbkPair previous;
    bool hasPrevious = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            hasPrevious = false;
            ++i;
            continue;
        }
        const unsigned char trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const bool fourBytes = trail >= 0x30 && trail <= 0x39;
        const bool isPair = !fourBytes && IsGbkPairByte(lead) && IsGbkPairByte(trail);
        const TGbkPair pair{lead, trail};
        if (hasPrevious && isPair && ReadAsChinese(previous, pair, latin1RunsCount))
            return true;
        previous = pair;
        hasPrevious = isPair;
        i += fourBytes ? 4 : 2;
    }
    return false;
}

} // namespace

void TNameEvidence::Gather(std::string_view name, bool latin1RunsCount)
{
    if (Utf8)
        return;
    if (IsUtf8WithLongSequence(name))
        Utf8 = true;
    else if (!Gbk && HasTwoGbkPairsInARow(name, latin1RunsCount) && IsGb18030Only(name))
        Gbk = true;
}

std::optional<TNameEncoding> TNameEvidence::Told() const
{
    if (Utf8)
        return TNameEncoding::Utf8;
    if (Gbk)
        return TNameEncoding::Gb18030;
    return std::nullopt;
}

std::optional<TNameEncoding> NameTells(std::string_view name, bool latin1RunsCount)
{
    TNameEvidence evidence;
    evidence.Gather(name, latin1RunsCount);
    return evidence.Told();
}

} // namespace lb
