// TRemoteDirForm: the remote folder picker. Its tree moves the client to
// each folder the user chooses while the picker is open; OK keeps the folder
// reached, Cancel (also Escape and closing the window) takes the client back
// to `SavedDirectory`, the folder it was in when the picker opened.
#pragma once

#include "engine/Ftp.h"

#include <QDialog>
#include <QPointer>
#include <string>

class QPushButton;

namespace lb {

class TSkiffTreeView;

class TRemoteDirForm : public QDialog {
    Q_OBJECT
public:
    explicit TRemoteDirForm(TSkiff* client, QWidget* owner = nullptr);

    TSkiffTreeView* SkiffTreeView1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // OK
    QPushButton* bsSkinButton2 = nullptr; // Cancel
    // The client's folder when the picker was opened; set by the opener.
    std::string SavedDirectory;

    // Puts the focus on the tree and runs the picker modally.
    int ShowModal();

    void reject() override;

private:
    // Waits until the client is free, then changes back to SavedDirectory
    // when it has left it, and waits for that change to end.
    void ReturnToSavedDirectory();

    QPointer<TSkiff> Client;
    bool Returning = false;
};

} // namespace lb
