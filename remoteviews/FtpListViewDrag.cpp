/*
 * Writes remote entries into a private binary payload and reads them back. Both directions share
 * one field order: version, folder, entry count, then a folder flag and a name per entry. Changing
 * that order means changing both functions and PayloadVersion together.
 */
#include "remoteviews/FtpListViewDrag.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace lb {

namespace {

constexpr quint32 PayloadVersion = 1;

QByteArray Bytes(const std::string& Text)
{
    return QByteArray(Text.data(), static_cast<qsizetype>(Text.size()));
}

std::string Text(const QByteArray& Bytes)
{
    return std::string(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
}

} // namespace

QMimeData* EncodeRemoteDrag(const TRemoteDragData& Data)
{
    QByteArray Payload;
    QDataStream Out(&Payload, QIODevice::WriteOnly);
    Out << PayloadVersion << Bytes(Data.Folder) << static_cast<quint32>(Data.Entries.size());
    for (const TRemoteDragEntry& Entry : Data.Entries)
        Out << Entry.IsFolder << Bytes(Entry.Name);
    auto* Mime = new QMimeData;
    Mime->setData(QString::fromLatin1(RemoteDragMimeType), Payload);
    return Mime;
}

bool DecodeRemoteDrag(const QMimeData* Mime, TRemoteDragData& Out)
{
    // Out is cleared before the checks and filled only from the finished local Data, so a failure
    // halfway through the entries leaves no partial list.
    Out = {};
    if (!Mime || !Mime->hasFormat(QString::fromLatin1(RemoteDragMimeType)))
        return false;
    QDataStream In(Mime->data(QString::fromLatin1(RemoteDragMimeType)));
    quint32 Version = 0;
    QByteArray Folder;
    quint32 Count = 0;
    In >> Version >> Folder >> Count;
    if (In.status() != QDataStream::Ok || Version != PayloadVersion)
        return false;
    TRemoteDragData Data;
    Data.Folder = Text(Folder);
    // Entries are read one by one, so a damaged count cannot reserve memory.
    for (quint32 I = 0; I < Count; ++I) {
        TRemoteDragEntry Entry;
        QByteArray Name;
        In >> Entry.IsFolder >> Name;
        // A count of 5 with only two entries present fails at the third read and rejects the whole
        // payload.
        if (In.status() != QDataStream::Ok)
            return false;
        Entry.Name = Text(Name);
        Data.Entries.push_back(std::move(Entry));
    }
    Out = std::move(Data);
    return true;
}

} // namespace lb
