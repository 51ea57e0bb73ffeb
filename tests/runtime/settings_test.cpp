/*
 * Checks the global settings table. It covers the engine defaults after resetSettings and SET
 * answering the old value while switching a flag by text in any letter case. It also covers
 * SETCENTURY widening or narrowing the year in the date format, NETERR's flag, and formatDate
 * following the current format. Each test calls resetSettings first because the settings are
 * shared by every test in the process.
 */
#include "runtime/settings.h"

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
    // SET answers the value before the change, here the logical false of the default.
    Value before = SET(kSetDeleted, Value("ON"));
    ASSERT_TRUE(before.isLogical());
    EXPECT_FALSE(before.logical());
    EXPECT_TRUE(setIsOn(kSetDeleted));
    SET(kSetDeleted, Value("off"));
    EXPECT_FALSE(setIsOn(kSetDeleted));
    SET(kSetDeleted, Value("on"));
    EXPECT_TRUE(setIsOn(kSetDeleted));
}

// SETCENTURY answers the flag it had; a text switches it on when it reads ON in any case and off
// otherwise, a value that is neither text nor flag leaves it, and the date format's year follows.
TEST(Settings, CenturyIsSwitchedByTextOrFlagAndTheYearFollows) {
    resetSettings();
    SET(kSetDateFormat, Value("yy.mm.dd"));
    EXPECT_FALSE(SETCENTURY(Value("on")));
    EXPECT_TRUE(SETCENTURY());
    EXPECT_EQ(SET(kSetDateFormat).text(), "yyyy.mm.dd");
    EXPECT_TRUE(SETCENTURY(Value("off")));
    EXPECT_FALSE(SETCENTURY());
    EXPECT_EQ(SET(kSetDateFormat).text(), "yy.mm.dd");
    SETCENTURY(Value(true));
    // The integer 0 is neither text nor flag, so century stays on; the answer true is the value it
    // had.
    EXPECT_TRUE(SETCENTURY(Value::integer(0)));
    EXPECT_TRUE(SETCENTURY());
    EXPECT_EQ(SET(kSetDateFormat).text(), "yyyy.mm.dd");
    resetSettings();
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
    // NETERR with an argument answers the old false and stores true, and resetSettings clears it
    // again.
    EXPECT_FALSE(NETERR(true));
    EXPECT_TRUE(NETERR());
    resetSettings();
    EXPECT_FALSE(NETERR());
}

TEST(Settings, DatesFollowTheDateFormat) {
    resetSettings();
    EXPECT_EQ(formatDate(2010, 3, 5), "03/05/10");
    // Switching century on widens the year of the current format, so mm/dd/yy becomes mm/dd/yyyy.
    SETCENTURY(Value("ON"));
    EXPECT_EQ(SET(kSetDateFormat).text(), "mm/dd/yyyy");
    SET(kSetDateFormat, Value("dd/mm/yyyy"));
    EXPECT_EQ(formatDate(2010, 3, 5), "05/03/2010");
    EXPECT_EQ(formatDate(1999, 12, 31), "31/12/1999");
    // Switching it off narrows dd/mm/yyyy to dd/mm/yy, so 2005-01-09 formats as 09/01/05.
    SETCENTURY(Value(false));
    EXPECT_EQ(SET(kSetDateFormat).text(), "dd/mm/yy");
    EXPECT_EQ(formatDate(2005, 1, 9), "09/01/05");
    resetSettings();
}

}  // namespace
}  // namespace velmora::rt
