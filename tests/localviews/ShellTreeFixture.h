// Folder trees over the private desktop of ShellListFixture, with helpers to
// press keys, find nodes by path and record what a link passes on.
#pragma once

#include "ShellListFixture.h"

#include "localviews/ShellTree.h"

#include <QKeyEvent>

namespace lb::test {

// A window of a link that records what it is sent: every message, the
// folders of WM_JAMSETFOLDER and the objects of WM_JAMSELECTOBJECT.
struct TLinkObserver {
    TMessageWindow Window;
    std::vector<uint32_t> Messages;
    std::vector<TShellID> Folders;
    std::vector<TShellID> Objects;
    TLinkObserver()
    {
        Window.Procedure = [this](TMessage& message) {
            Messages.push_back(message.Msg);
            if (message.Msg == WM_JAMSETFOLDER)
                Folders.push_back(*reinterpret_cast<const TShellID*>(message.WParam));
            if (message.Msg == WM_JAMSELECTOBJECT)
                Objects.push_back(*reinterpret_cast<const TShellID*>(message.LParam));
        };
    }
};

class ShellTreeFixture : public ShellListFixture {
protected:
    // A tree rooted at `root` (the Desktop when empty), shown so that it lays
    // out its nodes.
    std::unique_ptr<TJamShellTree> MakeTree(const QString& root = QString())
    {
        auto tree = std::make_unique<TJamShellTree>();
        tree->OnOperation = [this](QObject*, TJamShellOperations code, const QStringList& files, const QString& destination) {
            Reported.push_back({code, files, destination});
        };
        tree->resize(400, 600);
        if (!root.isEmpty())
            tree->SetRootedAtFileSystemFolder(root);
        tree->show();
        return tree;
    }
    static void Press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }
    static TJamShellTreeNode* NodeOf(const TJamShellTree& tree, const QString& path)
    {
        return tree.FindNode(TShellID::FromPath(path));
    }
    static QStringList ChildTexts(const TJamShellTreeNode* node)
    {
        QStringList texts;
        for (int i = 0; node && i < node->childCount(); ++i)
            texts.append(node->child(i)->text(0));
        return texts;
    }
};

} // namespace lb::test
