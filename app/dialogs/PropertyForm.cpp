/*
 * Shows nine permission boxes beside an octal value and works out whether OK has a change to
 * report. On showing, PermissionText is parsed once and fills the boxes, PermissionValue and the
 * edit. After that data flows one way: a box click rewrites the edit, while typing in the edit
 * leaves the boxes as they are. OK therefore looks at the edit alone, compares it with
 * PermissionValue and leaves the outcome in PermissionChanged.
 */
#include "app/dialogs/PropertyForm.h"

#include "app/dialogs/DialogButtons.h"
#include "app/dialogs/PlainLabel.h"
#include "app/dialogs/PropertyPermissions.h"
#include "app/lang/ScriptText.h"
#include "platform/ExecModal.h"
#include "platform/WindowPlace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lb {

namespace {

// One index serves the box, its mark and its weight, so this order must stay that of
// TPermissionMarks and PermissionWeights: index 5 is GroupExecute, which weighs 10.
constexpr const char* BoxNames[9] = {"OwnerRead", "OwnerWrite", "OwnerExecute", "GroupRead", "GroupWrite",
                                     "GroupExecute", "PublicRead", "PublicWrite", "PublicExecute"};
constexpr TScriptText BoxTexts[3] = {{"读取", "讀取"}, {"写入", "寫入"}, {"执行", "執行"}};

} // namespace

TPropertyForm::TPropertyForm(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("属性"));
    // CustomizeWindowHint turns off the default title bar hints, so only the title asked for here
    // remains.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    PropertyIcon = MakePlainLabel(this, "PropertyIcon");
    PropertyIcon->setFixedSize(32, 32);
    PropertyFileName = new QLineEdit(this);
    PropertyFileName->setObjectName(QStringLiteral("PropertyFileName"));
    PropertyFileName->setReadOnly(true);
    PropertyType = MakePlainLabel(this, "PropertyType", QStringLiteral("类型："));
    PropertySize = MakePlainLabel(this, "PropertySize", QStringLiteral("大小："));
    PropertyDate = MakePlainLabel(this, "PropertyDate", QStringLiteral("日期："));
    PropertyPosition = MakePlainLabel(this, "PropertyPosition", QStringLiteral("位置："));
    Label1 = MakePlainLabel(this, "Label1", QStringLiteral("属主权限："));
    Label6 = MakePlainLabel(this, "Label6", QStringLiteral("组群权限："));
    Label7 = MakePlainLabel(this, "Label7", QStringLiteral("公共权限："));
    Label8 = MakePlainLabel(this, "Label8", QStringLiteral("手动设置："));
    for (std::size_t i = 0; i < PermissionBoxes.size(); ++i) {
        // i % 3 picks the text: box 7, PublicWrite, takes entry 1, the write text.
        auto* box = new QCheckBox(BoxTexts[i % 3].In(true), this);
        box->setObjectName(QString::fromLatin1(BoxNames[i]));
        box->setChecked(true);
        // Unlike toggled, clicked is not emitted by setChecked, so SetBoxesFromText can set the
        // boxes without each one rewriting the edit.
        connect(box, &QCheckBox::clicked, this, &TPropertyForm::UpdateValueFromChecks);
        PermissionBoxes[i] = box;
    }
    PropertyValue = new QLineEdit(QStringLiteral("0"), this);
    PropertyValue->setObjectName(QStringLiteral("PropertyValue"));
    PropertyValue->setMaxLength(3);
    // The pattern lets through 8, 9 and an empty text, which is why OK still has to ask
    // ValueIsValid.
    PropertyValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), PropertyValue));
    OKButton = new QPushButton(OkButtonText.In(true), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CloseButton = new QPushButton(QStringLiteral("关  闭"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(OKButton, &QPushButton::clicked, this, &TPropertyForm::OKButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(PropertyIcon);
    top->addWidget(PropertyFileName);
    auto* permissions = new QGridLayout;
    QLabel* rowLabels[3] = {Label1, Label6, Label7};
    // Each row is one class of user: row 1, column 2 shows box 1 * 3 + 2 = 5, GroupExecute, in
    // grid column 3 because column 0 holds the label.
    for (int row = 0; row < 3; ++row) {
        permissions->addWidget(rowLabels[row], row, 0);
        for (int column = 0; column < 3; ++column)
            permissions->addWidget(PermissionBoxes[static_cast<std::size_t>(row * 3 + column)], row, column + 1);
    }
    permissions->addWidget(Label8, 3, 0);
    permissions->addWidget(PropertyValue, 3, 1);
    PropertyValue->setFixedWidth(PropertyValue->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    // Column 4 holds nothing and takes the spare width, which keeps the boxes close together on
    // the left.
    permissions->setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    for (QLabel* label : {PropertyType, PropertySize, PropertyDate, PropertyPosition})
        layout->addWidget(label);
    layout->addSpacing(8);
    layout->addLayout(permissions);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(312, 355);
}

int TPropertyForm::ShowModal()
{
    // Loads the opener's fields on each run, so they must be set before this call; a later change
    // to PermissionText would not reach the boxes.
    FormShow();
    CentreOnParentWindow(*this);
    return ExecModal(*this);
}

void TPropertyForm::FormShow()
{
    // Closing without OK does not touch this flag, so a true left by an earlier run has to be
    // cleared here.
    PermissionChanged = false;
    SetBoxesFromText();
    ApplyLanguage();
}

// A text that cannot be read clears the boxes and the value, so that OK
// sends nothing unless the user sets permissions.
void TPropertyForm::SetBoxesFromText()
{
    const auto marks = ParsePermissionText(PermissionText);
    for (std::size_t i = 0; i < PermissionBoxes.size(); ++i)
        PermissionBoxes[i]->setChecked(marks && (*marks)[i]);
    // -1 lies outside the 0 to 777 a sum can reach, so it cannot be mistaken for a real value, not
    // even for 0, where no mark is set.
    PermissionValue = marks ? PermissionSum(*marks) : -1;
    // The number has no leading zeros: "----r--r--" gives 40 + 4 and shows as "44".
    PropertyValue->setText(marks ? QString::number(PermissionValue) : QString());
}

void TPropertyForm::UpdateValueFromChecks()
{
    TPermissionMarks marks{};
    for (std::size_t i = 0; i < PermissionBoxes.size(); ++i)
        marks[i] = PermissionBoxes[i]->isChecked();
    PropertyValue->setText(QString::number(PermissionSum(marks)));
}

bool TPropertyForm::ValueIsValid() const { return PermissionValueIsValid(PropertyValue->text()); }

void TPropertyForm::OKButtonClick()
{
    // Numbers are compared, not texts, so "044" equals 44 and is no change. When PermissionValue
    // is -1, any valid entry differs from it and counts as one. An entry such as "789" or an empty
    // edit puts the original state back, and the window still closes as accepted with
    // PermissionChanged false.
    if (ValueIsValid())
        PermissionChanged = PropertyValue->text().toInt() != PermissionValue;
    else
        SetBoxesFromText();
    accept();
}

void TPropertyForm::ApplyLanguage()
{
    const bool simple = SimpleLanguage;
    Label8->setText(TScriptText{"手动设置：", "手動設置："}.In(simple));
    Label1->setText(TScriptText{"属主权限：", "屬主權限："}.In(simple));
    Label6->setText(TScriptText{"组群权限：", "組群權限："}.In(simple));
    Label7->setText(TScriptText{"公共权限：", "公共權限："}.In(simple));
    OKButton->setText(OkButtonText.In(simple));
    CloseButton->setText(TScriptText{"关  闭", "關  閉"}.In(simple));
    for (std::size_t i = 0; i < PermissionBoxes.size(); ++i)
        PermissionBoxes[i]->setText(BoxTexts[i % 3].In(simple));
}

} // namespace lb
