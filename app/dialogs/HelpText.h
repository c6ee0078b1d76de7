// The texts of the help page and the about box in both scripts, and the
// product's addresses behind their links. No widgets here.
#pragma once

#include "app/lang/ScriptText.h"

#include <vector>

namespace lb {

// The home page and the mail address the link labels open.
constexpr const char* ProductHomePage = "https://lanternbay.example/";
constexpr const char* ProductMailAddress = "support@lanternbay.example";

enum THelpLineStyle {
    hlTitle,   // the page's title
    hlHeading, // a section heading (in 【】)
    hlSteps,   // a line that opens a list of steps ("●")
    hlProse,   // any other line
};

struct THelpLine {
    const char* Name;
    THelpLineStyle Style;
    TScriptText Text;
    // Extra space above the line (a new section).
    bool SectionStart = false;
    // Carries on the line above, behind its text.
    bool RunsOn = false;
};

// The page's lines from top to bottom.
const std::vector<THelpLine>& HelpLines();

// Lines that carry a tool-bar button's picture in their gap of three blanks.
constexpr const char* QuickConnectLine = "Label012";
constexpr const char* DisconnectLine = "Label017";

// The about box's description.
constexpr TScriptText AboutDescription{"Lanternbay是一个支持FTP协议的远程文件管理软件", "Lanternbay是一個支持FTP協議的遠程文件管理軟件"};
// The windows' captions.
constexpr TScriptText HelpCaption{"使用帮助", "使用幫助"};
constexpr TScriptText AboutCaption{"关于", "關于"};

} // namespace lb
