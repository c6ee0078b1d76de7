/*
 * Checks the two rules behind the permission dialog: how a ten-character listing text, with or
 * without one extra mark at its end, becomes a value, and which typed values may be sent.
 * ParsePermissionText gives no result for a text it cannot read; otherwise PermissionSum adds up
 * its marks.
 */
#include "app/dialogs/PropertyPermissions.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(PropertyPermissionsTest, ListingTextsGiveTheirValueOrCannotBeRead)
{
    const struct {
        const char* Text;
        // The octal digits are written as a decimal number. In "-rwsr-Sr-T" the s counts as
        // execute but S and T do not, which gives 744.
        int Value; // -1: cannot be read
    } table[] = {
        {"drwxr-xr-x", 755},
        {"-rw-r--r--", 644},
        {"lrwxrwxrwx", 777},
        {"----------", 0},
        {"drwxr-xr-x+", 755}, // ACL
        {"drwxr-xr-x.", 755}, // SELinux context
        {"-rw-r--r--@", 644},
        {"-rwsr-Sr-T", 744},  // set-id and sticky: lower case with execute, upper case without
        {"drwxrwsrwt", 777},
        {"", -1},
        {"rwxr-xr-x", -1},    // nine characters
        {"total 12", -1},
        {"drwxr-xr-q", -1},
        {"d?????????", -1},
        {"-xwrr-xr-x", -1},   // marks in the wrong places
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.Text);
        const auto marks = ParsePermissionText(QString::fromLatin1(row.Text));
        ASSERT_EQ(marks.has_value(), row.Value >= 0);
        if (marks) {
            EXPECT_EQ(PermissionSum(*marks), row.Value);
        }
    }
}

TEST(PropertyPermissionsTest, OnlyOneToThreeOctalDigitsCanBeSent)
{
    for (const char* valid : {"755", "0", "7", "07", "000", "777"})
        EXPECT_TRUE(PermissionValueIsValid(QString::fromLatin1(valid))) << valid;
    // Four digits fail even with a leading zero, as do signs and spaces.
    for (const char* invalid : {"", "688", "778", "1000", "0755", "7a", "-1", " 75", "+7", "8"})
        EXPECT_FALSE(PermissionValueIsValid(QString::fromLatin1(invalid))) << invalid;
}

} // namespace
} // namespace lb
