// The protocol log: formatting of messages into stored lines, the line model
// and its painting, the client's listeners, copying and long-line hints.
#include "remoteviews/FtpMsg.h"

#include "engine/Ftp.h"
#include "engine/FtpNameCodec.h"
#include "platform/PlainText.h"
#include "remoteviews/StyleArrows.h"
#include "platform/TextCodec.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <charconv>
#include <deque>

namespace lb {

namespace {

constexpr int IndentRole = Qt::UserRole + 1;

constexpr std::string_view kCrLf = "\r\n";

struct TKindStyle {
    std::string_view Colour;
    std::string_view Prefix[3]; // MLChina, MLChinaGB, MLEnglish
};

constexpr std::string_view clBlack = "clBlack";
constexpr std::string_view clGreen = "clGreen";
constexpr std::string_view clRed = "clRed";
constexpr std::string_view clBlue = "clBlue";

// By message kind; every English prefix is twelve characters wide.
constexpr TKindStyle kKindStyles[] = {
    {clGreen, {"【命令】", "【命令】", "COMMAND:>   "}},
    {clRed, {"【调试】", "【調試】", "DEBUG:>     "}},
    {clRed, {"【错误】", "【錯誤】", "ERROR:>     "}},
    {clBlack, {"", "", ""}},
    {clBlack, {"【回复】", "【回複】", "            "}},
    {clBlue, {"【状态】", "【狀態】", "STATUS:>    "}},
};
constexpr TKindStyle kOtherKind{clBlack, {"", "", ""}};

// The prefix whose width indents continuation lines.
constexpr std::string_view kReplyPrefix = "【回复】";
constexpr std::string_view kEnglishIndent = "            ";

const TKindStyle& KindStyle(uint8_t Kind)
{
    return Kind < std::size(kKindStyles) ? kKindStyles[Kind] : kOtherKind;
}

std::size_t LanguageColumn(TMessengerLanguage Language)
{
    // A language byte the log does not know is shown like traditional.
    return Language == MLChina ? 0 : Language == MLEnglish ? 2 : 1;
}

// Blanks and control characters (every byte up to the blank) at both ends.
std::string_view Trimmed(std::string_view Text)
{
    auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// The lines a message shows with their indents: the part before the first
// CR LF, then each further part that a CR LF ends; the rest after the last
// CR LF is not shown.
std::vector<std::pair<std::string_view, bool>> SplitMessage(std::string_view Text)
{
    std::vector<std::pair<std::string_view, bool>> Lines;
    std::size_t End = Text.find(kCrLf);
    if (End == std::string_view::npos) {
        Lines.emplace_back(Text, false);
        return Lines;
    }
    Lines.emplace_back(Text.substr(0, End), false);
    for (std::size_t Start = End + kCrLf.size(); (End = Text.find(kCrLf, Start)) != std::string_view::npos;
         Start = End + kCrLf.size())
        Lines.emplace_back(Text.substr(Start, End - Start), true);
    return Lines;
}

std::string Translate(std::string_view Colour, std::string_view Line, TMessengerLanguage Language)
{
    if (Colour == clBlack)
        return TranslateReply(Line, Language);
    if (Colour == clRed)
        return TranslateError(Line, Language);
    if (Colour == clBlue)
        return TranslateStatus(Line, Language);
    if (Colour == clGreen)
        return TranslateCommand(Line, Language);
    return std::string(Line);
}

QColor ColourOf(std::string_view Name)
{
    if (Name == clGreen)
        return QColor(0x00, 0x80, 0x00);
    if (Name == clRed)
        return QColor(0xFF, 0x00, 0x00);
    if (Name == clBlue)
        return QColor(0x00, 0x00, 0xFF);
    return QColor(Qt::black);
}

// The system's CJK font stands in for the log's Chinese font; Qt falls back
// to whatever is installed when none of these is.
QFont LogFont(const QFont& Base)
{
    QFont Font = Base;
    Font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")});
    Font.setPixelSize(12);
    return Font;
}

// Hints of the whole program show at once; arrows are drawn with a palette
// that only their colour decides (see StyleArrows.h).
class THintPauseStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override
    {
        if (Hint == SH_ToolTip_WakeUpDelay)
            return 0;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override
    {
        if (Option != nullptr && IsPlainArrow(Element)) {
            const QStyleOption Arrow = WithArrowPalette(*Option);
            QProxyStyle::drawPrimitive(Element, &Arrow, Painter, Widget);
            return;
        }
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }
};

void SetApplicationHintPauseZero()
{
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!App || dynamic_cast<THintPauseStyle*>(QApplication::style()))
        return;
    // A proxy over a fresh copy of the present style, which the application
    // owns (and deletes the old one).
    QApplication::setStyle(new THintPauseStyle(QApplication::style()->name()));
}

// A hint is one row of plain text, which the screen's edge would cut: a
// line wider than `Width` is broken into rows that each fit (between any two
// characters: Chinese has no blanks to break at).
QString FittedRows(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    QString Fitted;
    QString Row;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const qsizetype Length = Text[I].isHighSurrogate() && I + 1 < Text.size() ? 2 : 1;
        const QString Character = Text.mid(I, Length);
        I += Length - 1;
        if (!Row.isEmpty() && Metrics.horizontalAdvance(Row + Character) > Width) {
            Fitted += Row + u'\n';
            Row.clear();
        }
        Row += Character;
    }
    return Fitted + Row;
}

// Paints one stored line: its colour (black when selected or current) at its
// indent, centred vertically.
class TSkiffMessengerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const QString Text = Index.data(Qt::DisplayRole).toString();
        QStyleOptionViewItem Background = Option;
        initStyleOption(&Background, Index);
        Background.text.clear();
        const QWidget* Widget = Option.widget;
        QStyle* Style = Widget ? Widget->style() : QApplication::style();
        Style->drawPrimitive(QStyle::PE_PanelItemViewItem, &Background, Painter, Widget);
        if (Text.isEmpty())
            return;
        const bool Marked = Option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const QColor Colour = Marked ? QColor(Qt::black) : Index.data(Qt::ForegroundRole).value<QColor>();
        const int TextHeight = Option.fontMetrics.height();
        const int Top = Option.rect.top() + (Option.rect.height() - TextHeight) / 2;
        const int Left = Option.rect.left() + Index.data(IndentRole).toInt();
        Painter->save();
        Painter->setPen(Colour);
        Painter->setFont(Option.font);
        Painter->drawText(QRect(Left, Top, Option.rect.right() - Left + 1, TextHeight),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Items span the viewport; long lines are read through their hint.
        return QSize(1, TSkiffMessenger::ItemHeight);
    }
};

} // namespace

TStoredLine SplitStoredLine(std::string_view Stored)
{
    TStoredLine Result;
    const auto Field = [&Stored]() {
        const std::size_t End = Stored.find(TSkiffMessenger::FieldSeparator);
        const std::string_view Value = Stored.substr(0, End);
        Stored.remove_prefix(End == std::string_view::npos ? Stored.size()
                                                          : End + TSkiffMessenger::FieldSeparator.size());
        return Value;
    };
    Result.Colour = Field();
    const std::string_view Indent = Field();
    std::from_chars(Indent.data(), Indent.data() + Indent.size(), Result.Indent);
    Result.Text = Field();
    return Result;
}

// The stored lines of the log, oldest first.
class TSkiffMessengerItems : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override
    {
        return Parent.isValid() ? 0 : static_cast<int>(Lines.size());
    }

    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (!Index.isValid() || Index.row() >= rowCount())
            return {};
        const TStoredLine Line = SplitStoredLine(Lines[static_cast<std::size_t>(Index.row())]);
        switch (Role) {
        case Qt::DisplayRole:
            return QString::fromUtf8(Line.Text.data(), static_cast<qsizetype>(Line.Text.size()));
        case Qt::ForegroundRole:
            return ColourOf(Line.Colour);
        case IndentRole:
            return Line.Indent;
        default:
            return {};
        }
    }

    const std::string& Line(int Row) const { return Lines[static_cast<std::size_t>(Row)]; }

    void Append(std::vector<std::string>& New)
    {
        if (New.empty())
            return;
        const int First = rowCount();
        beginInsertRows(QModelIndex(), First, First + static_cast<int>(New.size()) - 1);
        for (std::string& Line : New)
            Lines.push_back(std::move(Line));
        endInsertRows();
        New.clear();
    }

    // Drops the oldest lines beyond Limit.
    void KeepNewest(int Limit)
    {
        const int Excess = rowCount() - Limit;
        if (Excess <= 0)
            return;
        beginRemoveRows(QModelIndex(), 0, Excess - 1);
        Lines.erase(Lines.begin(), Lines.begin() + Excess);
        endRemoveRows();
    }

    void Clear()
    {
        beginResetModel();
        Lines.clear();
        endResetModel();
    }

private:
    std::deque<std::string> Lines;
};

TSkiffMessenger::TSkiffMessenger(QWidget* Parent)
    : QListView(Parent)
    , FItems(new TSkiffMessengerItems(this))
{
    setModel(FItems);
    setItemDelegate(new TSkiffMessengerDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setFont(LogFont(font()));
    SetApplicationHintPauseZero();
}

TSkiffMessenger::~TSkiffMessenger() { DetachClient(); }

// ---- Client ----

void TSkiffMessenger::SetClient(TSkiff* Value)
{
    if (Value == FClient.data())
        return;
    DetachClient();
    FClient = Value;
    if (!Value)
        return;
    InfoSlot = Value->AddInfoListener(
        [this](QObject* Sender, FtpInfo Info, const std::string& Text) { InfoListener(Sender, Info, Text); });
    ErrorSlot = Value->AddErrorListener(
        [this](QObject* Sender, FtpError Error, const std::string& Text) { ErrorListener(Sender, Error, Text); });
}

// Takes the listeners back from the present client. A client destroyed
// before the log holds nothing that could call the log any more.
void TSkiffMessenger::DetachClient()
{
    if (TSkiff* Old = FClient.data()) {
        if (InfoSlot != -1)
            Old->RemoveInfoListener(InfoSlot);
        if (ErrorSlot != -1)
            Old->RemoveErrorListener(ErrorSlot);
    }
    FClient = nullptr;
    InfoSlot = -1;
    ErrorSlot = -1;
}

void TSkiffMessenger::SetStyle(TMessengerStyle Value)
{
    FStyle = Value;
    setFont(LogFont(font()));
}

// ---- Formatting ----

void TSkiffMessenger::AddMessage(std::string_view Text, uint8_t Kind)
{
    if (Trimmed(Text).empty() || FStyle != msgClassic)
        return;
    IndentWidth = fontMetrics().horizontalAdvance(
        QString::fromUtf8(Language == MLEnglish ? kEnglishIndent.data() : kReplyPrefix.data(),
                          static_cast<qsizetype>(Language == MLEnglish ? kEnglishIndent.size()
                                                                       : kReplyPrefix.size())));
    const TKindStyle& Style = KindStyle(Kind);
    std::string Working(Style.Prefix[LanguageColumn(Language)]);
    // Servers send names and replies in their own encoding (GBK on older
    // ones, and a folder's own on servers whose folders differ); the log
    // keeps them as the text they read as, a path part by part. The
    // program's own lines are UTF-8 text already and must not be read as the
    // server's. A byte-order mark leading a name is spelled as the panes
    // spell it: drawn as nothing it would hide part of the name.
    const bool FromServer = Kind == mkReply || Kind == mkCommand;
    Working += WithByteOrderMarksShown(FromServer && FClient ? ShownServerLine(*FClient, Text)
                                                             : ShownName(TNameEncoding::Utf8, Text))
                   .toStdString();
    for (const auto& [Line, Continued] : SplitMessage(Working))
        AddColoredLine(Style.Colour, Continued ? IndentWidth : 0, Line);
    FlushPendingLines();
    if (AutoScroll)
        scrollToBottom();
}

void TSkiffMessenger::AddColoredLine(std::string_view Colour, int Indent, std::string_view Line)
{
    if (SkipBlankLines && Trimmed(Line).empty())
        return;
    std::string Shown;
    if (Colour == clGreen) {
        // A long log is emptied at a command, never in the middle of a reply.
        if (Count() + static_cast<int>(FPending.size()) > ClearAboveLines) {
            FItems->Clear();
            FPending.clear();
        }
        // Credentials never show, in any language.
        Shown = MaskCredentialCommand(Line);
        Line = Shown;
    }
    if (Language != MLEnglish)
        Shown = Translate(Colour, Line, Language);
    else
        Shown = std::string(Line);
    if (!Logging)
        return;
    std::string Stored(Colour);
    Stored += FieldSeparator;
    Stored += std::to_string(Indent);
    Stored += FieldSeparator;
    Stored += Shown;
    Stored += FieldSeparator;
    FPending.push_back(std::move(Stored));
}

void TSkiffMessenger::FlushPendingLines()
{
    const auto Limit = static_cast<std::size_t>(HardLineLimit);
    if (FPending.size() > Limit)
        FPending.erase(FPending.begin(), FPending.end() - static_cast<std::ptrdiff_t>(Limit));
    FItems->Append(FPending);
    FItems->KeepNewest(HardLineLimit);
}

// ---- Lines ----

int TSkiffMessenger::Count() const { return FItems->rowCount(); }

std::string TSkiffMessenger::StoredLine(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems->Line(Index) : std::string();
}

std::string TSkiffMessenger::GetLineText(int Index) const { return SplitStoredLine(StoredLine(Index)).Text; }

void TSkiffMessenger::Clear() { FItems->Clear(); }

void TSkiffMessenger::CopyRows(const std::vector<int>& Rows) const
{
    if (Rows.empty())
        return;
    std::string Text;
    for (int Row : Rows) {
        Text += GetLineText(Row);
        Text += kCrLf;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

void TSkiffMessenger::CopySelectedToClipboard() const
{
    std::vector<int> Rows;
    for (const QModelIndex& Index : selectionModel()->selectedRows())
        Rows.push_back(Index.row());
    std::sort(Rows.begin(), Rows.end());
    CopyRows(Rows);
}

void TSkiffMessenger::CopyAllToClipboard() const
{
    std::vector<int> Rows(static_cast<std::size_t>(Count()));
    for (std::size_t Row = 0; Row < Rows.size(); ++Row)
        Rows[Row] = static_cast<int>(Row);
    CopyRows(Rows);
}

void TSkiffMessenger::keyPressEvent(QKeyEvent* Event)
{
    // Cut copies too: the log is read-only.
    const bool Control = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (Control && (Event->key() == Qt::Key_C || Event->key() == Qt::Key_X)) {
        CopySelectedToClipboard();
        Event->accept();
        return;
    }
    QListView::keyPressEvent(Event);
}

// ---- Hints ----

TLineHint TSkiffMessenger::ItemHint(const QPoint& ViewportPos)
{
    TLineHint Hint;
    const QModelIndex Index = indexAt(ViewportPos);
    Hint.ItemIndex = Index.isValid() ? Index.row() : -1;
    HintItemIndex = Hint.ItemIndex;
    if (Index.isValid()) {
        const QString Text = Index.data(Qt::DisplayRole).toString();
        if (viewport()->fontMetrics().horizontalAdvance(Text) > width() - HintMargin) {
            const int Room = screen()->availableGeometry().width() - 2 * HintMargin;
            Hint.Text = FittedRows(Text, QFontMetrics(QToolTip::font()), Room);
            Hint.ScreenPos = viewport()->mapToGlobal(visualRect(Index).topLeft());
            Hint.DisplayMs = HintDisplayMs;
            return Hint;
        }
    }
    Hint.Text = toolTip();
    Hint.ScreenPos = viewport()->mapToGlobal(ViewportPos);
    return Hint;
}

// The splitter gives a log shown again no height at first, then its own:
// a log that followed its newest lines keeps following them through any
// change of size.
void TSkiffMessenger::resizeEvent(QResizeEvent* Event)
{
    const QScrollBar* Bar = verticalScrollBar();
    const bool AtNewest = Bar->value() == Bar->maximum();
    QListView::resizeEvent(Event);
    if (AutoScroll && AtNewest)
        scrollToBottom();
}

void TSkiffMessenger::ShowHint(const QPoint& ViewportPos)
{
    const TLineHint Hint = ItemHint(ViewportPos);
    if (Hint.Text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(Hint.ScreenPos, PlainHint(Hint.Text), viewport(), QRect(), Hint.DisplayMs);
}

void TSkiffMessenger::mouseMoveEvent(QMouseEvent* Event)
{
    // Moving to another line replaces the hint at once.
    const QModelIndex Index = indexAt(Event->position().toPoint());
    const int Row = Index.isValid() ? Index.row() : -1;
    if (Row != HintItemIndex) {
        QToolTip::hideText();
        ShowHint(Event->position().toPoint());
    }
    QListView::mouseMoveEvent(Event);
}

bool TSkiffMessenger::viewportEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        ShowHint(static_cast<QHelpEvent*>(Event)->pos());
        return true;
    }
    return QListView::viewportEvent(Event);
}

// ---- Listeners ----

std::string TSkiffMessenger::ConnectionText(const std::string& Address) const
{
    const std::string Server = FClient ? FClient->Server : std::string();
    const std::string Waiting = " waiting for welcome message\r\n";
    if (Server.empty() && Address.empty())
        return "Connected to specified server" + Waiting;
    if (!Server.empty() && Server != Address && !Address.empty()) {
        const std::string Start = "Connected to " + Server + "(IP: " + Address + ")";
        switch (Language) {
        case MLChina:
            return Start + " 等待欢迎消息";
        case MLEnglish:
            return Start + Waiting;
        default:
            return Start + " 等待歡迎消息";
        }
    }
    if (!Server.empty() && Server != Address)
        return "Connected to " + Server;
    return "Connected to " + Address + Waiting;
}

void TSkiffMessenger::InfoListener(QObject*, FtpInfo Info, const std::string& Text)
{
    if (OnMessageShow) {
        bool Show = true;
        OnMessageShow(this, Info, Show);
        if (!Show)
            return;
    }
    switch (Info) {
    case infoConnecting:
        AddMessage(ConnectionText(Text), mkStatus);
        ConnectShown = true;
        break;
    case infoNotConnected:
        if (ConnectShown) {
            AddMessage("Disconnected\r\n", mkStatus);
            ConnectShown = false;
        }
        break;
    case infoReply:
        AddMessage(Text, mkReply);
        break;
    case infoCommand:
        AddMessage(Text, mkCommand);
        break;
    case infoCanResume:
    case infoCannotResume:
    case infoNothingToDo:
        AddMessage(Text + "\r\n", mkStatus);
        break;
    case infoDebug:
        AddMessage(Text, mkDebug);
        break;
    case infoLoggedIn:
        AddMessage("Login successful\r\n", mkStatus);
        break;
    case infoRetrying:
        AddMessage("Retrying...\r\n", mkStatus);
        break;
    default:
        break;
    }
}

void TSkiffMessenger::ErrorListener(QObject*, FtpError Error, const std::string& Text)
{
    if (OnErrorShow) {
        bool Show = true;
        OnErrorShow(this, Error, Show);
        if (!Show)
            return;
    }
    AddMessage(Text + "\r\n", mkError);
}

} // namespace lb
