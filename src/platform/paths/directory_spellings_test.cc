#include "platform/paths/directory_spellings.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

DirectorySpellings::Listing ListingOf(
    std::initializer_list<std::pair<const char*, const char*>> names) {
  DirectorySpellings::Listing listing;
  for (const auto& [name, host_name] : names) listing.Add(name, host_name);
  return listing;
}

// Each listing answers for its own directory's subdirectories, whatever
// order the host listed them in, and a name it did not show is not there.
TEST(DirectorySpellingsTest, FindsASubdirectoryInItsDirectorysListing) {
  DirectorySpellings table;
  table.Add("D", ListingOf({{"TOOLS", "tools"}, {"GAMES", "Games"}, {"A", "a"}}));
  table.Add("D\\GAMES", ListingOf({{"ACTION", "action"}, {"TOOLS", "Tools2"}}));
  struct Case {
    const char* key;
    const char* name;
    const char* host_name;  // null: not found
  } cases[] = {
      {"D", "GAMES", "Games"},
      {"D", "TOOLS", "tools"},
      {"D", "A", "a"},
      {"D\\GAMES", "TOOLS", "Tools2"},
      {"D\\GAMES", "ACTION", "action"},
      {"D", "ACTION", nullptr},
      {"D", "GAME", nullptr},
      {"D\\GAMES\\ACTION", "X", nullptr},
      {"E", "GAMES", nullptr},
  };
  for (const Case& c : cases) {
    std::string host_name;
    bool found = table.Find(c.key, c.name, &host_name);
    EXPECT_EQ(found, c.host_name != nullptr) << c.key << " " << c.name;
    if (found && c.host_name != nullptr) {
      EXPECT_EQ(host_name, c.host_name) << c.key << " " << c.name;
    }
  }
}

// A directory listed again is as the new listing shows it.
TEST(DirectorySpellingsTest, ANewListingTakesThePlaceOfTheOld) {
  DirectorySpellings table;
  table.Add("D", ListingOf({{"GAMES", "games"}, {"OLD", "old"}}));
  table.Add("D", ListingOf({{"GAMES", "Games"}}));
  std::string host_name;
  ASSERT_TRUE(table.Find("D", "GAMES", &host_name));
  EXPECT_EQ(host_name, "Games");
  EXPECT_FALSE(table.Find("D", "OLD", &host_name));
}

// Past the bound the table starts afresh: what came last is still there.
TEST(DirectorySpellingsTest, StartsAfreshPastItsBound) {
  DirectorySpellings table;
  const size_t per_listing = 1000;
  const size_t listings = DirectorySpellings::kMaxDirectories / per_listing + 2;
  for (size_t i = 0; i < listings; ++i) {
    DirectorySpellings::Listing listing;
    for (size_t j = 0; j < per_listing; ++j) {
      std::string name = "D" + std::to_string(j);
      listing.Add(name, "d" + std::to_string(j));
    }
    table.Add("D\\" + std::to_string(i), std::move(listing));
  }
  std::string host_name;
  EXPECT_FALSE(table.Find("D\\0", "D1", &host_name));
  ASSERT_TRUE(table.Find("D\\" + std::to_string(listings - 1), "D999", &host_name));
  EXPECT_EQ(host_name, "d999");
}

}  // namespace
}  // namespace vorn
