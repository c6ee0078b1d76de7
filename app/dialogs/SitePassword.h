// TSitePassword: asks for a password (the edit shows no characters).
#pragma once

#include "app/dialogs/SitePrompt.h"

namespace lb {

class TSitePassword : public TSitePrompt {
    Q_OBJECT
public:
    explicit TSitePassword(QWidget* owner = nullptr);
    QLineEdit* bsSkinPasswordEdit1() const { return PromptEdit(); }
};

// The password question of the client: true and the password typed when
// the user confirmed one.
bool AskPassword(QWidget* owner, bool simpleLanguage, QString& password);

} // namespace lb
