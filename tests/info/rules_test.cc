// The rules page: any key ends it without a sound. Its picture is with the menu's.
#include "info/rules.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace pickadoro {
namespace {

using testing::FakePlatform;

TEST(ShowRules, AnyKeyEndsThePageSilently) {
  for (const std::string& key :
       {keys::kEsc, keys::kUp, keys::kLeft, keys::kEnter, std::string("q")}) {
    FakePlatform platform;
    Console console(platform);
    platform.PressKey(key);  // already waiting when the page is written
    platform.PressKey("next");
    ShowRules(console);
    EXPECT_EQ(platform.keys_left(), 1u);
    EXPECT_TRUE(platform.tones().empty());
    EXPECT_EQ(console.foreground(), 14);
    EXPECT_EQ(console.background(), 11);
  }
}

}  // namespace
}  // namespace pickadoro
