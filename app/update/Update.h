// The update window: four gauges for the steps of the check, Start and
// Cancel. The steps themselves are TUpdateCheck's.
#pragma once

#include "app/update/UpdateCheck.h"

#include <QDialog>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lb {

class TUpdateForm : public QDialog {
    Q_OBJECT
public:
    TUpdateForm(TTrust trust, TUpdateSettings settings, bool simplified, QWidget* parent = nullptr);

    // Set by the caller before showing: a check it started by itself offers
    // no Cancel until a download runs.
    void SetForceUpdate(bool forced);
    bool ForceUpdate() const { return FForceUpdate; }
    // Whether the new program took the old one's place.
    bool Replaced() const { return FReplaced; }
    TUpdateCheck& Check() { return Model; }

    QPushButton* bsSkinButton1; // start
    QPushButton* bsSkinButton2; // cancel
    std::array<QProgressBar*, 4> Gauges {};

    // Puts the texts of the chosen script in place (also when shown).
    void FormShow();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowState();
    int ShowMessage(TUpdateMessage message);

    TUpdateCheck Model;
    bool Simplified;
    bool FForceUpdate = false;
    bool FReplaced = false;
};

// The check-for-update command, and the check the main window starts by
// itself (forced): shows the window modally. True when the program was
// replaced: the caller closes the main window, and the new program starts
// once this one has quit.
// "version.ini" is kept in programFolder.
bool RunUpdateCheck(QWidget* parent, bool forced, bool simplified, const QString& server, const QString& programFolder);

} // namespace lb
