/*
 * Checks the property dialog that shows a file's permissions as an octal value and nine check
 * boxes. A test sets PermissionText, calls ShowModal and lets a ScriptGuard edit the value or the
 * boxes and press OK or leave with Escape. ShowModal fills the value and the boxes from the text
 * and resets PermissionChanged, so the text has to be set first. After closing, PermissionChanged
 * tells whether there is a new value and PropertyValue holds it.
 */
#include "app/dialogs/PropertyForm.h"
#include "DialogScript.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace lb {
namespace {

using test::ScriptGuard;

// One mark per box in the order of the listing: read, write, execute for owner, group and others.
// 755 gives "xxxx-xx-x".
QString Boxes(const TPropertyForm& form)
{
    QString marks;
    for (const QCheckBox* box : form.PermissionBoxes)
        marks += box->isChecked() ? 'x' : '-';
    return marks;
}

TEST(PropertyFormTest, WhatOKSendsForEachTextAndEachEdit)
{
    const struct {
        const char* Name;
        const char* PermissionText;
        std::function<void(TPropertyForm&)> Edit;
        bool PressOk;
        // True only after OK with a valid value that the user has set. An invalid one such as 688
        // still closes the dialog as accepted, but counts as no change and the text returns to
        // 755.
        bool Changed;
        const char* ValueAfter;
        // Typing does not move the boxes: after 700 is typed over 755 they still show 755.
        const char* BoxesAfter;
    } table[] = {
        {"unchanged", "drwxr-xr-x", [](TPropertyForm&) {}, true, false, "755", "xxxx-xx-x"},
        {"typed value", "drwxr-xr-x", [](TPropertyForm& f) { f.PropertyValue->setText("700"); }, true, true, "700", "xxxx-xx-x"},
        {"a box click", "-rw-r--r--", [](TPropertyForm& f) { f.PermissionBoxes[4]->click(); }, true, true, "664", "xx-xx-x--"},
        {"a box click replaces a typed value", "-rw-r--r--",
         [](TPropertyForm& f) {
             // The boxes still stand at 644 after 600 is typed. Clicking the first one takes away
             // the owner's read right, worth 400, so the new value is 644 - 400 = 244 and the
             // typed text is lost.
             f.PropertyValue->setText("600");
             f.PermissionBoxes[0]->click();
         },
         true, true, "244", "-x-x--x--"},
        {"listing with an ACL mark", "-rw-r--r--+", [](TPropertyForm&) {}, true, false, "644", "xx-x--x--"},
        {"not octal", "drwxr-xr-x", [](TPropertyForm& f) { f.PropertyValue->setText("688"); }, true, false, "755", "xxxx-xx-x"},
        {"too large", "drwxr-xr-x", [](TPropertyForm& f) { f.PropertyValue->setText("778"); }, true, false, "755", "xxxx-xx-x"},
        {"not a number", "drwxr-xr-x", [](TPropertyForm& f) { f.PropertyValue->setText("ab"); }, true, false, "755", "xxxx-xx-x"},
        {"no permissions in the listing", "", [](TPropertyForm&) {}, true, false, "", "---------"},
        {"unreadable text, then the user sets one", "<DIR>     ", [](TPropertyForm& f) { f.PermissionBoxes[0]->click(); },
         true, true, "400", "x--------"},
        {"unreadable text, 0 typed", "", [](TPropertyForm& f) { f.PropertyValue->setText("0"); }, true, true, "0", "---------"},
        {"closed without OK", "drwxr-xr-x", [](TPropertyForm& f) { f.PropertyValue->setText("700"); }, false, false, "700", "xxxx-xx-x"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Name);
        // A fresh form for each row, so no edit or flag carries over.
        TPropertyForm form;
        form.PermissionText = QString::fromLatin1(row.PermissionText);
        ScriptGuard script([&row](QDialog& dialog) {
            auto& form = static_cast<TPropertyForm&>(dialog);
            row.Edit(form);
            // Leaving without OK keeps the typed text in the field but reports no change.
            if (!row.PressOk)
                return test::EscapeKey;
            form.OKButton->click();
            return form.result();
        });
        EXPECT_EQ(form.ShowModal(), row.PressOk ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(form.PermissionChanged, row.Changed);
        EXPECT_EQ(form.PropertyValue->text(), row.ValueAfter);
        EXPECT_EQ(Boxes(form), row.BoxesAfter);
    }
}

TEST(PropertyFormTest, ShowingAgainForgetsTheLastChange)
{
    TPropertyForm form;
    form.PermissionText = "drwxr-xr-x";
    {
        // This guard lives in its own block, so it is gone before the second script is set up.
        ScriptGuard script([](QDialog& dialog) {
            auto& form = static_cast<TPropertyForm&>(dialog);
            form.PropertyValue->setText("700");
            form.OKButton->click();
            return form.result();
        });
        form.ShowModal();
    }
    // Without a change in the first round, the check for a cleared flag below would prove nothing.
    ASSERT_TRUE(form.PermissionChanged);
    ScriptGuard script([](QDialog&) { return test::EscapeKey; });
    form.ShowModal();
    EXPECT_FALSE(form.PermissionChanged);
    EXPECT_EQ(form.PropertyValue->text(), "755");
}

TEST(PropertyFormTest, TextsFollowTheInterfaceLanguage)
{
    for (const bool simple : {true, false}) {
        TPropertyForm form;
        // The language is set before ShowModal; the captions are read after the dialog has closed.
        form.SimpleLanguage = simple;
        ScriptGuard script([](QDialog&) { return test::EscapeKey; });
        form.ShowModal();
        EXPECT_EQ(form.Label1->text(), simple ? "属主权限：" : "屬主權限：");
        EXPECT_EQ(form.Label8->text(), simple ? "手动设置：" : "手動設置：");
        EXPECT_EQ(form.CloseButton->text(), simple ? "关  闭" : "關  閉");
        // Box 5 is the group's execute box: three for the owner, then the third of the group.
        EXPECT_EQ(form.PermissionBoxes[5]->text(), simple ? "执行" : "執行");
    }
}

TEST(PropertyFormTest, NamesFromTheServerAreShownAsPlainText)
{
    // The form is never shown, so the plain format must be in place from construction. Markup in a
    // server's text is then displayed as typed.
    TPropertyForm form;
    for (const QLabel* label : {form.PropertyType, form.PropertySize, form.PropertyDate, form.PropertyPosition})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace lb
