#include "support/Screenshots.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace lb::test {

namespace {

// Rows of an item view looked at per level; enough for any test window.
constexpr int MaxRowsChecked = 200;

bool NeedsGlyph(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

void CheckText(QStringList& missing, const QWidget& widget, const QString& text, const QFont& font)
{
    const QString uncovered = UncoveredCharacters(text, font);
    if (!uncovered.isEmpty())
        missing << QStringLiteral("%1 (%2): \"%3\" lacks \"%4\"")
                       .arg(widget.objectName(), QString::fromLatin1(widget.metaObject()->className()), text, uncovered);
}

void CheckModel(QStringList& missing, const QAbstractItemView& view, const QModelIndex& parent, int depth)
{
    const QAbstractItemModel* model = view.model();
    if (!model || depth > 8)
        return;
    const int rows = qMin(model->rowCount(parent), MaxRowsChecked);
    const int columns = model->columnCount(parent);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, parent);
            CheckText(missing, view, index.data(Qt::DisplayRole).toString(), view.font());
            if (column == 0 && model->hasChildren(index))
                CheckModel(missing, view, index, depth + 1);
        }
}

void CheckWidget(QStringList& missing, const QWidget& widget)
{
    const QVariant text = widget.property("text");
    if (text.typeId() == QMetaType::QString)
        CheckText(missing, widget, text.toString(), widget.font());
    if (widget.isWindow())
        CheckText(missing, widget, widget.windowTitle(), widget.font());
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        CheckText(missing, widget, group->title(), widget.font());
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        for (int i = 0; i < combo->count(); ++i)
            CheckText(missing, widget, combo->itemText(i), widget.font());
    if (const auto* header = qobject_cast<const QHeaderView*>(&widget)) {
        if (const QAbstractItemModel* model = header->model())
            for (int section = 0; section < header->count(); ++section)
                CheckText(missing, widget, model->headerData(section, header->orientation()).toString(), widget.font());
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        CheckModel(missing, *view, view->rootIndex(), 0);
    }
}

} // namespace

QString ScreenshotFolder()
{
    const QString folder = QStringLiteral(LB_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder;
}

QString SaveScreenshot(QWidget& widget, const QString& name)
{
    // A window is grabbed as it is shown: laid out at its own size.
    if (!widget.isVisible())
        widget.show();
    // Layouts settle over more than one round of posted events.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    const QString path = ScreenshotFolder() + "/" + name + ".png";
    return widget.grab().save(path, "PNG") ? path : QString();
}

QString UncoveredCharacters(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QString uncovered;
    for (const char32_t character : text.toUcs4())
        if (NeedsGlyph(character) && !metrics.inFontUcs4(character))
            uncovered += QString::fromUcs4(&character, 1);
    return uncovered;
}

QStringList MissingGlyphs(const QWidget& widget)
{
    QStringList missing;
    CheckWidget(missing, widget);
    for (const QWidget* child : widget.findChildren<QWidget*>())
        if (child->isVisibleTo(&widget))
            CheckWidget(missing, *child);
    return missing;
}

int PrimaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace lb::test
