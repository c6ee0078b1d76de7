// The feedback form's texts in simplified and traditional characters.
#pragma once

#include "app/update/SendInfoModel.h"

#include <QString>
#include <QStringList>

namespace lb {

struct TSendInfoTexts {
    QString Caption;
    QStringList Titles;
    QString TitleLabel, EMailLabel, TextLabel;
    QString SendButton, CloseButton;
    QString EMailHint, TextHint, SendHint;
};

TSendInfoTexts SendInfoTexts(bool simplified);
QString SendInfoMessageText(TSendInfoMessage message, bool simplified);

} // namespace lb
