// TQueueInfoForm: edits the local and the remote path of one queue row. The
// button in the local path's edit (or a double click on it) opens the local
// folder picker, which also shows files for upload rows (`ShowFiles`).
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lb {

class TLocalDirForm;

class TQueueInfoForm : public QDialog {
    Q_OBJECT
public:
    // `localDirForm` is the program's local folder picker.
    explicit TQueueInfoForm(TLocalDirForm* localDirForm, QWidget* owner = nullptr);

    // Set by the opener before ShowModal.
    bool SimpleLanguage = true;
    bool ShowFiles = false;

    QLabel* Label1 = nullptr;
    QLineEdit* LocalFilePath = nullptr;
    QAction* LocalFilePathButton = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* RemoteFilePath = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // OK
    QPushButton* bsSkinButton2 = nullptr; // Cancel

    // Sets the texts in the interface language, gives OK the focus and runs
    // the window modally.
    int ShowModal();
    // Lets the user pick the local path with the local folder picker.
    void LocalFilePathButtonClick();

    // The local path as bytes. SetLocalPath shows `path` as it reads;
    // LocalPath gives those bytes back while the edit still shows that text,
    // and the typed text's bytes once the user changed it.
    void SetLocalPath(const std::string& path);
    std::string LocalPath() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLanguage();

    QPointer<TLocalDirForm> LocalDirForm;
    std::string LocalBytes;
    QString LocalShown;
};

} // namespace lb
