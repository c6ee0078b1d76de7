#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace lb::test {
namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedVar {
public:
    ScopedVar(const char* name, const std::optional<QString>& value)
        : Name_(name)
        , Old_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        Set(value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt);
    }
    ~ScopedVar() { Set(Old_); }

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(Name_, *value);
        else
            qunsetenv(Name_);
    }
    const char* Name_;
    std::optional<QByteArray> Old_;
};

QFile::Permissions OwnerOnly() { return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner; }

QFile::Permissions ModeOf(const QString& path)
{
    // Only the owner/group/other bits: Qt adds the "user" copies of them.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

TEST(ProgramFolders, HomeVariableReplacesBothBases)
{
    QTemporaryDir temp;
    ScopedVar home("LANTERNBAY_HOME", temp.path() + "/home//");
    EXPECT_EQ(ProgramFolder(), temp.path() + "/home");
    EXPECT_EQ(CacheBase(), temp.path() + "/home");
    EXPECT_EQ(ModeOf(temp.path() + "/home"), OwnerOnly());
}

TEST(ProgramFolders, XdgFoldersWithoutTheHomeVariable)
{
    QTemporaryDir temp;
    ScopedVar home("LANTERNBAY_HOME", std::nullopt);
    ScopedVar config("XDG_CONFIG_HOME", temp.path() + "/config");
    ScopedVar cache("XDG_CACHE_HOME", temp.path() + "/cache");
    EXPECT_EQ(ProgramFolder(), temp.path() + "/config/lanternbay");
    EXPECT_EQ(ModeOf(temp.path() + "/config/lanternbay"), OwnerOnly());
    EXPECT_EQ(CacheBase(), temp.path() + "/cache/lanternbay");
    // The cache base is a name only: its folder is made by the cache.
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/cache/lanternbay"));
}

} // namespace
} // namespace lb::test
