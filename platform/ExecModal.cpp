#include "platform/ExecModal.h"

#include <QDialog>

namespace lb {

namespace {

TExecModalScript& Script()
{
    static TExecModalScript script;
    return script;
}

} // namespace

int ExecModal(QDialog& dialog)
{
    if (!Script())
        return dialog.exec();
    // Copy first: a script may replace itself while it runs.
    const TExecModalScript script = Script();
    const int answer = script(dialog);
    if (answer == QDialog::Accepted)
        dialog.accept();
    else
        dialog.reject();
    return dialog.result();
}

void SetExecModalScript(TExecModalScript script) { Script() = std::move(script); }

} // namespace lb
