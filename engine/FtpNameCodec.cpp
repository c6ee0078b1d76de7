#include "engine/FtpNameCodec.h"

#include "engine/FtpUploadName.h"

#include "engine/Ftp.h"
#include "engine/FtpCommonHanzi.h"
#include "platform/TextCodec.h"

#include <optional>

namespace lb {

QString ShownName(TNameEncoding encoding, std::string_view bytes)
{
    return encoding == TNameEncoding::Gb18030 ? DecodeGb18030First(bytes) : DecodeText(bytes);
}

QString ShownName(const TSkiff& client, std::string_view bytes) { return ShownName(client.NameEncoding, bytes); }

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
bool ReadAsChinese(TGbkPair first, TGbkPair second)
{
    if (!first.OfLatin1Letters() || !second.OfLatin1Letters())
        return true;
    return first.CommonHanzi() && second.CommonHanzi();
}

bool HasTwoGbkPairsInARow(std::string_view bytes)
{
    std::optional<TGbkPair> previous;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            previous.reset();
            ++i;
            continue;
        }
        const unsigned char trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const bool fourBytes = trail >= 0x30 && trail <= 0x39;
        std::optional<TGbkPair> pair;
        if (!fourBytes && IsGbkPairByte(lead) && IsGbkPairByte(trail))
            pair = TGbkPair{lead, trail};
        if (previous && pair && ReadAsChinese(*previous, *pair))
            return true;
        previous = pair;
        i += fourBytes ? 4 : 2;
    }
    return false;
}

// What the names of a listing tell about the server's spelling.
struct TListingEvidence {
    bool Gbk = false;  // a name only a GBK server writes
    bool Utf8 = false; // Chinese written in UTF-8

    void Gather(const TSkiffFileInfoList& list)
    {
        for (int i = 0; i < list.Count() && !Utf8; ++i) {
            const std::string& name = list.Field(i, TSkiffFileInfoList::colName);
            if (IsUtf8WithLongSequence(name))
                Utf8 = true;
            else if (!Gbk && HasTwoGbkPairsInARow(name) && IsGb18030Only(name))
                Gbk = true;
        }
    }
    bool SpeaksGb18030() const { return Gbk && !Utf8; }
};

} // namespace

bool ListingSpeaksGb18030(const TSkiffFileInfoList& list)
{
    TListingEvidence evidence;
    evidence.Gather(list);
    return evidence.SpeaksGb18030();
}

void SettleNameEncoding(TSkiff& client)
{
    if (client.NameEncoding == TNameEncoding::Gb18030)
        return;
    TListingEvidence evidence;
    for (const TSkiffFileInfoList* list : {client.Files.get(), client.Directories.get()})
        if (list)
            evidence.Gather(*list);
    if (evidence.SpeaksGb18030())
        client.NameEncoding = TNameEncoding::Gb18030;
}

std::string ServerName(TNameEncoding encoding, const QString& text)
{
    if (encoding == TNameEncoding::Gb18030)
        return EncodeGb18030(text);
    return text.toStdString();
}

std::string ServerName(const TSkiff& client, const QString& text) { return ServerName(client.NameEncoding, text); }

std::string ServerNameOfLocal(const TSkiff& client, const std::string& localBytes)
{
    return UploadName(localBytes, SettledNameEncoding(client));
}

} // namespace lb
