// Every modal window of the program runs through ExecModal, so that tests can
// script it the way they script the message box: the script gets the dialog
// (already laid out, not shown), may fill its fields, and returns the modal
// result (QDialog::Accepted or QDialog::Rejected; -1 stands for Escape or the
// close button, which the dialog sees as reject()).
#pragma once

#include <functional>

class QDialog;

namespace lb {

using TExecModalScript = std::function<int(QDialog& dialog)>;

// Runs the dialog modally (or through the script while one is set) and
// returns its result.
int ExecModal(QDialog& dialog);

// While set, every modal dialog is answered by the script instead of being
// shown. Pass an empty function to show dialogs again.
void SetExecModalScript(TExecModalScript script);

} // namespace lb
