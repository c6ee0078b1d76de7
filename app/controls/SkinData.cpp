/*
 * Turns a JSON skin description and a style sheet into the pictures, control entries and font that
 * skinned controls draw from. Load() takes both texts from the program's resources, LoadFromData()
 * from its caller, and the two meet in Read(). Read() draws the pictures first, because the
 * entries are checked against their number, and builds everything in local variables. Only when
 * nothing has failed does it fill the members and emit Changed(), at which controls look up their
 * entry again and cut their part with PicturePart().
 */
#include "app/controls/SkinData.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <optional>

namespace lb {

namespace {

// Skin pictures larger than this are refused rather than allocated.
constexpr int MaxPictureSide = 4096;

// The four numbers are x, y, width and height. A missing key or a value of another type becomes an
// empty array and fails the size test. A width or height of 0 passes; only negative ones are
// refused.
std::optional<QRect> ReadRect(const QJsonValue& value)
{
    const QJsonArray numbers = value.toArray();
    if (numbers.size() != 4)
        return std::nullopt;
    for (const QJsonValue& number : numbers)
        if (!number.isDouble())
            return std::nullopt;
    const QRect rect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    if (rect.width() < 0 || rect.height() < 0)
        return std::nullopt;
    return rect;
}

std::optional<QColor> ReadColor(const QJsonValue& value)
{
    const QColor color = QColor::fromString(value.toString());
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// A bar of the picture: a vertical gradient, optionally with rounded ends
// (the corners keep the picture's fill, black, which the controls treat as
// see-through).
bool DrawBar(QPainter& painter, const QJsonObject& bar)
{
    const auto rect = ReadRect(bar.value("rect"));
    const auto top = ReadColor(bar.value("top"));
    const auto bottom = ReadColor(bar.value("bottom"));
    if (!rect || !top || !bottom)
        return false;
    QLinearGradient gradient(rect->topLeft(), rect->bottomLeft());
    gradient.setColorAt(0, *top);
    gradient.setColorAt(1, *bottom);
    const int radius = bar.value("radius").toInt();
    if (radius <= 0) {
        painter.fillRect(*rect, gradient);
        return true;
    }
    // Antialiasing stays off, so a corner pixel is either bar or untouched fill. ReplaceBlack() in
    // the queue list depends on that, as it swaps exact black only.
    QPainterPath path;
    path.addRoundedRect(QRectF(*rect), radius, radius);
    painter.fillPath(path, gradient);
    return true;
}

std::optional<QImage> DrawPicture(const QJsonObject& description)
{
    const int width = description.value("width").toInt();
    const int height = description.value("height").toInt();
    const auto fill = ReadColor(description.value("fill"));
    if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide || !fill)
        return std::nullopt;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(*fill);
    QPainter painter(&picture);
    // Bars are painted in array order, later ones over earlier ones, and one unreadable bar
    // rejects the whole picture.
    for (const QJsonValue& bar : description.value("bars").toArray())
        if (!DrawBar(painter, bar.toObject()))
            return std::nullopt;
    return picture;
}

std::optional<TSkinControlEntry> ReadEntry(const QJsonObject& description, int pictureCount)
{
    TSkinControlEntry entry;
    entry.Kind = description.value("kind").toString();
    // Without a "picture" key the index is -1, which passes the test below and later makes
    // Picture() return a null image. With two pictures, 0 and 1 pass and 2 is refused.
    entry.PictureIndex = description.value("picture").toInt(-1);
    if (entry.Kind.isEmpty() || entry.PictureIndex >= pictureCount)
        return std::nullopt;
    // The ending of a key decides its type: "focusitemrect" is stored as a rectangle,
    // "focusfontcolor" as a colour, and other keys are passed over. The full key stays the lookup
    // name.
    for (auto it = description.begin(); it != description.end(); ++it) {
        if (it.key().endsWith("rect")) {
            const auto rect = ReadRect(it.value());
            if (!rect)
                return std::nullopt;
            entry.Rects.insert(it.key(), *rect);
        } else if (it.key().endsWith("color")) {
            const auto color = ReadColor(it.value());
            if (!color)
                return std::nullopt;
            entry.Colors.insert(it.key(), *color);
        }
    }
    return entry;
}

QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

TSkinData::TSkinData(QObject* parent) : QObject(parent) {}

TSkinData& TSkinData::Instance()
{
    static TSkinData instance;
    return instance;
}

bool TSkinData::Load(int face, bool wideScreen)
{
    if (face != 1 && face != 2)
        return false;
    const QString base = QStringLiteral(":/skins/face%1-%2").arg(face).arg(wideScreen ? "wide" : "narrow");
    const QByteArray description = ReadResource(base + ".json");
    const QByteArray styleSheet = ReadResource(base + ".qss");
    if (description.isEmpty() || styleSheet.isEmpty())
        return false;
    return Read(description, QString::fromUtf8(styleSheet), face, wideScreen);
}

bool TSkinData::LoadFromData(const QByteArray& description, const QString& styleSheet)
{
    return Read(description, styleSheet, 0, false);
}

bool TSkinData::Read(const QByteArray& description, const QString& styleSheet, int face, bool wideScreen)
{
    QJsonParseError error;
    const QJsonObject skin = QJsonDocument::fromJson(description, &error).object();
    // A top level that is not an object, such as an array, parses without error but yields an
    // empty object, hence the second test.
    if (error.error != QJsonParseError::NoError || skin.isEmpty())
        return false;

    std::vector<QImage> pictures;
    for (const QJsonValue& picture : skin.value("pictures").toArray()) {
        auto drawn = DrawPicture(picture.toObject());
        if (!drawn)
            return false;
        pictures.push_back(std::move(*drawn));
    }
    QHash<QString, TSkinControlEntry> entries;
    const QJsonObject controls = skin.value("controls").toObject();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        auto entry = ReadEntry(it.value().toObject(), static_cast<int>(pictures.size()));
        if (!entry)
            return false;
        entries.insert(it.key(), std::move(*entry));
    }

    const QJsonObject font = skin.value("font").toObject();
    QFont defaultFont(font.value("family").toString());
    // No size gives 12 pixels; 2 is raised to 6 and 100 is lowered to 72.
    defaultFont.setPixelSize(qBound(6, font.value("pixelSize").toInt(12), 72));

    // Nothing below returns false any more. The signal has to come last, because directly
    // connected slots run inside the emit and read the new members.
    Entries = std::move(entries);
    Pictures = std::move(pictures);
    FStyleSheet = styleSheet;
    FDefaultFont = defaultFont;
    FFace = face;
    FWideScreen = wideScreen;
    emit Changed();
    return true;
}

void TSkinData::Clear()
{
    Entries.clear();
    Pictures.clear();
    FStyleSheet.clear();
    FDefaultFont = QFont();
    FFace = 0;
    emit Changed();
}

// The pointer leads into Entries and ends with the next successful load or Clear(), so fetch it
// again after Changed() instead of storing it.
const TSkinControlEntry* TSkinData::Entry(const QString& name) const
{
    const auto it = Entries.constFind(name);
    return it == Entries.constEnd() ? nullptr : &*it;
}

QImage TSkinData::Picture(int index) const
{
    if (index < 0 || index >= static_cast<int>(Pictures.size()))
        return {};
    return Pictures[static_cast<std::size_t>(index)];
}

QImage TSkinData::PicturePart(int index, const QRect& rect) const
{
    const QImage picture = Picture(index);
    // Clips to the picture: from one 100 pixels wide, a part at x 90 with width 20 comes back 10
    // wide. The empty test matters because QImage::copy() takes a null rectangle to mean the whole
    // image.
    const QRect part = rect.intersected(picture.rect());
    if (picture.isNull() || part.isEmpty())
        return {};
    return picture.copy(part);
}

void TSkinData::ApplySkin(QApplication& application) const
{
    application.setFont(FDefaultFont);
    application.setStyleSheet(FStyleSheet);
}

} // namespace lb
