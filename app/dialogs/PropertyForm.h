// TPropertyForm: the properties of the selected remote entries, with the
// permission boxes and the three-digit permission value. The opener fills
// the labels and `PermissionText`, runs ShowModal and, on OK with
// `PermissionChanged`, sends the text of `PropertyValue` as the entries' new
// permissions.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lb {

class TPropertyForm : public QDialog {
    Q_OBJECT
public:
    explicit TPropertyForm(QWidget* owner = nullptr);

    // Set by the opener before ShowModal.
    bool SimpleLanguage = true;
    QString PermissionText;
    // The value read from PermissionText when shown; -1 when the text
    // could not be read (nothing is sent until the user sets a value).
    int PermissionValue = -1;
    // Set by OK when a valid value differs from PermissionValue.
    bool PermissionChanged = false;

    QLabel* PropertyIcon = nullptr;
    QLineEdit* PropertyFileName = nullptr;
    QLabel* PropertyType = nullptr;
    QLabel* PropertySize = nullptr;
    QLabel* PropertyDate = nullptr;
    QLabel* PropertyPosition = nullptr;
    QLabel* Label1 = nullptr; // owner
    QLabel* Label6 = nullptr; // group
    QLabel* Label7 = nullptr; // others
    QLabel* Label8 = nullptr; // typed value
    // OwnerRead, OwnerWrite, OwnerExecute, GroupRead, ... PublicExecute.
    std::array<QCheckBox*, 9> PermissionBoxes{};
    QLineEdit* PropertyValue = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Reads PermissionText into the boxes and the value, sets the texts in
    // the interface language and runs the window modally.
    int ShowModal();

    // The boxes' sum written into PropertyValue (after each box click).
    void UpdateValueFromChecks();
    bool ValueIsValid() const;

private:
    void FormShow();
    void SetBoxesFromText();
    void OKButtonClick();
    void ApplyLanguage();
};

} // namespace lb
