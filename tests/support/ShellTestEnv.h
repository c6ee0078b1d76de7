// A private desktop for tests of the local views: HOME, the XDG folders and
// LANTERNBAY_HOME point into one temporary folder for the fixture's life, so
// the trash, the desktop folder and the home folder are the test's own.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <map>

namespace lb::test {

class TShellTestEnv {
public:
    TShellTestEnv()
    {
        const QString root = Dir.path();
        Set("HOME", root + "/home");
        Set("XDG_DATA_HOME", root + "/home/.local/share");
        Set("XDG_CONFIG_HOME", root + "/home/.config");
        Set("XDG_CACHE_HOME", root + "/home/.cache");
        Set("LANTERNBAY_HOME", root + "/lanternbay");
        QDir().mkpath(root + "/home/.local/share");
        QDir().mkpath(root + "/home/.config");
        QDir().mkpath(root + "/home/Desktop");
        QDir().mkpath(root + "/work");
    }
    ~TShellTestEnv()
    {
        for (const auto& [name, value] : Saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    TShellTestEnv(const TShellTestEnv&) = delete;
    TShellTestEnv& operator=(const TShellTestEnv&) = delete;

    QString Home() const { return Dir.path() + "/home"; }
    QString Desktop() const { return Dir.path() + "/home/Desktop"; }
    QString Trash() const { return Dir.path() + "/home/.local/share/Trash/files"; }
    // A scratch folder for the test's files.
    QString Work() const { return Dir.path() + "/work"; }

    // Creates a file (and its folders) with `content`; returns its path.
    static QString MakeFile(const QString& path, const QByteArray& content = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void Set(const char* name, const QString& value)
    {
        Saved.emplace(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        qputenv(name, value.toUtf8());
    }

    QTemporaryDir Dir;
    std::map<QByteArray, QByteArray> Saved;
};

} // namespace lb::test
