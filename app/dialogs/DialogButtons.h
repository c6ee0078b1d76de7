// The OK and Cancel buttons at the bottom right of the small dialogs.
#pragma once

#include "app/lang/ScriptText.h"

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace lb {

// The OK and Cancel buttons' texts.
inline constexpr TScriptText OkButtonText{"确  定", "確  定"};
inline constexpr TScriptText CancelButtonText{"取  消", "取  消"};

struct TDialogButtons {
    QPushButton* Ok;
    QPushButton* Cancel;
    QBoxLayout* Row; // the buttons, right-aligned
};

// OK accepts and Cancel rejects unless `connectOk` is false (the dialog then
// connects OK to its own check).
TDialogButtons MakeDialogButtons(QDialog& dialog, const QString& okText, const QString& cancelText,
                                 bool connectOk = true);

// The folder pickers' window: the tree over OK and Cancel, 314 x 339.
TDialogButtons LayOutPicker(QDialog& dialog, QWidget* tree);

} // namespace lb
