// A long session paints the window's folder fields thousands of times (each
// folder entered, each transfer's progress): painting them again keeps the
// style's pixmap cache to what it drew before, and leaves what others put
// there in place.
#include "PaneTestSupport.h"

#include "localviews/ShellCombo.h"

#include <QComboBox>
#include <QPixmap>
#include <QPixmapCache>

namespace lb {
namespace {

using namespace test;

TEST(RepaintCacheTest, RepaintingTheFolderFieldsAddsNothingToThePixmapCache)
{
    TStartupWindows windows = StartWindow();
    TMainForm& f = *windows.MainForm;
    QComboBox* const fields[] = {f.RemoteFileDirectory, f.JamShellCombo1};
    for (QComboBox* field : fields)
        field->grab(); // what the first paint draws is cached once

    // A small cache, so that every pixmap a paint adds pushes out the oldest.
    const int limit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(64);
    QPixmap older(8, 8);
    older.fill(Qt::red);
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("an earlier entry"), older));
    for (int paint = 0; paint < 300; ++paint)
        for (QComboBox* field : fields)
            field->grab();
    QPixmap found;
    const bool kept = QPixmapCache::find(QStringLiteral("an earlier entry"), &found);
    QPixmapCache::setCacheLimit(limit);
    EXPECT_TRUE(kept);
}

} // namespace
} // namespace lb
