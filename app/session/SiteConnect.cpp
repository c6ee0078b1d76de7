#include "app/session/SiteConnect.h"

// The combo header needs the skin data complete (it holds a QPointer to it).
#include "app/controls/SkinData.h"
#include "app/controls/SkinCenterComboBox.h"
#include "platform/ExecModal.h"
#include "platform/WindowPlace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <iterator>

namespace lb {

namespace {

constexpr int kClientWidth = 348;
constexpr int kClientHeight = 168;
constexpr int kDropDownLines = 10;

struct TFastConnTexts {
    const char* Window;
    const char* Server;
    const char* User;
    const char* Password;
    const char* Port;
    const char* Anonymous;
    const char* AnonymousHint;
    const char* Delete;
    const char* DeleteHint;
    const char* Connect;
    const char* ConnectHint;
    const char* Close;
    const char* ServerHint;
    const char* UserHint;
    const char* PasswordHint;
    const char* PortHint;
};

constexpr TFastConnTexts kSimplified = {
    "快速连接", "服务器", "用户名", "密  码", "端 口", "匿名登陆", "匿名登陆FTP服务器", "清除当前记录",
    "删除当前服务器连接信息", "连  接", "开始连接到服务器", "关  闭", "登陆到FTP服务器的网络地址或IP",
    "登陆到FTP服务器的用户名", "登陆到FTP服务器的密码", "登陆到FTP服务器的端口",
};

constexpr TFastConnTexts kTraditional = {
    "快速連接", "服務器", "用戶名", "密  碼", "端 口", "匿名登陸", "匿名登陸FTP服務器", "清除當前記錄",
    "刪除當前服務器連接信息", "連  接", "開始連接到服務器", "關  閉", "登陸到FTP服務器的網絡地址或IP",
    "登陸到FTP服務器的用戶名", "登陸到FTP服務器的密碼", "登陸到FTP服務器的端口",
};

QLabel* PlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Buttons never act as the dialog's default: Enter in a field connects only
// through the connect rule, never by pressing whichever button has focus.
QPushButton* PlainButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TFastConnForm::TFastConnForm(const QString& configFileName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      MachineID1(new TMachineID(this)),
      MachineKey(MachineID1->GetMachineID()),
      IniFile(configFileName, true),
      History(IniFile, MachineKey)
{
    CreateControls();
    History.LoadHistory();
    FillServerItems();
    SetLanguage(true);
    UpdateActions();
    resize(kClientWidth, kClientHeight);
    // A host typed as soon as the window opens lands in the host field.
    SiteServer->Edit()->setFocus();
}

TFastConnForm::~TFastConnForm()
{
    // The controls outlive this part of the window while it is torn down
    // (the combo closes its list then); none of their notices may reach it.
    SiteServer->OnChange = nullptr;
    SiteServer->OnCloseUp = nullptr;
    SiteServer->OnEnterKey = nullptr;
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TFastConnForm::CreateControls()
{
    Label1 = PlainLabel(this);
    Label2 = PlainLabel(this);
    Label3 = PlainLabel(this);
    Label4 = PlainLabel(this);
    SiteServer = new TSkinCenterComboBox(this);
    SiteServer->setMaxVisibleItems(kDropDownLines);
    SiteUserName = new QLineEdit(this);
    SitePassword = new QLineEdit(this);
    SitePassword->setEchoMode(QLineEdit::Password);
    SiteAnonymous = new QCheckBox(this);
    SitePort = new QLineEdit(QString::number(kDefaultFtpPort), this);
    SitePort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), SitePort));
    ConnectButton = PlainButton(this);
    CloseButton = PlainButton(this);
    DeleteSite = PlainButton(this);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(SiteServer, 0, 1, 1, 3);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(SiteUserName, 1, 1, 1, 3);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(SitePassword, 2, 1, 1, 3);
    fields->addWidget(Label4, 3, 0);
    fields->addWidget(SitePort, 3, 1);
    fields->addWidget(SiteAnonymous, 3, 3, Qt::AlignRight);
    fields->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DeleteSite);
    buttons->addStretch(1);
    buttons->addWidget(ConnectButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    SetTabOrder();

    connect(SiteServer->Edit(), &QLineEdit::textChanged, this, &TFastConnForm::SiteServerChange);
    SiteServer->OnChange = [this](QObject*) { SiteServerPick(); };
    SiteServer->OnCloseUp = [this](QObject*) { SiteServerCloseUp(); };
    SiteServer->OnEnterKey = [this](QObject*) { EnterKey(); };
    connect(SiteAnonymous, &QCheckBox::toggled, this, &TFastConnForm::SiteAnonymousClick);
    connect(SiteUserName, &QLineEdit::textChanged, this, &TFastConnForm::CredentialChange);
    connect(SitePassword, &QLineEdit::textChanged, this, &TFastConnForm::CredentialChange);
    connect(SitePort, &QLineEdit::textChanged, this, &TFastConnForm::UpdateActions);
    for (QLineEdit* edit : {SiteUserName, SitePassword, SitePort})
        connect(edit, &QLineEdit::returnPressed, this, &TFastConnForm::EnterKey);
    connect(ConnectButton, &QPushButton::clicked, this, &TFastConnForm::ConnectedButtonExecute);
    connect(DeleteSite, &QPushButton::clicked, this, &TFastConnForm::ClearCurrentRecordExecute);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Tab walks the controls in the order they stand: the host's edit, the
// fields row by row with the port before the anonymous box beside it, then
// the buttons left to right.
void TFastConnForm::SetTabOrder()
{
    QWidget* const order[] = {SiteServer->Edit(), SiteUserName, SitePassword, SitePort,
                              SiteAnonymous, DeleteSite, ConnectButton, CloseButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFastConnForm::SetLanguage(bool simpleLanguage)
{
    const TFastConnTexts& texts = simpleLanguage ? kSimplified : kTraditional;
    setWindowTitle(QString::fromUtf8(texts.Window));
    Label1->setText(QString::fromUtf8(texts.Server));
    Label2->setText(QString::fromUtf8(texts.User));
    Label3->setText(QString::fromUtf8(texts.Password));
    Label4->setText(QString::fromUtf8(texts.Port));
    SiteAnonymous->setText(QString::fromUtf8(texts.Anonymous));
    SiteAnonymous->setToolTip(QString::fromUtf8(texts.AnonymousHint));
    DeleteSite->setText(QString::fromUtf8(texts.Delete));
    DeleteSite->setToolTip(QString::fromUtf8(texts.DeleteHint));
    ConnectButton->setText(QString::fromUtf8(texts.Connect));
    ConnectButton->setToolTip(QString::fromUtf8(texts.ConnectHint));
    CloseButton->setText(QString::fromUtf8(texts.Close));
    SiteServer->setToolTip(QString::fromUtf8(texts.ServerHint));
    SiteUserName->setToolTip(QString::fromUtf8(texts.UserHint));
    SitePassword->setToolTip(QString::fromUtf8(texts.PasswordHint));
    SitePort->setToolTip(QString::fromUtf8(texts.PortHint));
}

TConnectRequest TFastConnForm::Result() const
{
    TConnectRequest request;
    request.Anonymous = SiteAnonymous->isChecked();
    request.Host = ServerText();
    request.User = SiteUserName->text().toStdString();
    request.Password = SitePassword->text().toStdString();
    request.Port = PortFromText(SitePort->text(), kDefaultFtpPort);
    return request;
}

QString TFastConnForm::ServerText() const
{
    return SiteServer->Edit()->text();
}

void TFastConnForm::SetServerText(const QString& text)
{
    Filling = true;
    SiteServer->Edit()->setText(text);
    Filling = false;
}

// The items are the history's servers, none of them selected; filling them
// leaves the typed text as it was (selecting an item copies it into the edit).
void TFastConnForm::FillServerItems()
{
    const QString text = ServerText();
    Filling = true;
    SiteServer->clear();
    SiteServer->addItems(History.Servers());
    SiteServer->setCurrentIndex(-1);
    SiteServer->Edit()->setText(text);
    Filling = false;
}

void TFastConnForm::ShowRecord(const TQuickConnectRecord& record)
{
    SetServerText(record.Server);
    SiteUserName->setText(record.User);
    SitePassword->setText(record.Password);
    SitePort->setText(record.Port);
    SiteAnonymous->setChecked(record.Anonymous);
}

void TFastConnForm::ClearFields()
{
    SelectedIndex = -1;
    SetServerText({});
    SiteUserName->clear();
    SitePassword->clear();
    SitePort->setText(QString::number(kDefaultFtpPort));
}

void TFastConnForm::SiteServerChange()
{
    if (Filling)
        return;
    SelectedIndex = History.IndexOfServer(ServerText());
    if (SelectedIndex < 0) {
        SiteUserName->clear();
        SitePassword->clear();
    } else {
        ShowRecord(History.Record(SelectedIndex));
    }
    UpdateActions();
}

// An item picked from the list; its text may equal the typed text, which
// then does not change, so the record is shown here as well.
void TFastConnForm::SiteServerPick()
{
    SiteServer->Edit()->setText(SiteServer->Text());
    SiteServerChange();
    // The list closed before the pick filled the fields: Connect may only
    // now be enabled.
    SiteServerCloseUp();
}

// The focus leaves the combo's face, which shows no focus: to Connect when
// it can connect, else back to the host field.
void TFastConnForm::SiteServerCloseUp()
{
    if (ConnectButton->isEnabled())
        ConnectButton->setFocus();
    else
        SiteServer->Edit()->setFocus();
}

// Enter on a button presses it; in a field it follows the connect rule (the
// fields' own Enter runs it); anywhere else, on the anonymous box, it
// connects as a default button would.
void TFastConnForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    QWidget* focus = focusWidget();
    if (auto* button = qobject_cast<QPushButton*>(focus))
        button->click();
    else if (qobject_cast<QLineEdit*>(focus) == nullptr)
        EnterKey();
}

void TFastConnForm::SiteAnonymousClick(bool checked)
{
    if (checked) {
        SiteUserName->clear();
        SitePassword->clear();
    }
    UpdateActions();
}

void TFastConnForm::CredentialChange(const QString& text)
{
    if (!text.isEmpty())
        SiteAnonymous->setChecked(false);
    UpdateActions();
}

void TFastConnForm::EnterKey()
{
    if (ConnectButton->isEnabled())
        ConnectedButtonExecute();
}

// A field holding the separator or a control character could not be stored
// as a record and read back (and CR or LF would end the command it is sent
// in), so such a connect is not offered.
bool TFastConnForm::ConnectAllowed() const
{
    const QString server = ServerText();
    if (server.isEmpty() || !IsStorableField(server))
        return false;
    if (SiteAnonymous->isChecked())
        return true;
    const QString user = SiteUserName->text();
    const QString password = SitePassword->text();
    return !user.isEmpty() && !password.isEmpty() && IsStorableField(user) && IsStorableField(password);
}

void TFastConnForm::UpdateActions()
{
    ConnectButton->setEnabled(ConnectAllowed());
    DeleteSite->setEnabled(!ServerText().isEmpty());
}

void TFastConnForm::ConnectedButtonExecute()
{
    if (!ConnectAllowed())
        return;
    SitePort->setText(NormalisePort(SitePort->text()));
    // The record is stored by whoever connects, once the login succeeds.
    ConnectRequested = true;
    accept();
}

void TFastConnForm::ClearCurrentRecordExecute()
{
    if (SelectedIndex < 0) {
        ClearFields();
        UpdateActions();
        return;
    }
    History.Delete(SelectedIndex);
    FillServerItems();
    if (History.Count() == 0) {
        ClearFields();
    } else {
        SetServerText(History.Servers().last());
        SiteServerChange();
    }
    UpdateActions();
}

std::optional<TConnectRequest> RunQuickConnect(QWidget* parent, const QString& configFileName, bool simpleLanguage)
{
    TFastConnForm form(configFileName, parent);
    form.SetLanguage(simpleLanguage);
    CentreOnParentWindow(form);
    ExecModal(form);
    if (!form.ConnectRequested)
        return std::nullopt;
    return form.Result();
}

} // namespace lb
