// The feedback form: a title, an optional e-mail address and a message sent
// to the feedback server. What is checked and sent is TSendUserInfoModel's.
#pragma once

#include "app/update/SendInfoModel.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lb {

class TWaitCursor;

class TSendUserInfo : public QDialog {
    Q_OBJECT
public:
    TSendUserInfo(TTrust trust, const QString& server, bool simplified, QWidget* parent = nullptr);
    ~TSendUserInfo() override;

    // The memo takes at most this many characters.
    static constexpr int MaxTextLength = 1800;

    QComboBox* InfoTitle;
    QLineEdit* UserEMail;
    QPlainTextEdit* InfoText;
    QPushButton* bsSkinButton1; // send
    QPushButton* bsSkinButton2; // close
    TSendUserInfoModel& Model() { return FModel; }

    // Puts the texts of the chosen script in place (also when shown).
    void FormShow();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bsSkinButton1Click();
    void ShowPending();
    void LimitText();

    TSendUserInfoModel FModel;
    bool Simplified;
    QLabel* TitleLabel;
    QLabel* EMailLabel;
    QLabel* TextLabel;
    std::unique_ptr<TWaitCursor> Waiting;
};

// The support menu's command: shows the form modally.
void ShowFeedbackForm(QWidget* parent, bool simplified, const QString& server);

} // namespace lb
