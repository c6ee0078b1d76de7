// TJamShellCombo: the drop-down above the local file list that shows where
// the list is. Its permanent entries are the Desktop, the Desktop's folders
// and Computer's volumes; when the linked views enter a folder it adds the
// parts of that folder's path below the volume they start from. An edit laid
// over its face shows the selected entry and takes typed paths.
#pragma once

#include "localviews/ShellControls.h"
#include "localviews/ShellLink.h"

#include <QComboBox>
#include <QPointer>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QMenu;

namespace lb {

class TMessageWindow;
struct TMessage;

struct TJamComboItem {
    QString ObjectName;   // the volume's root path, a path part, else the shell's name of the object
    QString DisplayName;  // the shell's display name (for a path part the part itself)
    int Level = 0;        // 0 the Desktop, 1 its folders, 2 Computer's volumes, deeper for path parts
    int ImageIndex = -1;  // in the system image list
    bool IsDriveRoot = false; // a volume of Computer
    bool Permanent = false;   // filled with the list; never removed by navigation
    std::optional<TShellID> IDList; // none for an entry made from a plain string
};

class TJamShellCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TJamShellCombo(QWidget* parent = nullptr);
    ~TJamShellCombo() override;

    // --- Properties -------------------------------------------------------
    TJamShellLink* ShellLink() const { return FShellLink; }
    void SetShellLink(TJamShellLink* link);
    int ItemIndex() const { return currentIndex(); }
    // Selects an entry; the entries after it that are path parts go, and the
    // link is told once.
    void SetItemIndex(int index);
    QString Text() const;
    void SetText(const QString& text);
    bool Editable() const;
    void SetEditable(bool value);
    TJamShellShowOptions ShowOptions() const { return FShowOptions; }
    void SetShowOptions(TJamShellShowOptions options); // never holds soShowFiles
    bool FileSystemOnly() const { return Browser.FileSystemOnly; }
    void SetFileSystemOnly(bool value);
    QString Version() const { return QStringLiteral("TJamShellCombo V3.11"); }

    bool ShowFullPath = false;   // the edit shows the entry's full path instead of its name
    bool ShowContextMenu = true; // kept; this desktop has no shell menu to show
    QMenu* PopupMenu = nullptr;

    // --- Events -----------------------------------------------------------
    std::function<void(QObject* sender)> OnCloseUp;
    // Keys typed into the edit arrive here too, with the combo as sender;
    // Enter, which takes a typed path, does not.
    std::function<void(QObject* sender, QKeyEvent* key)> OnKeyPress;
    std::function<void(QObject* sender, QKeyEvent* key)> OnKeyUp;

    // --- Loading ----------------------------------------------------------
    void BeginLoading() { Loading = true; }
    void Loaded();

    // --- Entries ----------------------------------------------------------
    // Fills the permanent entries afresh (done at construction).
    void Fill();
    TJamComboItem Item(int index) const;
    // Inserts an entry at `index` (negative: at the end). An empty object
    // name takes the display name; with both empty nothing is added.
    void AddItem(int index, QString objectName, const QString& displayName, int imageIndex, int level,
                 const std::optional<TShellID>& id, bool permanent, bool isDriveRoot = false);
    // Gives the Desktop and the folders it lists the shell's present names
    // (after the interface language changed); the location stays.
    void Retitle();
    // Removes every path part after entry `keep` (-1: all of them).
    void RemoveNonPermanent(int keep);
    // Shows a location: a file-system path goes below its volume, anything
    // else selects its entry.
    void SetFolderIDList(const TShellID& id);

    QLineEdit* Edit() const { return EditBox; }
    TMessageWindow* Window() const { return MessageWindow; }

    // The drop-down; closing it fires OnCloseUp.
    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WndProc(TMessage& message);
    void InstallDrawing();
    void AdoptPlainEntries();
    void FillLevel(int index, int level, const TShellID& folder);
    void SelectDrivePath(const QString& path);
    void AddIDListParts(const TShellID& id);
    void SelectionChanged();
    void ShowCurrentText();
    void TypedPath();
    void LayoutEdit();
    int DriveEntryOf(const QString& path) const;

    TShellBrowser Browser;
    QLineEdit* EditBox = nullptr;
    TMessageWindow* MessageWindow = nullptr;
    QPointer<TJamShellLink> FShellLink;
    TJamShellShowOptions FShowOptions = soShowNethood | soShowRecycleBin | soShowErrorMessages;
    QString FText;
    bool Loading = false;
};

} // namespace lb
