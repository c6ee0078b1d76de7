// The update window's texts in simplified and traditional characters.
#pragma once

#include "app/update/UpdateCheck.h"

#include <QString>

namespace lb {

QString UpdateCaption(bool simplified);
QString UpdateStartButton(bool simplified);
QString UpdateCancelButton(bool simplified);
// "第一步：" to "第四步：" for step 1..4.
QString UpdateStepLabel(int step);
QString UpdateStepText(TStepText text, bool simplified);
QString UpdateMessageText(TUpdateMessage message, bool simplified);

} // namespace lb
