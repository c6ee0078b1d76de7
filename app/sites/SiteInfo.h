// One stored site or group and the node of the site tree that carries it.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace lb {

// A site's connection data. UserName and Password hold only the stored
// (enciphered) form, or are empty; every other field is clear text.
struct TSiteInfo {
    QString ServerName;
    QString UserName;
    QString Password;
    QString Port; // decimal digits; "21" for a new site, empty for a group
    bool AnonymityLogon = false;
    QString RemotePath;
    QString LocalPath;
    QString Memo;

    bool operator==(const TSiteInfo&) const = default;
};

// Image indexes of the site tree; a node is a group exactly when its image
// is one of the two group images.
enum TSiteImage { siGroupExpanded = 0, siGroupCollapsed = 1, siSite = 2 };

struct TSiteNode {
    QString Text;
    int ImageIndex = siSite;
    int SelectedIndex = siSite;
    int StateIndex = -1;
    int OverlayIndex = -1;
    TSiteInfo Info;
    TSiteNode* Parent = nullptr;
    std::vector<std::unique_ptr<TSiteNode>> Children;
};

inline bool IsGroupNode(const TSiteNode& node)
{
    return node.ImageIndex == siGroupExpanded || node.ImageIndex == siGroupCollapsed;
}

} // namespace lb
