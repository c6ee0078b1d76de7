// TLocalDirForm: the local folder picker, a folder tree with OK and Cancel.
// One instance serves the program's whole life, so the tree keeps its
// expanded folders between uses. The opener sets the caption, the button
// texts and the tree's options and selection, runs ShowModal and, on OK,
// reads the tree's selection.
#pragma once

#include <QDialog>

class QPushButton;

namespace lb {

class TJamShellTree;

class TLocalDirForm : public QDialog {
    Q_OBJECT
public:
    explicit TLocalDirForm(QWidget* owner = nullptr);

    TJamShellTree* JamShellTree1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // OK
    QPushButton* bsSkinButton2 = nullptr; // Cancel

    // Puts the focus on the tree and runs the picker modally.
    int ShowModal();
};

} // namespace lb
