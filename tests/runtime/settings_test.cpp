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

namespace velmora::rt {
namespace {

TEST(Settings, DefaultsBeforeStart) {
    resetSettings();
    EXPECT_EQ(SET(kSetDateFormat).text(), "mm/dd/yy");
    EXPECT_EQ(SET(kSetPath).text(), "");
    EXPECT_EQ(SET(kSetDefault).text(), "");
    EXPECT_EQ(SET(kSetAutoOrder).number().value, 0);
    EXPECT_FALSE(SETCENTURY());
    EXPECT_FALSE(NETERR());
    EXPECT_FALSE(NETERR(true));
    EXPECT_TRUE(NETERR());
    resetSettings();
    EXPECT_FALSE(NETERR());
}

TEST(Settings, DatesFollowTheDateFormat) {
    resetSettings();
    EXPECT_EQ(formatDate(2010, 3, 5), "03/05/10");
    SETCENTURY(Value("ON"));
    EXPECT_EQ(SET(kSetDateFormat).text(), "mm/dd/yyyy");
    SET(kSetDateFormat, Value("dd/mm/yyyy"));
    EXPECT_EQ(formatDate(2010, 3, 5), "05/03/2010");
    EXPECT_EQ(formatDate(1999, 12, 31), "31/12/1999");
    SETCENTURY(Value(false));
    EXPECT_EQ(SET(kSetDateFormat).text(), "dd/mm/yy");
    EXPECT_EQ(formatDate(2005, 1, 9), "09/01/05");
    resetSettings();
}

}  // namespace
}  // namespace velmora::rt
