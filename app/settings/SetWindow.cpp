/*
 * Shows the connection settings on a general and a proxy page and passes them between the file,
 * the controls and the FTP client. The controls are the working copy: LoadSettings fills them from
 * the file, while ApplySettings and SaveSettings both read them through Settings. Construction
 * already loads and applies the stored values, so the client is set up before the window is first
 * shown. Execute loads them again, runs the dialog, and after a cancel puts the stored values back
 * into the controls. Captions and hints come from one table in SetLanguage, which can be run again
 * at any time.
 */
#include "app/settings/SetWindow.h"

#include "app/lang/ScriptText.h"
#include "engine/Ftp.h"
#include "platform/ExecModal.h"
#include "platform/IniFile.h"
#include "platform/WindowPlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lb {

namespace {

// A label whose caption has a run of blanks where its spin control sits, so
// that the row reads "连接重试计数 [ 3 ] 次". The caption keeps its blanks;
// the run is drawn at least as wide as the control, whatever the font.
class TGapLabel : public QLabel {
public:
    // The spin control is a child of the label, so it moves and is deleted with it, and its
    // position is counted from the label's corner.
    explicit TGapLabel(QWidget* parent)
        : QLabel(parent)
        , Spin(new QSpinBox(this))
    {
    }

    QSpinBox* Spin;

    QSize sizeHint() const override
    {
        // Measured from the current caption and font, so the result changes with both; Place tells
        // the layout so.
        const TParts parts = Split();
        return {parts.Left + parts.Gap + fontMetrics().horizontalAdvance(parts.After) + 2, Spin->sizeHint().height()};
    }
    // The same as the preferred size, so that a layout does not squeeze the caption into the
    // control.
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Call this after each change of caption: setText alone leaves the spin control where the old
    // text had its gap. The control is centred in the gap; in the narrowest one, 60 pixels, it
    // starts 4 pixels after the text before it.
    void Place()
    {
        const TParts parts = Split();
        Spin->setGeometry(parts.Left + (parts.Gap - SpinWidth) / 2, 0, SpinWidth, Spin->sizeHint().height());
        setMinimumSize(sizeHint());
        updateGeometry();
    }

protected:
    // Replaces QLabel's own drawing, which would put the second part right after the blanks. The
    // gap may be wider than they are, so the two parts are drawn apart and the second starts at
    // Left + Gap.
    void paintEvent(QPaintEvent*) override
    {
        const TParts parts = Split();
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, parts.Before);
        painter.drawText(area.adjusted(parts.Left + parts.Gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, parts.After);
    }

private:
    static constexpr int SpinWidth = 52;

    struct TParts {
        QString Before;
        QString After;
        int Left = 0;
        int Gap = 0;
    };

    // Cuts the caption at its first run of two or more blanks; a single blank does not count as a
    // gap. "连接超时           秒" gives "连接超时" before and "秒" after. Without such a run the whole
    // caption is Before, After is empty, and the gap still has its least width, so the control
    // sits behind the text.
    TParts Split() const
    {
        const QString caption = text();
        const qsizetype start = caption.indexOf(QLatin1String("  "));
        qsizetype end = start < 0 ? caption.size() : start;
        while (end < caption.size() && caption.at(end) == ' ')
            ++end;
        TParts parts;
        parts.Before = caption.left(start < 0 ? caption.size() : start);
        parts.After = caption.mid(end);
        parts.Left = fontMetrics().horizontalAdvance(parts.Before);
        // The blanks' own width counts only when it exceeds the control's 52 pixels plus 8 to
        // spare.
        parts.Gap = std::max(fontMetrics().horizontalAdvance(caption.mid(parts.Before.size(), end - parts.Before.size())),
                             SpinWidth + 8);
        return parts;
    }
};

// LoadOptions clamps to the same ranges, so a loaded number is shown unchanged. With a narrower
// range here the control would alter it silently, and the next OK would store the altered one.
void ConfigureSpin(QSpinBox* spin, const TOptionRange& range)
{
    spin->setRange(range.Min, range.Max);
    spin->setValue(range.Default);
}

} // namespace

TSetForm::TSetForm(TIniFile& iniFile, TSkiff& skiff, const QByteArray& machineIdentity, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , IniFile(iniFile)
    , Skiff(skiff)
    , MachineIdentity(machineIdentity)
{
    setObjectName("SetForm");
    bsSkinPageControl1 = new QTabWidget(this);
    bsSkinPageControl1->setObjectName("bsSkinPageControl1");
    // The pages come first: the handler below, SetLanguage and LoadSettings all use the controls
    // made here.
    CreateGeneralPage();
    CreateProxyPage();
    // Each page has its own OK: Enter, wherever no button has the focus,
    // presses the one of the page shown.
    connect(bsSkinPageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        (page == 0 ? bsSkinButton1 : bsSkinButton3)->setDefault(true);
    });
    // The first page became current when its tab was added, before the handler was connected, so
    // its button is made the default by hand.
    bsSkinButton1->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bsSkinPageControl1);
    // Gives the controls captions to start with; FormShow sets the language actually wanted.
    SetLanguage(true);
    LoadSettings();
    ApplySettings();
}

// The buttons are handed back through the references, which lets both pages fill their own
// members. Either OK runs the same slot and so takes over both pages, not just the one shown.
QWidget* TSetForm::ButtonRow(QPushButton*& ok, QPushButton*& cancel, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ok = new QPushButton(row);
    cancel = new QPushButton(row);
    connect(ok, &QPushButton::clicked, this, &TSetForm::bsSkinButton1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addStretch();
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return row;
}

void TSetForm::CreateGeneralPage()
{
    bsSkinTabSheet1 = new QWidget(bsSkinPageControl1);
    bsSkinTabSheet1->setObjectName("bsSkinTabSheet1");
    auto* grid = new QGridLayout(bsSkinTabSheet1);
    grid->setVerticalSpacing(4);
    QLabel** labels[] = {&Label2, &Label3, &Label4, &Label5};
    QSpinBox** spins[] = {&SetConnectRetries, &SetConnectRetryInterval, &SetConnectNoopInterval, &SetConnectTimeOut};
    const TOptionRange ranges[] = {ConnectRetriesRange, ConnectRetryIntervalRange, ConnectNoopIntervalRange,
                                   ConnectTimeOutRange};
    // The three arrays are matched by index: a further row needs an entry in each of them and a
    // higher count here.
    for (int row = 0; row < 4; ++row) {
        // SetLanguage casts these four labels back to TGapLabel without a check, so they must be
        // made as that type.
        auto* label = new TGapLabel(bsSkinTabSheet1);
        *labels[row] = label;
        *spins[row] = label->Spin;
        ConfigureSpin(*spins[row], ranges[row]);
        grid->addWidget(*labels[row], row, 0);
    }
    SetConnectPassive = new QCheckBox(bsSkinTabSheet1);
    SetConnectCache = new QCheckBox(bsSkinTabSheet1);
    Label6 = new QLabel(bsSkinTabSheet1);
    Label7 = new QLabel(bsSkinTabSheet1);
    SetConnectAnonymous = new QLineEdit(bsSkinTabSheet1);
    SetConnectAnonymousPassword = new QLineEdit(bsSkinTabSheet1);
    grid->addWidget(SetConnectPassive, 0, 1, 1, 2);
    grid->addWidget(SetConnectCache, 1, 1, 1, 2);
    grid->addWidget(Label6, 2, 1);
    grid->addWidget(SetConnectAnonymous, 2, 2);
    grid->addWidget(Label7, 3, 1);
    grid->addWidget(SetConnectAnonymousPassword, 3, 2);
    grid->setColumnStretch(2, 1);
    // The empty row 4 takes up spare height, which keeps the buttons in row 5 at the bottom.
    grid->setRowStretch(4, 1);
    grid->addWidget(ButtonRow(bsSkinButton1, bsSkinButton2, bsSkinTabSheet1), 5, 0, 1, 3);
    bsSkinPageControl1->addTab(bsSkinTabSheet1, QString());
}

void TSetForm::CreateProxyPage()
{
    bsSkinTabSheet2 = new QWidget(bsSkinPageControl1);
    bsSkinTabSheet2->setObjectName("bsSkinTabSheet2");
    auto* grid = new QGridLayout(bsSkinTabSheet2);
    grid->setVerticalSpacing(4);
    Label8 = new QLabel(bsSkinTabSheet2);
    Label9 = new QLabel(bsSkinTabSheet2);
    Label10 = new QLabel(bsSkinTabSheet2);
    Label11 = new QLabel(bsSkinTabSheet2);
    Label12 = new QLabel(bsSkinTabSheet2);
    SetConnectProxyServer = new QLineEdit(bsSkinTabSheet2);
    SetConnectProxyUserName = new QLineEdit(bsSkinTabSheet2);
    SetConnectProxyPassword = new QLineEdit(bsSkinTabSheet2);
    SetConnectProxyPassword->setEchoMode(QLineEdit::Password);
    SetConnectProxyPort = new QLineEdit(bsSkinTabSheet2);
    SetConnectProxyType = new QComboBox(bsSkinTabSheet2);
    // An item's position is its proxy kind: ShowSettings sets the index from the enum and Settings
    // casts it back. The order must therefore stay that of TSkiffProxyType, or another kind would
    // be stored and applied.
    SetConnectProxyType->addItems(
        {"proxyNone", "proxyHost", "proxyHostUser", "proxyOpen", "proxySite", "proxyUserSite"});
    // Typing a new password is what lets it replace an unreadable stored one.
    connect(SetConnectProxyPassword, &QLineEdit::textEdited, this, [this] {
        // The textEdited signal comes from the user's editing and not from setText, so
        // ShowSettings can fill the field without clearing the flag.
        ProxyPasswordUnreadable = false;
        ShowProxyPasswordNotice();
    });
    grid->addWidget(Label8, 0, 0);
    grid->addWidget(SetConnectProxyServer, 0, 1);
    grid->addWidget(Label11, 0, 2);
    grid->addWidget(SetConnectProxyPort, 0, 3);
    grid->addWidget(Label9, 1, 0);
    grid->addWidget(SetConnectProxyUserName, 1, 1, 1, 3);
    // A full row, so the notice about an unreadable password fits.
    grid->addWidget(Label10, 2, 0);
    grid->addWidget(SetConnectProxyPassword, 2, 1, 1, 3);
    grid->addWidget(Label12, 3, 0);
    grid->addWidget(SetConnectProxyType, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    grid->addWidget(ButtonRow(bsSkinButton3, bsSkinButton4, bsSkinTabSheet2), 5, 0, 1, 4);
    bsSkinPageControl1->addTab(bsSkinTabSheet2, QString());
}

// Safe to repeat, as it replaces captions and hints and leaves entered values alone. A new control
// needs a row in the table to get its texts.
void TSetForm::SetLanguage(bool simplified)
{
    SimpleLanguage = simplified;
    setWindowTitle(TScriptText{"设置", "設置"}.In(simplified));
    bsSkinPageControl1->setTabText(0, TScriptText{"常 规", "常 規"}.In(simplified));
    bsSkinPageControl1->setTabText(1, QString::fromUtf8("代 理"));
    struct TCaption {
        QWidget* Control;
        TScriptText Caption;
        TScriptText Hint;
    };
    const TCaption captions[] = {
        {Label2, {"连接重试计数           次", "連接重試計數           次"}, {"服务器连接错误重试连接次数", "服務器連接錯誤重試連接次數"}},
        {Label3, {"连接重试延迟       秒", "連接重試延遲       秒"}, {"重试连接的间隔时间", "重試連接的間隔時間"}},
        {Label4, {"发送保持活动命令       秒", "發送保持活動命令       秒"}, {"如无操作则自动发送信号保持连接的间隔时间", "如無操作則自動發送信號保持連接的間隔時間"}},
        {Label5, {"连接超时           秒", "連接超時           秒"}, {"连接服务器超时的间隔时间", "連接服務器超時的間隔時間"}},
        {Label6, {"匿名用户", "匿名用戶"}, {"", ""}},
        {Label7, {"匿名密码", "匿名密碼"}, {"", ""}},
        {SetConnectPassive, {"使用被动模式", "使用被動模式"}, {"使用被动模式连接到服务器", "使用被動模式連接到服務器"}},
        {SetConnectCache, {"使用缓存目录", "使用緩存目錄"}, {"缓存站点文件夹列表，可加速显示", "緩存站點文件夾列表，可加速顯示"}},
        {SetConnectAnonymous, {"", ""}, {"当连接到匿名站点，将作为匿名站点的用户名", "當連接到匿名站點，將作爲匿名站點的用戶名"}},
        {SetConnectAnonymousPassword, {"", ""}, {"当连接到匿名站点，将作为匿名站点的密码", "當連接到匿名站點，將作爲匿名站點的密碼"}},
        {bsSkinButton1, {"确  定", "確  定"}, {"", ""}},
        {bsSkinButton3, {"确  定", "確  定"}, {"", ""}},
        {bsSkinButton2, {"取  消", "取  消"}, {"", ""}},
        {bsSkinButton4, {"取  消", "取  消"}, {"", ""}},
        {Label8, {"主机：", "主機："}, {"", ""}},
        {Label9, {"用户：", "用戶："}, {"", ""}},
        {Label10, {"密码：", "密碼："}, {"", ""}},
        {Label11, {"端口：", "端口："}, {"", ""}},
        {Label12, {"类型：", "類型："}, {"", ""}},
        {SetConnectProxyServer, {"", ""}, {"代理服务器的网络地址或IP", "代理服務器的網絡地址或IP"}},
        {SetConnectProxyUserName, {"", ""}, {"某些代理服务器需要提供用户认证，这里是认证用户名", "某些代理服務器需要提供用戶認證，這裏是認證用戶名"}},
        {SetConnectProxyPassword, {"", ""}, {"某些代理服务器需要提供用户认证，这里是认证密码", "某些代理服務器需要提供用戶認證，這裏是認證密碼"}},
        {SetConnectProxyPort, {"", ""}, {"代理服务器的端口", "代理服務器的端口"}},
        {SetConnectProxyType, {"", ""}, {"代理服务器的类型", "代理服務器的類型"}},
    };
    for (const TCaption& caption : captions) {
        caption.Control->setStatusTip(caption.Hint.In(simplified));
        // Check boxes are caught by the button cast. Line edits and the combo box match neither
        // cast, so the empty captions in their rows are not used and their content stays.
        if (auto* label = qobject_cast<QLabel*>(caption.Control))
            label->setText(caption.Caption.In(simplified));
        else if (auto* button = qobject_cast<QAbstractButton*>(caption.Control))
            button->setText(caption.Caption.In(simplified));
    }
    // Runs after the loop above because Place measures the new caption. The spin control gets the
    // hint of its label, so the whole row shows the same one.
    for (QLabel* label : {Label2, Label3, Label4, Label5}) {
        auto* gapLabel = static_cast<TGapLabel*>(label);
        gapLabel->Spin->setStatusTip(label->statusTip());
        gapLabel->Place();
    }
    // The notice is worded by SimpleLanguage, so it has to be set again after a change of script.
    ShowProxyPasswordNotice();
}

// A placeholder is visible only while the field is empty, which it is when the password could not
// be deciphered. It is not part of the field's text, so Settings does not pick it up as a
// password.
void TSetForm::ShowProxyPasswordNotice()
{
    SetConnectProxyPassword->setPlaceholderText(
        ProxyPasswordUnreadable
            ? TScriptText{"已保存的密码无法读取，请重新输入", "已保存的密碼無法讀取，請重新輸入"}.In(SimpleLanguage)
            : QString());
}

void TSetForm::ShowSettings(const TOptionSettings& options)
{
    SetConnectRetries->setValue(options.ConnectRetries);
    SetConnectRetryInterval->setValue(options.ConnectRetryInterval);
    SetConnectNoopInterval->setValue(options.ConnectNoopInterval);
    SetConnectTimeOut->setValue(options.ConnectTimeOut);
    SetConnectPassive->setChecked(options.ConnectPassive);
    SetConnectCache->setChecked(options.ConnectCache);
    SetConnectAnonymous->setText(options.ConnectAnonymous);
    SetConnectAnonymousPassword->setText(options.ConnectAnonymousPassword);
    SetConnectProxyServer->setText(options.ConnectProxyServer);
    SetConnectProxyUserName->setText(options.ConnectProxyUserName);
    SetConnectProxyPassword->setText(options.ConnectProxyPassword);
    SetConnectProxyPort->setText(options.ConnectProxyPort);
    SetConnectProxyType->setCurrentIndex(options.ConnectProxyType);
    // Taken from the options, since an empty field alone proves nothing: a site without a proxy
    // password has one as well.
    ProxyPasswordUnreadable = options.ProxyPasswordUnreadable;
    ShowProxyPasswordNotice();
}

// Gives what the controls hold now, saved or not. The port stays as typed and is judged only when
// it is saved or applied.
TOptionSettings TSetForm::Settings() const
{
    TOptionSettings options;
    options.ConnectRetries = SetConnectRetries->value();
    options.ConnectRetryInterval = SetConnectRetryInterval->value();
    options.ConnectNoopInterval = SetConnectNoopInterval->value();
    options.ConnectTimeOut = SetConnectTimeOut->value();
    options.ConnectPassive = SetConnectPassive->isChecked();
    options.ConnectCache = SetConnectCache->isChecked();
    options.ConnectAnonymous = SetConnectAnonymous->text();
    options.ConnectAnonymousPassword = SetConnectAnonymousPassword->text();
    options.ConnectProxyServer = SetConnectProxyServer->text();
    options.ConnectProxyUserName = SetConnectProxyUserName->text();
    options.ConnectProxyPassword = SetConnectProxyPassword->text();
    options.ConnectProxyPort = SetConnectProxyPort->text();
    options.ConnectProxyType = TSkiffProxyType(SetConnectProxyType->currentIndex());
    // Carried along so that SaveOptions leaves an undeciphered password in the file when the user
    // has typed no new one.
    options.ProxyPasswordUnreadable = ProxyPasswordUnreadable;
    return options;
}

void TSetForm::LoadSettings() { ShowSettings(LoadOptions(IniFile, MachineIdentity)); }

void TSetForm::SaveSettings() { SaveOptions(IniFile, Settings(), MachineIdentity); }

// Takes the values from the controls, not the file, so LoadSettings must run first where the
// stored ones are meant.
void TSetForm::ApplySettings() { ApplyOptions(Settings(), Skiff); }

void TSetForm::bsSkinButton1Click()
{
    // Both calls read the same controls, so the client and the file are given the same settings.
    // Accepting then makes Execute skip its reload.
    ApplySettings();
    SaveSettings();
    QDialog::accept();
}

// Starts from the file again, so the window opens with the stored settings, and the client is
// brought in line with them even if the user then cancels.
void TSetForm::FormShow(bool simpleLanguage)
{
    LoadSettings();
    ApplySettings();
    // If the proxy page was shown last, this change of page also makes the first page's OK the
    // default again.
    bsSkinPageControl1->setCurrentIndex(0);
    SetLanguage(simpleLanguage);
}

int TSetForm::Execute(bool simpleLanguage)
{
    FormShow(simpleLanguage);
    resize(417, 215);
    // After the resize, because the centred position depends on the window's size.
    CentreOnParentWindow(*this);
    const int result = ExecModal(*this);
    // The connect routine reads the controls: what was typed and cancelled
    // must not reach the next connection.
    if (result != QDialog::Accepted)
        LoadSettings();
    return result;
}

// Qt passes a status tip event from the control up through its parents, so the hints of all
// controls arrive here. An empty tip is passed on too, which lets the receiver clear its text.
// Returning true ends the handling; without a receiver the event takes QDialog's usual way.
bool TSetForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && OnHint) {
        OnHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

} // namespace lb
