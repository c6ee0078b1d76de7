/*
 * Loads skins and checks what can be read from them afterwards: style sheet, control entries,
 * rectangles, colours and picture parts. Where a test counts the Changed signal, a lambda raises a
 * local counter, so it can tell one announcement from none. The expected rule is all or nothing: a
 * refused load returns false, stays silent and leaves face, style sheet and entries as they were.
 */
#include "app/controls/SkinData.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(SkinDataTest, EveryFaceLoadsInBothFormsWithTheEntriesTheControlsRead)
{
    // Two faces in two forms make four loads, each into a fresh skin with its own counter, so
    // nothing carries over from one pass to the next.
    for (const int face : {1, 2})
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(testing::Message() << "face " << face << (wide ? " wide" : " narrow"));
            TSkinData skin;
            int changed = 0;
            QObject::connect(&skin, &TSkinData::Changed, [&changed] { ++changed; });
            ASSERT_TRUE(skin.Load(face, wide));
            EXPECT_EQ(changed, 1);
            EXPECT_EQ(skin.Face(), face);
            EXPECT_EQ(skin.WideScreen(), wide);
            EXPECT_FALSE(skin.StyleSheet().isEmpty());

            const TSkinControlEntry* combo = skin.Entry("toolcombobox");
            // ASSERT rather than EXPECT, because the lines below dereference the pointer and must
            // not run on null.
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->Kind, "combobox");
            EXPECT_TRUE(combo->Rect("skinrect").contains(combo->Rect("clientrect")));

            const TSkinControlEntry* list = skin.Entry("listbox");
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->Color("focusfontcolor").isValid());
            EXPECT_FALSE(skin.PicturePart(list->PictureIndex, list->Rect("focusitemrect")).isNull());
            EXPECT_EQ(skin.Entry("nosuchentry"), nullptr);
        }
}

TEST(SkinDataTest, TheTwoFacesAndTheTwoFormsDiffer)
{
    TSkinData a, b;
    ASSERT_TRUE(a.Load(1, true));
    ASSERT_TRUE(b.Load(2, true));
    EXPECT_NE(a.StyleSheet(), b.StyleSheet());
    // Reloading b over face 2 leaves both skins on face 1, so the rectangles compared next can
    // differ only through the form.
    ASSERT_TRUE(b.Load(1, false));
    EXPECT_NE(a.Entry("toolcombobox")->Rect("skinrect"), b.Entry("toolcombobox")->Rect("skinrect"));
}

TEST(SkinDataTest, ScreensWiderThan850PixelsTakeTheWideForm)
{
    EXPECT_FALSE(TSkinData::IsWideScreen(800));
    EXPECT_FALSE(TSkinData::IsWideScreen(850));
    // The limit itself is still narrow: 850 gives false and 851 is the first wide width.
    EXPECT_TRUE(TSkinData::IsWideScreen(851));
    EXPECT_TRUE(TSkinData::IsWideScreen(1024));
}

TEST(SkinDataTest, AnUnknownFaceOrADamagedSkinChangesNothing)
{
    TSkinData skin;
    ASSERT_TRUE(skin.Load(2, false));
    // Taken as copies after the good load, to compare with once the refused loads are done.
    const QString styleSheet = skin.StyleSheet();
    const QRect clientRect = skin.Entry("toolcombobox")->Rect("clientrect");
    int changed = 0;
            QObject::connect(&skin, &TSkinData::Changed, [&changed] { ++changed; });

    EXPECT_FALSE(skin.Load(0, false));
    EXPECT_FALSE(skin.Load(3, true));
    // In order: no text, broken JSON, a rectangle of three numbers, a picture index with no
    // pictures, an unknown colour name, an entry without a kind, a picture of 100000 by 100000
    // pixels, and a bar without its two colours.
    const char* damaged[] = {
        "",
        "{ not json",
        R"({"controls": {"listbox": {"kind": "listbox", "focusitemrect": [0, 0, 10]}}})",
        R"({"controls": {"listbox": {"kind": "listbox", "picture": 1}}})",
        R"({"controls": {"listbox": {"kind": "listbox", "focusfontcolor": "nocolour"}}})",
        R"({"controls": {"listbox": {"focusitemrect": [0, 0, 10, 10]}}})",
        R"({"pictures": [{"width": 100000, "height": 100000, "fill": "#000000"}]})",
        R"({"pictures": [{"width": 10, "height": 10, "fill": "#000000", "bars": [{"rect": [0, 0, 10, 10]}]}]})",
    };
    for (const char* description : damaged) {
        SCOPED_TRACE(description);
        EXPECT_FALSE(skin.LoadFromData(description, "QWidget {}"));
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(skin.Face(), 2);
    EXPECT_EQ(skin.StyleSheet(), styleSheet);
    EXPECT_EQ(skin.Entry("toolcombobox")->Rect("clientrect"), clientRect);
}

TEST(SkinDataTest, ClearForgetsTheSkinAndTellsTheControls)
{
    TSkinData skin;
    ASSERT_TRUE(skin.Load(1, true));
    int changed = 0;
            QObject::connect(&skin, &TSkinData::Changed, [&changed] { ++changed; });
    skin.Clear();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(skin.IsEmpty());
    EXPECT_EQ(skin.Entry("listbox"), nullptr);
    EXPECT_TRUE(skin.Picture(0).isNull());
}

} // namespace
} // namespace lb
