// The one-line prompts the client's questions open (a password, a user
// name): an edit, OK and Cancel. OK, or Enter in the edit, takes a text that
// is not empty; the caller reads `Accepted` and, when it is set, the edit.
#pragma once

#include "app/lang/ScriptText.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lb {

class TSitePrompt : public QDialog {
    Q_OBJECT
public:
    // Set by OK with a text; false after Cancel, Escape or closing.
    bool Accepted = false;

    QPushButton* bsSkinButton1 = nullptr; // OK
    QPushButton* bsSkinButton2 = nullptr; // Cancel

    QLineEdit* PromptEdit() const { return FEdit; }
    // Puts the focus on the edit and runs the prompt modally.
    int ShowModal();

protected:
    TSitePrompt(QWidget* owner, const QString& caption, const QString& editName);

private:
    void OkClick();

    QLineEdit* FEdit = nullptr;
};

// Runs `prompt` as the client's question asks it: client area 295 x 75, the
// caption and the OK button's text in the interface language; true and the
// edit's text in `answer` when the user confirmed a text.
bool AskThroughPrompt(TSitePrompt& prompt, bool simpleLanguage, const TScriptText& caption, QString& answer);

} // namespace lb
