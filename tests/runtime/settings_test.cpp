#include "player/runtime/settings.h"

#include <gtest/gtest.h>

namespace velmora::rt {
namespace {

TEST(Settings, EngineDefaultsAndHidingSwitchedOnByText) {
    resetSettings();
    EXPECT_TRUE(setIsOn(kSetExclusive));
    EXPECT_FALSE(setIsOn(kSetDeleted));
    EXPECT_TRUE(setIsOn(kSetAutoOpen));
    EXPECT_TRUE(setIsOn(kSetHardCommit));
    EXPECT_TRUE(setIsOn(kSetDefExtensions));
    Value before = SET(kSetDeleted, Value("ON"));
    ASSERT_TRUE(before.isLogical());
    EXPECT_FALSE(before.logical());
    EXPECT_TRUE(setIsOn(kSetDeleted));
}

TEST(Settings, CenturyRewritesTheDateFormat) {
    resetSettings();
    EXPECT_FALSE(SETCENTURY(Value("ON")));
    EXPECT_TRUE(SETCENTURY());
    SET(kSetDateFormat, Value(SETCENTURY() ? "dd/mm/yyyy" : "dd/mm/yy"));
    EXPECT_EQ(SET(kSetDateFormat).text(), "dd/mm/yyyy");
}

}  // namespace
}  // namespace velmora::rt
