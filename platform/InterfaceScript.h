// The texts Qt draws itself (OK, Cancel, Yes, No on dialog buttons and
// message boxes, the file dialog's labels) in the interface's script.
#pragma once

#include <QLocale>
#include <QString>

namespace lb {

// Installs Qt's own simplified (zh_CN) or traditional (zh_TW) translation,
// replacing the one installed before; open dialogs retranslate at once.
// A small table of our own gives the file dialog's type names, which Qt's
// files leave out, and, when Qt's file is missing from `translationsFolder`
// (empty: Qt's own folder), the standard buttons. Returns whether Qt's file
// was used.
bool SetInterfaceScript(bool simplified, const QString& translationsFolder = QString());

// The language of the script last set (simplified Chinese before any), for
// texts that Qt's dialogs take from a locale rather than a translation.
QLocale InterfaceLanguage();

} // namespace lb
