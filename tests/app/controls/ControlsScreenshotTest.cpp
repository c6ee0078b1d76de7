// Pictures of the skinned controls in both skins at the screen class of the
// run (the test program runs once per screen class), for people to look at;
// the test fails when a text lacks glyphs.
#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"
#include "app/controls/SkinQueueListView.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace lb {
namespace {

// Texts go into the columns in the order given, one item each. appendRow hands the items over to
// the model, which frees them.
void AddRow(QStandardItemModel& model, const QStringList& texts)
{
    QList<QStandardItem*> row;
    for (const QString& text : texts)
        row << new QStandardItem(text);
    model.appendRow(row);
}

// For each skin face the test loads the skin, styles the whole application with it, builds a fresh
// window, puts one row in each state worth seeing, then saves a picture and looks for missing
// glyphs. The order matters: the widgets are made and measured after the skin is in place.
TEST(ControlsScreenshotTest, QueueListAndComboInBothSkins)
{
    // One flag picks the skin variant, the window width and the picture's name, so the three agree
    // within a run.
    const bool wide = TSkinData::IsWideScreen(test::PrimaryScreenWidth());
    for (const int face : {1, 2}) {
        ASSERT_TRUE(TSkinData::Instance().Load(face, wide));
        TSkinData::Instance().ApplySkin(*qApp);

        // The window owns the layout, the combo and the list, so each face starts with new widgets
        // and nothing carries over from the face before.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* combo = new TSkinCenterComboBox(&window);
        combo->setObjectName("RemoteFileDirectory");
        combo->addItems({"/", "/pub", "/pub/文档/二〇二六"});
        // Index 2 is the path with Chinese folder names, which puts text in need of CJK glyphs
        // into the closed combo.
        combo->setCurrentIndex(2);
        combo->setFixedSize(305, combo->sizeHint().height());
        layout->addWidget(combo);

        QStandardItemModel model(0, 5);
        model.setHorizontalHeaderLabels({"本地路径", "大小", "动作", "远程路径", "状态"});
        AddRow(model, {"/home/用户/选中的文件.txt", "1.2 KB", "==>", "/pub", "正在传送"});
        AddRow(model, {"/home/用户/焦点行.zip", "文件夹", "<==", "/pub/焦点行.zip", ""});
        AddRow(model, {"/home/用户/普通行.iso", "650 MB", "<==", "/pub/普通行.iso", "错误"});
        AddRow(model, {"/home/用户/备份.tar", "204,800 KB", "==>", "/pub", "正在傳送"});
        // Very long names in both path columns show how the list draws a text that is far longer
        // than the others.
        AddRow(model, {"/home/用户/一个名字很长很长很长很长很长很长很长很长的文件夹/文件.txt", "12345678 KB", "==>",
                       "/pub/一个名字很长很长很长很长很长很长很长很长的文件夹", "已取消"});
        auto* queue = new TbsSkinQueueListView(&window);
        queue->setObjectName("ListViewSend");
        queue->setModel(&model);
        // The Rows flag widens the selection from the one cell given to the whole of row 0.
        queue->selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current index to row 1 without touching the selection. The picture
        // then shows the selected row and the focus row apart; a plain setCurrentIndex on the view
        // could select row 1 instead.
        queue->selectionModel()->setCurrentIndex(model.index(1, 0), QItemSelectionModel::NoUpdate);
        layout->addWidget(queue);
        window.resize(wide ? 760 : 560, 210);
        window.show();

        // Face and width are both in the name, as in controls-face2-wide, so pictures of other
        // faces and screen classes are not overwritten.
        const QString name = QStringLiteral("controls-face%1-%2").arg(face).arg(wide ? "wide" : "narrow");
        EXPECT_FALSE(test::SaveScreenshot(window, name).isEmpty());
        EXPECT_EQ(test::MissingGlyphs(window), QStringList());
    }
    // The style sheet belongs to the application and outlives the window, so it is emptied to keep
    // later tests in this process unskinned.
    qApp->setStyleSheet({});
}

// The clipping check finds a caption cut by its widget, and nothing in the
// same widget given the room its text asks for.
TEST(ControlsScreenshotTest, TheClippingCheckFindsCutCaptionsOnly)
{
    // The header case captures this model by reference, so it has to be declared before the cases
    // and outlive them.
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({"修改时间", "名称"});
    struct Case {
        const char* Name;
        std::function<QWidget*(QWidget&)> Make;   // the widget, cut short
        std::function<void(QWidget&)> GiveRoom;   // then at its ease
    };
    // Each widget is too small in one direction only: "short label" is 4 pixels high but wide
    // enough, the others are too narrow.
    const Case cases[] = {
        {"button", [](QWidget& parent) { auto* b = new QPushButton("新建站点", &parent); b->setGeometry(0, 0, 40, 24); return b; },
         [](QWidget& w) { w.resize(w.sizeHint()); }},
        {"label", [](QWidget& parent) { auto* l = new QLabel("站点名称(&N):", &parent); l->setGeometry(0, 0, 30, 20); return l; },
         [](QWidget& w) { w.resize(w.sizeHint()); }},
        {"check box", [](QWidget& parent) { auto* c = new QCheckBox("匿名登录", &parent); c->setGeometry(0, 0, 30, 20); return c; },
         [](QWidget& w) { w.resize(w.sizeHint()); }},
        {"short label", [](QWidget& parent) { auto* l = new QLabel("端口", &parent); l->setGeometry(0, 0, 60, 4); return l; },
         [](QWidget& w) { w.resize(w.sizeHint()); }},
        {"header", [&model](QWidget& parent) {
             auto* view = new QTreeView(&parent);
             view->setModel(&model);
             view->setGeometry(0, 0, 300, 100);
             view->header()->setStretchLastSection(false);
             // Column 0 gets 20 pixels, too few for its caption. Column 1 must stay uncut, since
             // exactly one clipped text is expected.
             view->setColumnWidth(0, 20);
             return view; },
         [](QWidget& w) { static_cast<QTreeView&>(w).resizeColumnToContents(0); static_cast<QTreeView&>(w).setColumnWidth(0, 120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window;
        window.resize(400, 200);
        QWidget* widget = c.Make(window);
        window.show();
        // Handling the pending events lets the shown widgets settle their layout before they are
        // measured.
        QApplication::processEvents();
        EXPECT_EQ(test::ClippedTexts(window).size(), 1) << test::ClippedTexts(window).join('\n').toStdString();
        // The same widget is enlarged, not replaced, so the only difference between the two checks
        // is the room it has.
        c.GiveRoom(*widget);
        QApplication::processEvents();
        EXPECT_EQ(test::ClippedTexts(window), QStringList());
    }
}

} // namespace
} // namespace lb

namespace lb {
namespace {

// The glyph check itself: CJK texts in both scripts are covered by the
// system's fonts, a character no font has is reported.
TEST(ControlsScreenshotTest, TheGlyphCheckTellsCoveredFromMissingCharacters)
{
    const QFont font = QApplication::font();
    // The tab has no glyph of its own, yet it must not be reported as uncovered.
    EXPECT_EQ(test::UncoveredCharacters("确认文件替换 確認文件替換 abc 123\t", font), "");
    // Both characters lie beyond the 16-bit range and take two QChars each. The check must
    // therefore return whole surrogate pairs, in their order, and leave out the covered characters
    // around them.
    const QString unassigned = QString::fromUcs4(U"\U000F0000\U0010FFFD");
    EXPECT_EQ(test::UncoveredCharacters("中" + unassigned + "文", font), unassigned);
}

} // namespace
} // namespace lb
