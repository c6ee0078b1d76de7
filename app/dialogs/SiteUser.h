// TSiteUser: asks for a user name.
#pragma once

#include "app/dialogs/SitePrompt.h"

namespace lb {

class TSiteUser : public TSitePrompt {
    Q_OBJECT
public:
    explicit TSiteUser(QWidget* owner = nullptr);
    QLineEdit* bsSkinEdit1() const { return PromptEdit(); }
};

// The user-name question of the client: true and the name typed when the
// user confirmed one.
bool AskUserName(QWidget* owner, bool simpleLanguage, QString& userName);

} // namespace lb
