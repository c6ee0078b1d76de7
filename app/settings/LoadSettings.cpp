/*
 * Reads and writes the main window's state in section [Load]. View styles and panel sizes outside
 * their range give way to defaults. ShowPanelSizes comes before the closing write: it records the
 * current screen in the file and drops sizes kept for another one, so the sizes that
 * WriteClosingState stores later belong to the recorded screen. The skin, the language and the
 * queue folder have writers of their own and are not part of the closing write.
 */
#include "app/settings/LoadSettings.h"

#include "platform/IniFile.h"
#include "platform/LocalPath.h"
#include "platform/ProgramFolders.h"
#include "platform/TextCodec.h"

namespace lb {

namespace {

const QString Load = QStringLiteral("Load");

// A panel larger than any screen is damage, not a choice.
constexpr int MaxPanelSize = 16384;

// The Boolean keys of the window's switches, read and written alike.
struct TBoolKey {
    const char* Key;
    // A pointer to member, so that one loop can reach any switch through s.*key.Field.
    bool TLoadSettings::*Field;
    bool Default;
};
// A row added here is both loaded and saved. The defaults repeat the initial values in
// TLoadSettings, so change the two together.
constexpr TBoolKey BoolKeys[] = {
    {"ShowLocalHideFile", &TLoadSettings::ShowLocalHideFile, false},
    {"ShowSize", &TLoadSettings::ShowSize, true},
    {"ShowType", &TLoadSettings::ShowType, true},
    {"ShowDate", &TLoadSettings::ShowDate, true},
    {"ShowAttrib", &TLoadSettings::ShowAttrib, true},
    {"ShowDescription", &TLoadSettings::ShowDescription, false},
    {"ShowOwner", &TLoadSettings::ShowOwner, false},
};

// A value out of range gives the default, not the nearest bound: a message panel of 20000 on a
// wide screen reads as 118, not 16384.
int ReadInRange(const TIniFile& ini, const QString& key, int low, int high, int def)
{
    const int value = ini.ReadInteger(Load, key, def);
    return value >= low && value <= high ? value : def;
}

} // namespace

// The limit itself is still narrow: 850 gives false, 851 true.
bool IsWideScreen(int screenWidth) { return screenWidth > NarrowScreenMaxWidth; }

TLoadSettings ReadLoadSettings(const TIniFile& ini, int screenWidth)
{
    TLoadSettings s;
    for (const TBoolKey& key : BoolKeys)
        s.*key.Field = ini.ReadBool(Load, QString::fromLatin1(key.Key), key.Default);
    s.LocalViewStyle = ReadInRange(ini, QStringLiteral("LocalViewStyle"), 0, 3, 3);
    s.RemoteViewStyle = ReadInRange(ini, QStringLiteral("RemoteViewStyle"), 0, 3, 3);
    // Not checked against a range: a stored 7 is returned as 7. Only the default depends on the
    // screen.
    s.Face = ini.ReadInteger(Load, QStringLiteral("FACE"), IsWideScreen(screenWidth) ? 2 : 1);
    s.SimpleLanguage = ini.ReadBool(Load, QStringLiteral("SimpleLanguage"), true);
    s.LocalPath = ini.ReadString(Load, QStringLiteral("LocalPath"), QString());
    return s;
}

// 1024 by 768 gives "1024768".
QString ScreenText(int width, int height) { return QString::number(width) + QString::number(height); }

TPanelSizes ShowPanelSizes(TIniFile& ini, int screenWidth, int screenHeight)
{
    const QString screen = ScreenText(screenWidth, screenHeight);
    // A missing key reads as empty, which no screen's text is.
    if (ini.ReadString(Load, QStringLiteral("Screen"), QString()) != screen) {
        // With the three keys gone, the reads below fall to the defaults for this screen's width.
        // Sizes are kept for one screen only, so going back to the former screen starts from the
        // defaults too.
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
    // The file holds text, and a path whose bytes are not UTF-8 has no text
    // that names it again (it would be stored as "?"): the folder stored
    // before stays.
    if (!s.LocalPath.isEmpty() && IsUtf8(LocalPathString(s.LocalPath)))
        ini.WriteString(Load, QStringLiteral("LocalPath"), s.LocalPath);
    // The same table as in ReadLoadSettings, so the keys cannot drift apart.
    for (const TBoolKey& key : BoolKeys)
        ini.WriteBool(Load, QString::fromLatin1(key.Key), s.*key.Field);
    ini.WriteInteger(Load, QStringLiteral("LocalViewStyle"), s.LocalViewStyle);
    ini.WriteInteger(Load, QStringLiteral("RemoteViewStyle"), s.RemoteViewStyle);
    ini.WriteInteger(Load, QStringLiteral("MessagePanelHeight"), sizes.MessagePanelHeight);
    ini.WriteInteger(Load, QStringLiteral("QueuePanelHeight"), sizes.QueuePanelHeight);
    ini.WriteInteger(Load, QStringLiteral("LocalPanelWidth"), sizes.LocalPanelWidth);
}

void WriteFace(TIniFile& ini, int face) { ini.WriteInteger(Load, QStringLiteral("Face"), face); }

void WriteSimpleLanguage(TIniFile& ini, bool simple) { ini.WriteBool(Load, QStringLiteral("SimpleLanguage"), simple); }

// The default is worked out at the call and not stored, so it follows the program's folder until a
// folder is written.
QString ReadOpenQueuePath(const TIniFile& ini) { return ini.ReadString(Load, QStringLiteral("OpenQueuePath"), ProgramFolder()); }

void WriteOpenQueuePath(TIniFile& ini, const QString& folder) { ini.WriteString(Load, QStringLiteral("OpenQueuePath"), folder); }

} // namespace lb
