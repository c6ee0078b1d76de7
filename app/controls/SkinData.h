// TSkinData: the skin in use. A skin is a style sheet for every window plus
// a few named control entries that the skinned controls read for their own
// drawing: rectangles and colours, and pictures that the rectangles cut
// from. Two skins ("faces" 1 and 2) exist in a form for narrow and one for
// wide screens; Changed() tells the controls to lay themselves out again.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

class QApplication;

namespace lb {

// One named control entry of a skin ("toolcombobox", "listbox").
struct TSkinControlEntry {
    QString Kind;                  // "combobox", "listbox"
    int PictureIndex = -1;         // the skin picture the rectangles cut from
    QHash<QString, QRect> Rects;   // "skinrect", "clientrect", "focusitemrect"
    QHash<QString, QColor> Colors; // "focusfontcolor"

    // An empty rectangle or an invalid colour when the entry lacks the name.
    QRect Rect(const QString& name) const { return Rects.value(name); }
    QColor Color(const QString& name) const { return Colors.value(name); }
};

class TSkinData : public QObject {
    Q_OBJECT
public:
    explicit TSkinData(QObject* parent = nullptr);

    // The program's skin, which the main window loads and the controls
    // follow unless they are given another one.
    static TSkinData& Instance();

    // Screens wider than this many pixels take the wide form of a skin.
    static constexpr int WideScreenFrom = 851;
    static bool IsWideScreen(int screenWidth) { return screenWidth >= WideScreenFrom; }

    // Loads skin `face` (1 or 2) in its wide or narrow form and signals
    // Changed(). Another face, or a skin that cannot be read, changes
    // nothing and returns false.
    bool Load(int face, bool wideScreen);
    // Reads a skin description (the JSON form of the skins in the
    // resources); false and nothing changed when it cannot be read.
    bool LoadFromData(const QByteArray& description, const QString& styleSheet);
    // Forgets the skin: no entries, no pictures, no style sheet.
    void Clear();

    int Face() const { return FFace; }
    bool WideScreen() const { return FWideScreen; }
    bool IsEmpty() const { return Entries.isEmpty(); }

    // The control entry of that name, or nullptr.
    const TSkinControlEntry* Entry(const QString& name) const;
    // Skin picture `index`; a null image when there is none.
    QImage Picture(int index) const;
    // The part `rect` of picture `index`; null when either is missing.
    QImage PicturePart(int index, const QRect& rect) const;
    QString StyleSheet() const { return FStyleSheet; }
    // The skin's list and text font (the CJK system font at the skin's size).
    QFont DefaultFont() const { return FDefaultFont; }

    // Gives the application the skin's style sheet and font.
    void ApplySkin(QApplication& application) const;

signals:
    void Changed();

private:
    bool Read(const QByteArray& description, const QString& styleSheet, int face, bool wideScreen);

    QHash<QString, TSkinControlEntry> Entries;
    std::vector<QImage> Pictures;
    QString FStyleSheet;
    QFont FDefaultFont;
    int FFace = 0;
    bool FWideScreen = false;
};

// Points a skinned control's `field` at `skinData` and has `update` follow
// it: run now and at each Changed() of that skin, no longer at the old one's.
template <typename Control>
void FollowSkinData(QPointer<TSkinData>& field, TSkinData* skinData, Control* control, void (Control::*update)())
{
    if (field)
        QObject::disconnect(field, nullptr, control, nullptr);
    field = skinData;
    if (field)
        QObject::connect(field, &TSkinData::Changed, control, update);
    (control->*update)();
}

} // namespace lb
