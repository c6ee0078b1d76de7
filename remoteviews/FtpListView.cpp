#include "remoteviews/FtpListView.h"

#include "engine/Ftp.h"
#include "engine/FtpMisc.h"
#include "platform/Application.h"
#include "platform/CurrentRowKeys.h"
#include "platform/WaitCursor.h"
#include "remoteviews/FtpListViewDrag.h"
#include "remoteviews/FtpListViewModel.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QScreen>
#include <QStackedLayout>
#include <QTreeView>
#include <QUrl>

#include <set>

namespace lb {

// The report view and the icon view: Qt's views with the drag start and the
// file drop handed to the list.
template <class Base>
class TSkiffItemView : public Base {
public:
    explicit TSkiffItemView(TSkiffListView* List)
        : Base(List)
        , Owner(List)
    {
    }

protected:
    void startDrag(Qt::DropActions Actions) override
    {
        if (!Owner->HandleStartDrag())
            Base::startDrag(Actions);
    }
    void dragEnterEvent(QDragEnterEvent* Event) override { Owner->ViewDragEnter(Event); }
    void dragMoveEvent(QDragMoveEvent* Event) override { Owner->ViewDragMove(Event); }
    void dragLeaveEvent(QDragLeaveEvent* Event) override
    {
        Base::dragLeaveEvent(Event);
        Owner->ViewDragLeave();
    }
    void dropEvent(QDropEvent* Event) override { Owner->ViewDrop(Event); }
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (this->state() != QAbstractItemView::EditingState)
            SelectCurrentRowForKey(*this, *Event);
        if (!Owner->ViewKey(Event))
            Base::keyPressEvent(Event);
    }
    void mouseDoubleClickEvent(QMouseEvent* Event) override
    {
        Base::mouseDoubleClickEvent(Event);
        if (Event->button() == Qt::LeftButton && Owner->OnDblClick)
            CallGuarded(Owner->OnDblClick, Owner);
    }

private:
    TSkiffListView* Owner;
};

namespace {

int ScreenWidth()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen ? Screen->geometry().width() : 0;
}


// The same as Assign, but copies each column whole: a long listing is copied
// in a fraction of the time that appending entry by entry takes.
TSkiffFileInfoList CopyOf(const TSkiffFileInfoList& Source)
{
    TSkiffFileInfoList Copy = Source;
    Copy.ClearColumn(TSkiffFileInfoList::colSortKey);
    return Copy;
}

} // namespace

TSkiffListView::TSkiffListView(QWidget* Parent)
    : QWidget(Parent)
    , FModel(new TSkiffListModel(this))
    , Selection(new QItemSelectionModel(FModel, this))
    , Report(new TSkiffItemView<QTreeView>(this))
    , Icons(new TSkiffItemView<QListView>(this))
    , Stack(new QStackedLayout(this))
    , Columns(DefaultFtpColumnTable(ScreenWidth()))
{
    OnColumnClick = [this](QObject*, TFtpFileInfo Kind) { ColumnClick(Kind); };
    ConfigureViews();
    RebuildColumns();
    SetViewStyle(vsIcon);
}

TSkiffListView::~TSkiffListView()
{
    Detach();
    // The model reads its header captions from this view's column table.
    // Hiding a shown view makes the header ask for them once more; left to
    // QWidget's own destructor, that happens after the table is gone.
    hide();
}

void TSkiffListView::ConfigureViews()
{
    Stack->setContentsMargins(0, 0, 0, 0);
    Stack->addWidget(Icons);
    Stack->addWidget(Report);
    for (QAbstractItemView* View : {static_cast<QAbstractItemView*>(Report), static_cast<QAbstractItemView*>(Icons)}) {
        View->setModel(FModel);
        QItemSelectionModel* Own = View->selectionModel();
        View->setSelectionModel(Selection);
        delete Own;
        View->setDragEnabled(true);
        View->setDragDropMode(QAbstractItemView::DragOnly);
        View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    Report->setRootIsDecorated(false);
    Report->setItemsExpandable(false);
    Report->setUniformRowHeights(true);
    Report->setAllColumnsShowFocus(true);
    Report->setSelectionBehavior(QAbstractItemView::SelectRows);
    Report->setSortingEnabled(false);
    QHeaderView* Header = Report->header();
    Header->setStretchLastSection(false);
    Header->setSectionsClickable(true);
    Header->setSectionsMovable(false);
    Header->setSectionResizeMode(QHeaderView::Interactive);
    connect(Header, &QHeaderView::sectionClicked, this, [this](int Section) { HeaderClicked(Section); });
    Icons->setUniformItemSizes(true);
    Icons->setMovement(QListView::Static);
    Icons->setResizeMode(QListView::Adjust);
    Icons->setWrapping(true);
    Icons->setModelColumn(0);
    SetAccept(FAccept);
    SetMultiSelect(false);
}

// ---- Properties -------------------------------------------------------

void TSkiffListView::SetLanguage(TLanguage Value)
{
    FLanguage = Value;
    FModel->SetTypeLanguage(Value == TLanguage::China     ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)
                            : Value == TLanguage::ChinaGB ? QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)
                                                          : QLocale(QLocale::English, QLocale::UnitedStates));
    for (int Kind = 0; Kind < FtpColumnKinds; ++Kind)
        Columns[Kind].Caption = FtpColumnCaption(static_cast<TFtpFileInfo>(Kind), Value);
    RebuildColumns();
}

void TSkiffListView::SetFolderTypeName(const QString& Value) { FModel->SetFolderTypeName(Value); }

void TSkiffListView::SetViewColumns(TFtpFileInfos Value)
{
    if (Value == FViewColumns)
        return;
    FViewColumns = Value;
    if (FViewStyle == vsReport)
        RebuildColumns();
}

void TSkiffListView::SetViewStyle(TViewStyle Value)
{
    const bool Rebuild = Value == vsReport && FViewStyle != vsReport;
    FViewStyle = Value;
    if (Value == vsReport) {
        ShowView(Report);
        if (Rebuild)
            RebuildColumns();
        return;
    }
    const bool Large = Value == vsIcon;
    const int Side = Large ? 32 : 16;
    Icons->setViewMode(Large ? QListView::IconMode : QListView::ListMode);
    Icons->setIconSize(QSize(Side, Side));
    Icons->setFlow(Value == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    Icons->setGridSize(Large ? QSize(96, 72) : QSize());
    Icons->setWordWrap(Large);
    Icons->setWrapping(true);
    Icons->setMovement(QListView::Static);
    Icons->setResizeMode(QListView::Adjust);
    SetAccept(FAccept); // a static or list mode switches dragging and drops off
    ShowView(Icons);
}

// Focus given to the list goes to the view that shows the rows: the list
// itself takes no keys and shows no focus.
void TSkiffListView::ShowView(QAbstractItemView* View)
{
    const bool HadFocus = hasFocus() || Stack->currentWidget()->hasFocus();
    Stack->setCurrentWidget(View);
    setFocusProxy(View);
    if (HadFocus)
        View->setFocus();
}

void TSkiffListView::SetWebStyle(bool Value)
{
    FWebStyle = Value;
    for (QAbstractItemView* View : {static_cast<QAbstractItemView*>(Report), static_cast<QAbstractItemView*>(Icons)}) {
        View->setMouseTracking(Value);
        if (Value)
            View->viewport()->setCursor(Qt::PointingHandCursor);
        else
            View->viewport()->unsetCursor();
    }
}

void TSkiffListView::SetAccept(bool Value)
{
    FAccept = Value;
    const auto Mode = Value ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly;
    for (QAbstractItemView* View : {static_cast<QAbstractItemView*>(Report), static_cast<QAbstractItemView*>(Icons)}) {
        View->setDragEnabled(true);
        View->setAcceptDrops(Value);
        View->setDragDropMode(Mode);
    }
}

bool TSkiffListView::MultiSelect() const
{
    return Report->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void TSkiffListView::SetMultiSelect(bool Value)
{
    const auto Mode = Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    Report->setSelectionMode(Mode);
    Icons->setSelectionMode(Mode);
}

void TSkiffListView::SetClient(TSkiff* Value)
{
    if (Value == FClient)
        return;
    Detach();
    Loaded = {};
    FClient = Value;
    if (!Value) {
        ClearRows();
        return;
    }
    // A finished listing always brings new rows.
    ListenerSlot = Value->AddNotifyListener(nfListingDone, [this](QObject*) {
        Loaded = {};
        LoadFromClient();
    });
    if (Value->Directories->Count() > 0 || Value->Files->Count() > 0)
        LoadFromClient();
}

void TSkiffListView::Detach()
{
    if (FClient)
        FClient->RemoveNotifyListener(nfListingDone, ListenerSlot);
    ListenerSlot = -1;
}

QTreeView* TSkiffListView::ReportView() const
{
    return Report;
}

QListView* TSkiffListView::IconView() const
{
    return Icons;
}

QAbstractItemView* TSkiffListView::ActiveView() const
{
    if (FViewStyle == vsReport)
        return Report;
    return Icons;
}

// ---- Loading ----------------------------------------------------------

void TSkiffListView::RefreshList()
{
    if (FClient)
        LoadFromClient();
}

void TSkiffListView::LoadFromClient()
{
    if (Loading) {
        ReloadPending = true;
        return;
    }
    Loading = true;
    struct TLoadingReset {
        bool& Flag;
        ~TLoadingReset() { Flag = false; }
    } Reset{Loading};
    do {
        ReloadPending = false;
        LoadOnce();
    } while (ReloadPending && FClient);
}

void TSkiffListView::LoadOnce()
{
    Selection->clear();
    if (!FClient)
        return;
    // A reload for a new sort order of the same listing re-sorts the rows
    // already copied instead of copying the whole listing again.
    if (Loaded.Client == FClient && Loaded.Serial == FClient->ListingSerial && Loaded.Filter == FFilter) {
        ShowSorted(FModel->Folders, FModel->Files, FModel->SourceFolder);
        return;
    }
    // Noted first: a listing that ends while a filtered load processes
    // messages forgets it again, and the repeated load copies anew.
    Loaded = {FClient, FClient->ListingSerial, FFilter};
    // The copies are built apart from the model: the message processing of a
    // filtered load must never let a view paint half-replaced rows.
    TSkiffFileInfoList Folders = CopyOf(*FClient->Directories);
    TSkiffFileInfoList Files;
    if (!CollectFiles(Files) || !FClient) {
        Loaded = {};
        return;
    }
    ShowSorted(Folders, Files, FClient->CurrentDirectory);
}

// Sorts the copies and makes them the rows (they may be the rows already).
void TSkiffListView::ShowSorted(TSkiffFileInfoList& Folders, TSkiffFileInfoList& Files, std::string SourceFolder)
{
    {
        const TWaitCursor Busy(Qt::BusyCursor);
        WriteBackWidths();
        FModel->BeginLoad();
        // The rows sort by the text they show.
        if (FClient)
            FModel->NameEncoding = FClient->NameEncoding;
        SortCopies(Folders, Files);
        if (&Folders != &FModel->Folders) {
            FModel->Folders = std::move(Folders);
            FModel->Files = std::move(Files);
        }
        FModel->SourceFolder = std::move(SourceFolder);
        FModel->EndLoad();
        ApplyColumnWidths();
    }
    UpdateSortIndicator();
    KeepCurrentRow();
}

void TSkiffListView::KeepCurrentRow()
{
    // A new listing leaves no current row, and the keys would then only
    // find the first row: Home and End must move at once.
    if (!Selection->currentIndex().isValid() && FModel->rowCount() > 0)
        Selection->setCurrentIndex(FModel->index(0, 0), QItemSelectionModel::NoUpdate);
}

// The client's files, through the masks when there are any: for each mask in
// turn, the files it matches that are not in the copy yet, in listing order.
// "Not yet in the copy" means the same listed entry: two files whose names
// differ only in case are distinct on most servers and both stay.
bool TSkiffListView::CollectFiles(TSkiffFileInfoList& Out)
{
    if (FFilter.empty()) {
        Out = CopyOf(*FClient->Files);
        return true;
    }
    std::vector<bool> Taken;
    const std::vector<std::string> Masks = FFilter;
    for (const std::string& Mask : Masks) {
        ProcessMessages();
        if (!FClient)
            return false;
        const TSkiffFileInfoList& Source = *FClient->Files;
        Taken.resize(static_cast<std::size_t>(Source.Count()), false);
        for (int I = 0; I < Source.Count(); ++I) {
            const auto Entry = static_cast<std::size_t>(I);
            if (!Taken[Entry] && WildcardMatch(Mask, Source.Field(I, TSkiffFileInfoList::colName))) {
                Taken[Entry] = true;
                Out.AddInfo(Source.GetInfo(I));
            }
        }
    }
    return true;
}

void TSkiffListView::SortCopies(TSkiffFileInfoList& Folders, TSkiffFileInfoList& Files) const
{
    const int Code = SortColumnCode(SortType);
    if (Code < 0)
        return;
    Folders.Sort(Code, Ascending, FModel->NameEncoding);
    Files.Sort(Code, Ascending, FModel->NameEncoding);
}

void TSkiffListView::ClearRows()
{
    Loaded = {};
    Selection->clear();
    WriteBackWidths();
    FModel->BeginLoad();
    FModel->Folders.Clear();
    FModel->Files.Clear();
    FModel->SourceFolder.clear();
    FModel->EndLoad();
    ApplyColumnWidths();
}

// ---- Columns ----------------------------------------------------------

void TSkiffListView::RebuildColumns()
{
    WriteBackWidths();
    std::vector<TFtpFileInfo> Kinds{ffName};
    Columns[ffName].Position = 0;
    for (int Kind = ffSize; Kind < FtpColumnKinds; ++Kind) {
        const auto Info = static_cast<TFtpFileInfo>(Kind);
        if (FViewColumns.Shows(Info)) {
            Columns[Kind].Position = static_cast<int>(Kinds.size());
            Kinds.push_back(Info);
        } else {
            Columns[Kind].Position = -1;
        }
    }
    FModel->SetColumns(std::move(Kinds), &Columns);
    ApplyColumnWidths();
    UpdateSortIndicator();
    if (FClient)
        LoadFromClient();
}

// Widths the user dragged go back into the table. Hidden columns keep the
// width they had when shown.
void TSkiffListView::WriteBackWidths()
{
    const QHeaderView* Header = Report->header();
    const auto& Kinds = FModel->ColumnKinds();
    for (int Section = 0; Section < static_cast<int>(Kinds.size()) && Section < Header->count(); ++Section) {
        const int Width = Header->sectionSize(Section);
        if (!Header->isSectionHidden(Section) && Width > 0)
            Columns[Kinds[static_cast<std::size_t>(Section)]].Width = Width;
    }
}

void TSkiffListView::ApplyColumnWidths()
{
    const auto& Kinds = FModel->ColumnKinds();
    for (int Section = 0; Section < static_cast<int>(Kinds.size()); ++Section) {
        const TFtpFileInfo Kind = Kinds[static_cast<std::size_t>(Section)];
        Report->setColumnWidth(Section, Columns[Kind].Width);
        // The name column always exists; it is hidden unless chosen.
        Report->setColumnHidden(Section, !FViewColumns.Shows(Kind));
    }
}

void TSkiffListView::UpdateSortIndicator()
{
    QHeaderView* Header = Report->header();
    const int Section = SortType < FtpColumnKinds ? Columns[SortType].Position : -1;
    Header->setSortIndicatorShown(Section >= 0);
    if (Section >= 0)
        Header->setSortIndicator(Section, Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TSkiffListView::HeaderClicked(int Section)
{
    const TFtpFileInfo Kind = FModel->KindAt(Section);
    if (Kind >= FtpColumnKinds || !OnColumnClick)
        return;
    try {
        OnColumnClick(this, Kind);
    } catch (...) {
        HandleException();
    }
}

void TSkiffListView::ColumnClick(TFtpFileInfo Kind)
{
    if (Kind >= FtpColumnKinds)
        return;
    const auto Sort = static_cast<TSkiffSortBase>(Kind);
    if (Sort == SortType) {
        Ascending = !Ascending;
    } else {
        SortType = Sort;
        Ascending = true;
    }
    RefreshList();
    UpdateSortIndicator();
}

// ---- Selection, search, drag and drop ---------------------------------

std::vector<int> TSkiffListView::SelectedRows() const
{
    std::set<int> Rows;
    for (const QModelIndex& Index : Selection->selectedIndexes())
        Rows.insert(Index.row());
    return {Rows.begin(), Rows.end()};
}

std::vector<std::string> TSkiffListView::SelectedNames(bool Folders) const
{
    std::vector<std::string> Names;
    for (const int Row : SelectedRows()) {
        if (FModel->IsRow(Row) && FModel->IsFolderRow(Row) == Folders)
            Names.push_back(FModel->Name(Row));
    }
    return Names;
}

std::vector<std::string> TSkiffListView::GetSelectedFolders() const
{
    return SelectedNames(true);
}

std::vector<std::string> TSkiffListView::GetSelectedFiles() const
{
    return SelectedNames(false);
}

std::vector<SkiffFileInfo> TSkiffListView::GetSelectedEntries(bool Folders) const
{
    std::vector<SkiffFileInfo> Entries;
    for (const int Row : SelectedRows()) {
        if (FModel->IsRow(Row) && FModel->IsFolderRow(Row) == Folders)
            Entries.push_back(FModel->Entry(Row));
    }
    return Entries;
}

bool TSkiffListView::IsFolderItem(int Row) const
{
    return FModel->IsFolderRow(Row);
}

int TSkiffListView::FindItem(const QString& Text, int StartRow, bool Wrap) const
{
    return FModel->FindPrefix(Text, StartRow, Wrap);
}

QMimeData* TSkiffListView::CreateDragData() const
{
    return FModel->mimeData(Selection->selectedIndexes());
}

bool TSkiffListView::HandleStartDrag()
{
    if (!Selection->hasSelection())
        return true;
    if (!OnBeginDrag)
        return false;
    CallGuarded(OnBeginDrag, this);
    return true;
}

// Local files only: our own remote entries dropped back onto the list, and
// URLs that are not local files, are refused.
bool TSkiffListView::AcceptsDrop(const QMimeData* Mime) const
{
    if (!FAccept || !Mime || Mime->hasFormat(QString::fromLatin1(RemoteDragMimeType)) || !Mime->hasUrls())
        return false;
    for (const QUrl& Url : Mime->urls()) {
        if (Url.isLocalFile())
            return true;
    }
    return false;
}

void TSkiffListView::FilesDropped(const QMimeData* Mime)
{
    FDroppedFiles.clear();
    for (const QUrl& Url : Mime->urls()) {
        if (Url.isLocalFile())
            FDroppedFiles.push_back(Url.toLocalFile());
    }
    CallGuarded(OnFileDropped, this);
}

// ---- A form's events ----------------------------------------------------

bool TSkiffListView::ViewKey(QKeyEvent* Event)
{
    if (!OnKeyDown || !OnKeyDown(this, Event->key(), Event->modifiers()))
        return false;
    Event->accept();
    return true;
}

bool TSkiffListView::OwnDrag(const QDropEvent* Event) const
{
    return Event->source() == Report || Event->source() == Icons;
}

namespace {

// Takes the proposed action or turns the drag away; returns Accepted.
bool AcceptOrIgnore(QDropEvent* Event, bool Accepted)
{
    if (Accepted)
        Event->acceptProposedAction();
    else
        Event->ignore();
    return Accepted;
}

} // namespace

// The form's effect at the event's point: copy or move is set on the event
// and accepted, none turns it away. True when accepted.
bool TSkiffListView::TakeDropEffect(QDropEvent* Event, bool Own) const
{
    const int Effect = OnDropOver ? OnDropOver(Event->position().toPoint(), Own) : 0;
    if (Effect == 0) {
        Event->ignore();
        return false;
    }
    Event->setDropAction(Effect == 2 ? Qt::MoveAction : Qt::CopyAction);
    Event->accept();
    return true;
}

void TSkiffListView::ViewDragEnter(QDragEnterEvent* Event)
{
    AcceptOrIgnore(Event, OnDropEnter ? OnDropEnter(Event->mimeData(), OwnDrag(Event)) : AcceptsDrop(Event->mimeData()));
}

void TSkiffListView::ViewDragMove(QDragMoveEvent* Event)
{
    if (OnDropEnter)
        TakeDropEffect(Event, OwnDrag(Event));
    else
        AcceptOrIgnore(Event, AcceptsDrop(Event->mimeData()));
}

void TSkiffListView::ViewDragLeave()
{
    if (OnDropLeave)
        OnDropLeave();
}

void TSkiffListView::ViewDrop(QDropEvent* Event)
{
    if (!OnDropEnter) {
        if (AcceptOrIgnore(Event, AcceptsDrop(Event->mimeData())))
            FilesDropped(Event->mimeData());
        return;
    }
    const bool Own = OwnDrag(Event);
    if (!TakeDropEffect(Event, Own)) {
        ViewDragLeave();
        return;
    }
    if (OnDropped)
        OnDropped(Event->mimeData(), Own);
}

int TSkiffListView::RowAt(const QPoint& ViewportPoint) const
{
    return ActiveView()->indexAt(ViewportPoint).row();
}

void TSkiffListView::SetDropHighlightRow(int Row)
{
    FModel->SetDropHighlightRow(Row);
}

int TSkiffListView::DropHighlightRow() const
{
    return FModel->DropHighlightRow();
}

void TSkiffListView::ScrollLine(int Horizontal, int Vertical)
{
    const auto step = [](QScrollBar* Bar, int Direction) {
        if (Direction != 0)
            Bar->triggerAction(Direction < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    };
    step(ActiveView()->horizontalScrollBar(), Horizontal);
    step(ActiveView()->verticalScrollBar(), Vertical);
}

} // namespace lb
