/*
 * Collects the packaged PNGs, from 16 to 256 pixels square, into one icon.
 */
#include "app/window/ProgramIcon.h"

namespace lb {

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/lanternbay-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace lb
