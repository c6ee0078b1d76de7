#include "app/settings/LoadSettings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolders.h"

namespace lb {

namespace {

const QString Load = QStringLiteral("Load");

// A panel larger than any screen is damage, not a choice.
constexpr int MaxPanelSize = 16384;

int ReadInRange(const TIniFile& ini, const QString& key, int low, int high, int def)
{
    const int value = ini.ReadInteger(Load, key, def);
    return value >= low && value <= high ? value : def;
}

} // namespace

bool IsWideScreen(int screenWidth) { return screenWidth > NarrowScreenMaxWidth; }

TLoadSettings ReadLoadSettings(const TIniFile& ini, int screenWidth)
{
    TLoadSettings s;
    s.ShowLocalHideFile = ini.ReadBool(Load, QStringLiteral("ShowLocalHideFile"), false);
    s.LocalViewStyle = ReadInRange(ini, QStringLiteral("LocalViewStyle"), 0, 3, 3);
    s.RemoteViewStyle = ReadInRange(ini, QStringLiteral("RemoteViewStyle"), 0, 3, 3);
    s.ShowSize = ini.ReadBool(Load, QStringLiteral("ShowSize"), true);
    s.ShowType = ini.ReadBool(Load, QStringLiteral("ShowType"), true);
    s.ShowDate = ini.ReadBool(Load, QStringLiteral("ShowDate"), true);
    s.ShowAttrib = ini.ReadBool(Load, QStringLiteral("ShowAttrib"), true);
    s.ShowDescription = ini.ReadBool(Load, QStringLiteral("ShowDescription"), false);
    s.ShowOwner = ini.ReadBool(Load, QStringLiteral("ShowOwner"), false);
    s.Face = ini.ReadInteger(Load, QStringLiteral("FACE"), IsWideScreen(screenWidth) ? 2 : 1);
    s.SimpleLanguage = ini.ReadBool(Load, QStringLiteral("SimpleLanguage"), true);
    s.LocalPath = ini.ReadString(Load, QStringLiteral("LocalPath"), QString());
    return s;
}

QString ScreenText(int width, int height) { return QString::number(width) + QString::number(height); }

TPanelSizes ShowPanelSizes(TIniFile& ini, int screenWidth, int screenHeight)
{
    const QString screen = ScreenText(screenWidth, screenHeight);
    if (!ini.ValueExists(Load, QStringLiteral("Screen")) || ini.ReadString(Load, QStringLiteral("Screen"), QString()) != screen) {
        ini.WriteString(Load, QStringLiteral("Screen"), screen);
        ini.DeleteKey(Load, QStringLiteral("MessagePanelHeight"));
        ini.DeleteKey(Load, QStringLiteral("QueuePanelHeight"));
        ini.DeleteKey(Load, QStringLiteral("LocalPanelWidth"));
    }
    const bool wide = IsWideScreen(screenWidth);
    TPanelSizes sizes;
    sizes.MessagePanelHeight = ReadInRange(ini, QStringLiteral("MessagePanelHeight"), 0, MaxPanelSize, wide ? 118 : 84);
    sizes.QueuePanelHeight = ReadInRange(ini, QStringLiteral("QueuePanelHeight"), 0, MaxPanelSize, wide ? 99 : 75);
    sizes.LocalPanelWidth = ReadInRange(ini, QStringLiteral("LocalPanelWidth"), 0, MaxPanelSize, wide ? 448 : 344);
    return sizes;
}

void WriteClosingState(TIniFile& ini, const TLoadSettings& s, const TPanelSizes& sizes)
{
    if (!s.LocalPath.isEmpty())
        ini.WriteString(Load, QStringLiteral("LocalPath"), s.LocalPath);
    ini.WriteBool(Load, QStringLiteral("ShowLocalHideFile"), s.ShowLocalHideFile);
    ini.WriteInteger(Load, QStringLiteral("LocalViewStyle"), s.LocalViewStyle);
    ini.WriteInteger(Load, QStringLiteral("RemoteViewStyle"), s.RemoteViewStyle);
    ini.WriteBool(Load, QStringLiteral("ShowSize"), s.ShowSize);
    ini.WriteBool(Load, QStringLiteral("ShowType"), s.ShowType);
    ini.WriteBool(Load, QStringLiteral("ShowDate"), s.ShowDate);
    ini.WriteBool(Load, QStringLiteral("ShowAttrib"), s.ShowAttrib);
    ini.WriteBool(Load, QStringLiteral("ShowDescription"), s.ShowDescription);
    ini.WriteBool(Load, QStringLiteral("ShowOwner"), s.ShowOwner);
    ini.WriteInteger(Load, QStringLiteral("MessagePanelHeight"), sizes.MessagePanelHeight);
    ini.WriteInteger(Load, QStringLiteral("QueuePanelHeight"), sizes.QueuePanelHeight);
    ini.WriteInteger(Load, QStringLiteral("LocalPanelWidth"), sizes.LocalPanelWidth);
}

void WriteFace(TIniFile& ini, int face) { ini.WriteInteger(Load, QStringLiteral("Face"), face); }

void WriteSimpleLanguage(TIniFile& ini, bool simple) { ini.WriteBool(Load, QStringLiteral("SimpleLanguage"), simple); }

QString ReadOpenQueuePath(const TIniFile& ini) { return ini.ReadString(Load, QStringLiteral("OpenQueuePath"), ProgramFolder()); }

void WriteOpenQueuePath(TIniFile& ini, const QString& folder) { ini.WriteString(Load, QStringLiteral("OpenQueuePath"), folder); }

} // namespace lb
