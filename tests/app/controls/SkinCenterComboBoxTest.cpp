/*
 * Key events and item changes are sent to a combo box whose text field is a separate edit, and the
 * tests check that the two stay independent. Typing and Enter reach the callbacks but leave the
 * items and the chosen index alone, whereas choosing an item writes its text into the edit.
 * Further tests measure the edit's place against the skin's rectangles and follow the Tab key. The
 * fixture gives its combo a skin of its own, so a test can reload or clear it without touching the
 * shared one.
 */
#include "app/controls/SkinCenterComboBox.h"
#include "app/controls/SkinData.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lb {
namespace {

// sendEvent delivers at once and straight to the widget, so the effects are complete on return.
void KeyClick(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void KeyClicks(QWidget* widget, const QString& text)
{
    for (const QChar character : text)
        KeyClick(widget, character.unicode(), QString(character));
}

struct ComboFixture : testing::Test {
    ComboFixture()
    {
        Skin.Load(1, false);
        Combo.SetSkinData(&Skin);
        Combo.resize(305, 20);
        Combo.addItems({"/", "/Pub", "/pub/docs"});
        Combo.OnEnterKey = [this](QObject* sender) { Entered.push_back(sender); };
        Combo.OnKeyPress = [this](QObject*, QChar& key) { Typed += key; };
        Combo.show();
        Combo.Edit()->setFocus();
    }
    // Declared before the combo, so the skin is still alive while the combo that uses it is
    // destroyed.
    TSkinData Skin;
    TSkinCenterComboBox Combo;
    std::vector<QObject*> Entered;
    QString Typed;
};

TEST_F(ComboFixture, TheListDropsDownEightRowsAndScrollsTheRest)
{
    // Together with the fixture's three items this makes 23 rows, well over the eight that are
    // shown.
    for (int i = 0; i < 20; ++i)
        Combo.addItem(QStringLiteral("/pub/folder%1").arg(i));
    Combo.showPopup();
    QAbstractItemView* view = Combo.view();
    ASSERT_TRUE(view->isVisible());
    const int row = view->visualRect(Combo.model()->index(0, 0)).height();
    ASSERT_GT(row, 0);
    // Whole-number division ignores a remainder smaller than a row, so a few spare pixels do no
    // harm.
    EXPECT_EQ(view->viewport()->height() / row, 8);
    Combo.hidePopup();
}

TEST_F(ComboFixture, EnterFiresOnEnterKeyAndLeavesItemsAndTextAsTheyWere)
{
    // Item and edit are given different texts on purpose: afterwards Text() must still be the
    // item's "/Pub" and the edit must still hold "/incoming".
    Combo.SetItemIndex(1);
    Combo.Edit()->setText("/incoming");
    KeyClick(Combo.Edit(), Qt::Key_Return);
    KeyClick(Combo.Edit(), Qt::Key_Enter);

    // Return and the keypad's Enter both count, and the sender is the combo, not the edit inside
    // it.
    EXPECT_EQ(Entered, (std::vector<QObject*>{&Combo, &Combo}));
    EXPECT_TRUE(Typed.isEmpty()) << "Enter reaches OnKeyPress";
    EXPECT_EQ(Combo.count(), 3);
    EXPECT_EQ(Combo.ItemIndex(), 1);
    EXPECT_EQ(Combo.Edit()->text(), "/incoming");
    EXPECT_EQ(Combo.Text(), "/Pub");
}

TEST_F(ComboFixture, TypedTextIsNeitherCompletedNorMatchedNorInserted)
{
    Combo.Edit()->clear();
    // "/p" begins "/pub/docs" and, ignoring case, "/Pub", so a completer would have lengthened it.
    KeyClicks(Combo.Edit(), "/p");
    EXPECT_EQ(Combo.Edit()->text(), "/p");
    EXPECT_EQ(Typed, "/p");

    // A text equal to an item but for case stays what was typed; one equal to
    // an item does not select it.
    Combo.Edit()->setText("/pub");
    KeyClick(Combo.Edit(), Qt::Key_Return);
    Combo.Edit()->setText("/Pub");
    KeyClick(Combo.Edit(), Qt::Key_Return);
    // Taking the focus away from the edit is another moment at which a combo box could match or
    // rewrite the text.
    Combo.setFocus();
    EXPECT_EQ(Combo.Edit()->text(), "/Pub");
    EXPECT_EQ(Combo.count(), 3);
    // Index 0 is what adding the first item to an empty combo selected; "/Pub" is item 1 and was
    // not picked by its text.
    EXPECT_EQ(Combo.ItemIndex(), 0);
}

TEST_F(ComboFixture, OnKeyPressMaySwallowOrReplaceACharacter)
{
    Combo.OnKeyPress = [](QObject*, QChar& key) {
        if (key == '\\')
            key = '/';
        else if (key == '*')
            key = QChar();
    };
    Combo.Edit()->clear();
    KeyClicks(Combo.Edit(), "a*\\b");
    EXPECT_EQ(Combo.Edit()->text(), "a/b");
}

TEST_F(ComboFixture, ChoosingAnItemCopiesItsTextIntoTheEdit)
{
    int changes = 0;
    Combo.OnChange = [&changes](QObject*) { ++changes; };
    Combo.Edit()->setText("typed");
    Combo.SetItemIndex(2);
    EXPECT_EQ(Combo.Edit()->text(), "/pub/docs");
    // Emitting activated stands in for a choice by the user. The count of 1 shows that
    // SetItemIndex above did not fire OnChange.
    emit Combo.activated(2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ComboFixture, TheEditLiesInTheSkinsTextAreaVerticallyCentredAndFollowsASkinChange)
{
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        // The combo is already attached to this skin, so loading another one into it must move the
        // edit without a further call.
        ASSERT_TRUE(Skin.Load(2, wide));
        const TSkinControlEntry& entry = *Skin.Entry("toolcombobox");
        const QRect skin = entry.Rect("skinrect");
        const QRect client = entry.Rect("clientrect");
        // The part of the skin's width outside the text area stays fixed while the combo
        // stretches. Were it 20 pixels, a combo of 305 would leave the panel 285.
        const int outside = skin.width() - client.width();
        const QRect edit = Combo.Edit()->geometry();
        EXPECT_EQ(edit.left(), client.left() + 3);
        EXPECT_EQ(edit.width(), Combo.width() - outside - edit.left());
        // bottom() is the last row inside the edit, hence the - 1 to get the gap below it. The
        // gaps may differ by 1 when the spare height is odd.
        EXPECT_LE(std::abs((edit.top() - 0) - (Combo.height() - edit.bottom() - 1)), 1) << "not centred";
        EXPECT_EQ(Combo.Panel()->geometry().left(), client.left());
        EXPECT_EQ(Combo.Panel()->geometry().width(), Combo.width() - outside);
    }
}

TEST_F(ComboFixture, WithoutASkinTheEditFillsTheStylesTextField)
{
    // Clearing must also take effect at once, with the edit moving from the skin's text area to
    // the style's.
    Skin.Clear();
    const QRect edit = Combo.Edit()->geometry();
    EXPECT_GT(edit.width(), 200);
    EXPECT_TRUE(Combo.rect().contains(edit));
}

// Tab stops at the edit, which shows the caret, never at the face, which
// would show no sign of the focus.
TEST(SkinCenterComboBoxTest, TabReachesTheEditAndNotTheFace)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* combo = new TSkinCenterComboBox(&window);
    auto* after = new QLineEdit(&window);
    for (QWidget* widget : {static_cast<QWidget*>(before), static_cast<QWidget*>(combo), static_cast<QWidget*>(after)})
        layout->addWidget(widget);
    window.show();
    // Keyboard focus exists only in the active window, and focusWidget() is used below to find
    // where to send each Tab.
    QApplication::setActiveWindow(&window);
    before->setFocus();
    std::vector<QWidget*> stops;
    // Three steps go through the edit and the last field and wrap round to the first, so a stop at
    // the face would shift the list.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget*>{combo->Edit(), after, before}));
}

} // namespace
} // namespace lb
