// The one message box of the program: returns the codes the callers test
// (OK 1, Cancel 2, Yes 6, No 7). A box closed without a choice answers
// Cancel. Tests script the answers instead of showing a window.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lb {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum TMsgType { mtError = 1, mtInformation = 2, mtConfirmation = 3 };
enum TMsgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel };

int MessageBox(QWidget* parent, const QString& text, const QString& caption, TMsgType type, TMsgButtons buttons);

// While set, every box is answered by the script instead of being shown.
using TMessageBoxScript = std::function<int(const QString& text, const QString& caption, TMsgType type, TMsgButtons buttons)>;
void SetMessageBoxScript(TMessageBoxScript script);

} // namespace lb
