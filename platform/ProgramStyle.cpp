#include "platform/ProgramStyle.h"

#include <QApplication>
#include <QProxyStyle>

namespace lb {

namespace {

class TProgramStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        // An icon on a standard button (OK, Cancel, Yes, No) leaves its
        // pixmaps behind in the icon cache under X11, a few kilobytes for
        // every box shown, for as long as the program runs.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void UseProgramStyle()
{
    static bool inPlace = false;
    if (inPlace)
        return;
    inPlace = true;
    QApplication::setStyle(new TProgramStyle);
}

} // namespace lb
