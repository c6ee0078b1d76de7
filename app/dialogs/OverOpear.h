// TOverDialog: the file-exists question of a transfer. It shows the local
// and the remote file's size and date and offers overwrite, resume and skip,
// with "全部" to give the same answer for the rest of the run. Skip is the
// default button, and closing the window without a choice (Escape, the
// close button) also skips: the existing file is kept.
#pragma once

#include "app/lang/ScriptText.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

namespace lb {

// The buttons' modal results, which are also the answers.
enum TOverChoice { ocOverwrite = 1, ocCancel = 2, ocResume = 4 };

// The answer text the client takes: "Overwrite", "Resume" or "Cancel".
QString OverwriteAnswer(TOverChoice choice);

// What the question shows.
struct TOverQuestion {
    bool Upload = false;    // the remote file exists (else the local one)
    QString FileName;       // the name part of the local file
    QIcon Icon;             // the local file's type icon, shown on both sides
    std::int64_t LocalSize = -1;  // -1: not known
    QString LocalDate;
    std::int64_t RemoteSize = -1; // -1: not known
    QString RemoteDate;
    bool CanResume = false; // whether the resume button is offered
    // An upload over a name nothing shows on the server: the text says the
    // server may hold it hidden, not that it is there.
    bool RemoteMayBeHidden = false;
    // An upload's name beside a name the server holds that differs only in
    // letter case: that name; the text names it.
    QString RemoteOtherCase;
};

class TOverDialog : public QDialog {
    Q_OBJECT
public:
    explicit TOverDialog(QWidget* owner = nullptr);

    QLabel* MsgText = nullptr;
    QLabel* Label5 = nullptr; // local
    QLabel* LocalIcon = nullptr;
    QLabel* LocalFileSize = nullptr;
    QLabel* LocalFileDate = nullptr;
    QLabel* Label6 = nullptr; // remote
    QLabel* RemoteIcon = nullptr;
    QLabel* RemoteFileSize = nullptr;
    QLabel* RemoteFileDate = nullptr;
    QPushButton* OverButton = nullptr;
    QPushButton* ResumeButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QCheckBox* AllOverOperation = nullptr;

    // The button the user pressed; ocCancel when the window was closed
    // without one.
    TOverChoice Choice = ocCancel;

    // Fills the window for one question in the interface language (with
    // "全部" unticked), runs it modally and returns the choice; the caller
    // reads AllOverOperation afterwards.
    TOverChoice Ask(const TOverQuestion& question, bool simpleLanguage);

    void reject() override;

private:
    void ApplyLanguage(bool simpleLanguage);
    void Show(const TOverQuestion& question, bool simpleLanguage);
    void Choose(TOverChoice choice);
};

} // namespace lb
