#include "app/transfer/ListedNames.h"

#include "engine/Ftp.h"

#include <gtest/gtest.h>

namespace lb::test {
namespace {

void AddEntry(TSkiffFileInfoList& list, const std::string& name) { list.Add(name, "", "", "0", "", "", "", ""); }

TEST(ListedNames, OnlyANameAbsentInAnyCaseIsSurelyNew)
{
    TSkiff client;
    AddEntry(*client.Files, "Keep.txt");
    AddEntry(*client.Files, "ÄRGER.TXT");
    AddEntry(*client.Directories, "Docs");
    TListedNames names(client);
    const struct {
        const char* name;
        bool surelyNew;
    } cases[] = {
        {"Keep.txt", false}, {"keep.TXT", false}, {"ärger.txt", false}, {"docs", false},
        {"fresh.txt", true}, {"Keep.txt ", true}, {"Keep", true},
        // Listings leave dot names out: their absence proves nothing.
        {".htaccess", false}, {".Keep.txt", false}, {"a.htaccess", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.SurelyNew(c.name), c.surelyNew) << c.name;
    names.Add("Fresh.txt", 12);
    EXPECT_FALSE(names.SurelyNew("FRESH.TXT"));
    EXPECT_EQ(names.SentSize("Fresh.txt"), 12);
    EXPECT_EQ(names.SentSize("Keep.txt"), std::nullopt); // listed, not sent
    // A name sent only in another case may be another file: asked about,
    // but with no size of its own.
    EXPECT_EQ(names.SentSize("FRESH.TXT"), std::nullopt);
    names.Add("Fresh.txt", 3); // the later file replaced it
    EXPECT_EQ(names.SentSize("Fresh.txt"), 3);
}

// A folder made just now holds nothing, dot names included.
TEST(ListedNames, InAFolderMadeNowEveryNameIsNewUntilSent)
{
    TListedNames names = TListedNames::None();
    EXPECT_TRUE(names.SurelyNew(".env"));
    EXPECT_TRUE(names.SurelyNew("a.txt"));
    names.Add(".env");
    EXPECT_FALSE(names.SurelyNew(".ENV"));
}

TEST(ListedNames, WithoutAListingNothingIsSurelyNew)
{
    TSkiff client;
    client.Files.reset();
    EXPECT_FALSE(TListedNames(client).SurelyNew("anything"));
}

} // namespace
} // namespace lb::test
