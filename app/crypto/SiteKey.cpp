#include "app/crypto/SiteKey.h"

#include "platform/OwnFiles.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

namespace lb {

namespace {

constexpr qint64 kMaxKeyFileBytes = 64;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

QByteArray NewSiteKey()
{
    QRandomGenerator* random = QRandomGenerator::system();
    QByteArray key;
    for (int group = 0; group < 3; ++group) {
        if (group > 0)
            key += '-';
        for (int i = 0; i < 4; ++i)
            key += kAlphabet[random->bounded(int(sizeof(kAlphabet) - 1))];
    }
    return key;
}

TSiteKeyResult ReadSiteKey(const QString& fileName)
{
    // A link, a FIFO or a file too large for a key is no key.
    const TOwnFileRead file = ReadOwnFile(fileName, kMaxKeyFileBytes);
    if (file.Status == TOwnFileStatus::Missing || file.Status == TOwnFileStatus::Unreadable)
        return {TSiteKeyStatus::skFailed, {}, fileName};
    QByteArray text = file.Bytes;
    if (text.endsWith('\n'))
        text.chop(1);
    if (!IsSiteKey(text))
        return {TSiteKeyStatus::skMalformed, {}, fileName};
    return {TSiteKeyStatus::skOk, text, fileName};
}

// Written whole beside its name and put there only when nothing holds the
// name: a file that appeared meanwhile is read, never replaced, and a key
// cut short by a full disk never takes the name.
TSiteKeyResult CreateSiteKey(const QString& fileName)
{
    const QByteArray key = NewSiteKey();
    TWholeFileOptions options;
    options.Private = true;
    options.NoReplace = true;
    const int error = WriteWholeFile(fileName, key + '\n', options);
    if (error == EEXIST && OwnFileExists(fileName))
        return ReadSiteKey(fileName);
    if (error != 0)
        return {TSiteKeyStatus::skFailed, {}, fileName, error};
    return {TSiteKeyStatus::skCreated, key, fileName};
}

} // namespace

QString SiteKeyFileName(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(kSiteKeyFileName));
}

bool IsSiteKey(const QByteArray& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{4}-[A-Za-z0-9]{4}-[A-Za-z0-9]{4}$"));
    return text.size() == 14 && pattern.match(QString::fromLatin1(text)).hasMatch();
}

TSiteKeyResult ObtainSiteKey(const QString& folder, bool credentialsStored)
{
    const QString fileName = SiteKeyFileName(folder);
    if (QFileInfo::exists(fileName))
        return ReadSiteKey(fileName);
    if (credentialsStored)
        return {TSiteKeyStatus::skMissing, {}, fileName};
    return CreateSiteKey(fileName);
}

} // namespace lb
