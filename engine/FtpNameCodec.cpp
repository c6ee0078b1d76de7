#include "engine/FtpNameCodec.h"

#include "engine/FtpUploadName.h"

#include "engine/Ftp.h"
#include "platform/TextCodec.h"

namespace lb {

QString ShownName(TNameEncoding encoding, std::string_view bytes)
{
    return encoding == TNameEncoding::Gb18030 ? DecodeGb18030First(bytes) : DecodeText(bytes);
}

QString ShownName(const TSkiff& client, std::string_view bytes) { return ShownName(client.NameEncoding, bytes); }

bool ListingSpeaksGb18030(const TSkiffFileInfoList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (IsGb18030Only(list.Field(i, TSkiffFileInfoList::colName)))
            return true;
    return false;
}

void SettleNameEncoding(TSkiff& client)
{
    if (client.NameEncoding == TNameEncoding::Gb18030)
        return;
    if ((client.Files && ListingSpeaksGb18030(*client.Files))
        || (client.Directories && ListingSpeaksGb18030(*client.Directories)))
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
