#include "app/sites/SiteFile.h"

#include "engine/FtpMisc.h"
#include "platform/ComponentStream.h"
#include "platform/DamagedFile.h"
#include "platform/OwnFiles.h"
#include "platform/StoredText.h"
#include "platform/WholeFile.h"

#include <QFile>

#include <cerrno>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace lb {

namespace {

constexpr char TreeClassName[] = "TbsSkinStroteTreeView";
constexpr char ResourceName[] = "TBSSKINSTROTETREEVIEW";
constexpr char TreeObjectName[] = "SiteTreeView";
constexpr char RecordClassName[] = "TSiteInfo";
constexpr char RecordPrefix[] = "SiteID";
constexpr char NodeListProperty[] = "Items.Data";
// A node record without text: its size field and seven 4-byte fields, the
// text's length byte.
constexpr int NodeRecordFixedSize = 4 + 24 + 1;
constexpr int MaxNodeDepth = 64;
constexpr int MaxNodeText = 255;
// Far larger than a store of thousands of sites.
constexpr qint64 MaxSiteFileBytes = 64 * 1024 * 1024;

QByteArray NodeText(const QString& text) { return QByteArray::fromStdString(CutText(text.toStdString(), MaxNodeText)); }

// --- Writing -------------------------------------------------------------

void WriteNodes(TComponentWriter& writer, const TSiteStore::TNodeList& nodes)
{
    for (const auto& node : nodes) {
        const QByteArray text = NodeText(node->Text);
        writer.WriteInt32(static_cast<int32_t>(NodeRecordFixedSize - 4 + text.size()));
        writer.WriteInt32(node->ImageIndex);
        writer.WriteInt32(node->SelectedIndex);
        writer.WriteInt32(node->StateIndex);
        writer.WriteInt32(node->OverlayIndex);
        writer.WriteInt32(0); // the record's memory address means nothing on disk
        writer.WriteInt32(static_cast<int32_t>(node->Children.size()));
        writer.WriteName(text);
        WriteNodes(writer, node->Children);
    }
}

QByteArray NodeList(const TSiteStore& store)
{
    TComponentWriter writer;
    writer.WriteInt32(static_cast<int32_t>(store.Items.size()));
    WriteNodes(writer, store.Items);
    return writer.Bytes();
}

// A record's properties in the order they are written; AnonymityLogon is
// the one flag among the texts.
struct TRecordProperty {
    const char* Name;
    QString TSiteInfo::*Text; // null for the flag
};
constexpr TRecordProperty RecordProperties[] = {
    {"ServerName", &TSiteInfo::ServerName},
    {"UserName", &TSiteInfo::UserName},
    {"Password", &TSiteInfo::Password},
    {"Port", &TSiteInfo::Port},
    {"AnonymityLogon", nullptr},
    {"RemotePath", &TSiteInfo::RemotePath},
    {"LocalPath", &TSiteInfo::LocalPath},
    {"Memo", &TSiteInfo::Memo},
};

void WriteRecord(TComponentWriter& writer, const TSiteInfo& info, int index)
{
    writer.WriteName(RecordClassName);
    writer.WriteName(RecordPrefix + QByteArray::number(index));
    for (const TRecordProperty& property : RecordProperties) {
        if (!property.Text) {
            writer.WriteName(property.Name);
            writer.WriteBool(info.AnonymityLogon);
        } else if (const QString& value = info.*property.Text; !value.isEmpty()) {
            // An empty text is left out.
            writer.WriteName(property.Name);
            writer.WriteText(value.toUtf8());
        }
    }
    writer.WriteEnd(); // properties
    writer.WriteEnd(); // children
}

// --- Reading -------------------------------------------------------------

// The file's texts, read once all of them are there: how one is read
// depends on the others (see StoredText.h); the next save stores UTF-8.
class TFileTexts {
public:
    void Add(QString& target, QByteArray bytes)
    {
        Targets.push_back(&target);
        Bytes.append(std::move(bytes));
    }

    // False when a text is neither UTF-8 nor GBK: any reading of it would be
    // a guess that the next save keeps for good.
    bool Decode() const
    {
        const QList<QByteArrayView> views(Bytes.begin(), Bytes.end());
        const bool writtenInGbk = WrittenInGbk(views);
        for (qsizetype i = 0; i < Bytes.size(); ++i) {
            std::optional<QString> text = DecodeStoredText(Bytes[i], writtenInGbk);
            if (!text)
                return false;
            *Targets[std::size_t(i)] = *std::move(text);
        }
        return true;
    }

private:
    std::vector<QString*> Targets;
    QList<QByteArray> Bytes;
};

// Reads a node list into `nodes`; every count is checked against the bytes
// that could still hold that many node records.
class TNodeListReader {
public:
    TNodeListReader(QByteArrayView data, TFileTexts& texts) : Reader(data), Texts(texts) {}

    bool Read(TSiteStore::TNodeList& nodes)
    {
        ReadNodes(nullptr, nodes, Reader.ReadInt32(), 1);
        return Reader.Ok() && Reader.AtEnd();
    }

private:
    bool CountFits(int32_t count) { return count >= 0 && count <= Reader.BytesLeft() / NodeRecordFixedSize; }

    void ReadNodes(TSiteNode* parent, TSiteStore::TNodeList& nodes, int32_t count, int depth)
    {
        if (!CountFits(count) || (count > 0 && depth > MaxNodeDepth)) {
            Reader.Fail();
            return;
        }
        nodes.reserve(count);
        for (int32_t i = 0; i < count && Reader.Ok(); ++i) {
            auto node = std::make_unique<TSiteNode>();
            node->Parent = parent;
            const int32_t size = Reader.ReadInt32();
            node->ImageIndex = Reader.ReadInt32();
            node->SelectedIndex = Reader.ReadInt32();
            node->StateIndex = Reader.ReadInt32();
            node->OverlayIndex = Reader.ReadInt32();
            Reader.ReadInt32(); // data: bound by record name instead
            const int32_t childCount = Reader.ReadInt32();
            const QByteArray text = Reader.ReadName();
            if (size != NodeRecordFixedSize - 4 + text.size())
                Reader.Fail();
            Texts.Add(node->Text, text);
            ReadNodes(node.get(), node->Children, childCount, depth + 1);
            nodes.push_back(std::move(node));
        }
    }

    TComponentReader Reader;
    TFileTexts& Texts;
};

// The property's place in RecordProperties, or -1.
int PropertyIndex(const QByteArray& name)
{
    for (int index = 0; index < int(std::size(RecordProperties)); ++index) {
        if (name == RecordProperties[index].Name)
            return index;
    }
    return -1;
}

// "SiteID" + a decimal index without leading zeros; -1 for anything else.
int RecordIndex(const QByteArray& name)
{
    if (!name.startsWith(RecordPrefix))
        return -1;
    const QByteArray digits = name.mid(int(sizeof(RecordPrefix)) - 1);
    if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
    }
    return digits.toInt();
}

void ReadRecordProperties(TComponentReader& reader, TSiteInfo& info, TFileTexts& texts)
{
    unsigned seen = 0;
    while (reader.Ok() && reader.PeekByte() != 0) {
        const int index = PropertyIndex(reader.ReadName());
        if (index < 0 || (seen & (1u << index)) != 0) {
            reader.Fail();
            return;
        }
        seen |= 1u << index;
        if (QString TSiteInfo::*text = RecordProperties[index].Text)
            texts.Add(info.*text, reader.ReadText());
        else
            info.AnonymityLogon = reader.ReadBool();
    }
    reader.ReadByte();
}

// The records, each bound to the node whose absolute index its name holds.
void ReadRecords(TComponentReader& reader, const TSiteStore& store, TFileTexts& texts)
{
    std::vector<TSiteNode*> nodes;
    store.ForEach([&nodes](TSiteNode& node) { nodes.push_back(&node); });
    std::vector<bool> bound(nodes.size(), false);
    while (reader.Ok() && reader.PeekByte() != 0) {
        if (reader.ReadName() != RecordClassName)
            return reader.Fail();
        const int index = RecordIndex(reader.ReadName());
        if (index < 0 || index >= int(nodes.size()) || bound[index])
            return reader.Fail();
        bound[index] = true;
        ReadRecordProperties(reader, nodes[index]->Info, texts);
        if (reader.ReadByte() != 0) // a record has no children of its own
            return reader.Fail();
    }
    reader.ReadByte();
}

void ReadRootProperties(TComponentReader& reader, TSiteStore& store, TFileTexts& texts)
{
    bool haveNodes = false;
    while (reader.Ok() && reader.PeekByte() != 0) {
        if (reader.ReadName() != NodeListProperty) {
            // The control's look, as an older program stored it: not ours.
            reader.SkipValue();
            continue;
        }
        if (haveNodes || !TNodeListReader(reader.ReadBinary(), texts).Read(store.Items))
            return reader.Fail();
        haveNodes = true;
    }
    reader.ReadByte();
}

} // namespace

QByteArray WriteSiteFile(const TSiteStore& store)
{
    TComponentWriter writer;
    writer.WriteSignature();
    writer.WriteName(TreeClassName);
    writer.WriteName(TreeObjectName);
    writer.WriteName(NodeListProperty);
    writer.WriteBinary(NodeList(store));
    writer.WriteEnd();
    int index = 0;
    store.ForEach([&](TSiteNode& node) { WriteRecord(writer, node.Info, index++); });
    writer.WriteEnd();
    return TComponentWriter::WrapResource(ResourceName, writer.Bytes());
}

bool ReadSiteFile(QByteArrayView file, TSiteStore& store)
{
    QByteArrayView stream;
    if (!TComponentReader::UnwrapResource(file, stream))
        return false;
    TComponentReader reader(stream);
    reader.ReadSignature();
    if (reader.ReadName() != TreeClassName)
        return false;
    reader.ReadName(); // the object's name
    TSiteStore loaded;
    TFileTexts texts;
    ReadRootProperties(reader, loaded, texts);
    ReadRecords(reader, loaded, texts);
    if (!reader.Ok() || !reader.AtEnd() || !texts.Decode())
        return false;
    store.Items = std::move(loaded.Items);
    return true;
}

TSiteLoad TSiteFile::LoadSites(TSiteStore& store)
{
    FoundDamaged = false;
    ReadFailure.clear();
    // A link, a FIFO or a file larger than any store is damaged: set aside
    // at the next save, never read through.
    const TOwnFileRead file = ReadOwnFile(FileName, MaxSiteFileBytes);
    if (file.Status == TOwnFileStatus::Missing)
        return TSiteLoad::slMissing;
    if (file.Status == TOwnFileStatus::Unreadable) {
        ReadFailure = file.Error;
        return TSiteLoad::slUnreadable;
    }
    if (file.Status != TOwnFileStatus::Read || !ReadSiteFile(file.Bytes, store)) {
        FoundDamaged = true;
        return TSiteLoad::slDamaged;
    }
    if (store.Empty())
        store.MakeTopNode();
    return TSiteLoad::slLoaded;
}

QString TSiteFile::DamagedFileName() const { return FreeDamagedName(FileName); }

bool TSiteFile::SaveSites(TSiteStore& store)
{
    SaveError.clear();
    SaveErrno = 0;
    // What the user sees is not what the file holds: a write would lose it.
    if (Unreadable()) {
        SaveError = ReadFailure;
        return false;
    }
    store.Sort();
    if (store.Empty())
        return false;
    if (FoundDamaged && OwnFileExists(FileName) && MoveDamagedAside(FileName).isEmpty()) {
        SaveErrno = errno;
        SaveError = qt_error_string(SaveErrno);
        return false;
    }
    FoundDamaged = false;
    return WriteFile(store);
}

bool TSiteFile::WriteFile(const TSiteStore& store)
{
    // The file holds credentials: private before it takes the old one's place.
    TWholeFileOptions options;
    options.Private = true;
    SaveErrno = WriteWholeFile(FileName, WriteSiteFile(store), options);
    if (SaveErrno != 0)
        SaveError = qt_error_string(SaveErrno);
    return SaveErrno == 0;
}

} // namespace lb
