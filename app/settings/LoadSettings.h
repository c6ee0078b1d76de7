// Section [Load] of Config.ini: the main window's saved state. Reading never
// trusts the file: a value outside its domain (a view style of 9, a panel
// of -5 or 10^9 pixels, junk) reads as its default.
#pragma once

#include <QString>

namespace lb {

class TIniFile;

// Screens up to this width are narrow (other skins, smaller panels).
inline constexpr int NarrowScreenMaxWidth = 850;

struct TLoadSettings {
    bool ShowLocalHideFile = false;
    int LocalViewStyle = 3;
    int RemoteViewStyle = 3;
    bool ShowSize = true;
    bool ShowType = true;
    bool ShowDate = true;
    bool ShowAttrib = true;
    bool ShowDescription = false;
    bool ShowOwner = false;
    int Face = 2;             // 1 or 2; another stored value leaves the design skin
    bool SimpleLanguage = true;
    QString LocalPath; // a local path text (LocalPath.h); kept only when its bytes are UTF-8
};

struct TPanelSizes {
    int MessagePanelHeight = 118;
    int QueuePanelHeight = 99;
    int LocalPanelWidth = 448;
};

bool IsWideScreen(int screenWidth);

// What the window reads at creation.
TLoadSettings ReadLoadSettings(const TIniFile& ini, int screenWidth);

// The Screen key's text: width then height, no separator.
QString ScreenText(int width, int height);

// At showing: a new screen size forgets the three panel sizes. Returns the
// sizes that apply now.
TPanelSizes ShowPanelSizes(TIniFile& ini, int screenWidth, int screenHeight);

// What the window writes when it closes (not Face, SimpleLanguage, Screen).
void WriteClosingState(TIniFile& ini, const TLoadSettings& state, const TPanelSizes& sizes);

void WriteFace(TIniFile& ini, int face);
void WriteSimpleLanguage(TIniFile& ini, bool simple);

// The folder the queue file dialogs offer (default: the program's folder).
QString ReadOpenQueuePath(const TIniFile& ini);
void WriteOpenQueuePath(TIniFile& ini, const QString& folder);

} // namespace lb
