// The shared image list of the shell's icons. An icon gets its index the
// first time it is asked for and keeps it for the life of the process, so
// views can store indexes. Icons come from the icon theme, with the
// platform's own file icons as the fall-back.
#pragma once

#include "platform/shell/ShellTypes.h"

#include <QIcon>
#include <QString>
#include <map>
#include <vector>

namespace lb {

class TJamSystemImageList {
public:
    static TJamSystemImageList& Instance();

    // Index of the icon that shows `object`.
    int IconIndex(const TShellObject& object);
    // Index of the plain folder icon (the parent item " .. " uses it).
    int FolderIconIndex();
    QIcon Icon(int index);
    int Count() const { return static_cast<int>(Keys.size()); }

private:
    int IndexOfKey(const QString& key);

    std::map<QString, int> Indexes;
    std::vector<QString> Keys;
    std::vector<QIcon> Icons; // made on first use
};

} // namespace lb
