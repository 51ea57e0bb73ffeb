// Emptying the song tables: the question, No leaving the records, Yes emptying both tables and
// their bags, and the player's layout after the "Delete Files" button either way.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/empty.h"
#include "library/import.h"
#include "tests/library/import_fixture.h"

namespace velmora::library::testing {
namespace {

class EmptyTest : public ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        chooser.push_back({"/m/a.mp3", "/m/c.mp3", "/m/b.mp3"});
        F_IMPORTAR();
        dialogs.clear();
        // The library window's own layout, as the button finds it.
        tb::DBCLOSEALL();
        tb::DBSELECTAREA(rt::Value("1"));
        tb::DBUSEAREA(false, rt::Value(), "single.dbf", rt::Value("IMAGEx"));
        tb::DBSELECTAREA(rt::Value("2"));
        tb::DBUSEAREA(false, rt::Value(), "arq.dbf", rt::Value("IMAGE"));
    }
    void expectTheQuestion() {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Are you sure ?");
        EXPECT_EQ(boxes[0].title, "Delete Recors !!!");
        EXPECT_EQ(boxes[0].icon, kit::BoxIcon::Question);
        EXPECT_EQ(boxes[0].buttons, kit::BoxButtons::YesNo);
        EXPECT_EQ(boxes[0].defaultAnswer, kit::BoxAnswer::Yes);
        EXPECT_FALSE(boxes[0].systemModal);
    }
};

TEST_F(EmptyTest, NoLeavesTheRecordsAndGivesThePlayerItsLayoutBack) {
    answer = kit::BoxAnswer::No;
    deleteFilesButton();
    expectTheQuestion();
    expectPlayersLayout();
    EXPECT_EQ(tb::RECNO(), 3);  // "a.mp3"
    EXPECT_EQ(nomes("1"), (Paths{"/m/c.mp3", "/m/b.mp3", "/m/a.mp3"}));
    EXPECT_EQ(nomes("2"), (Paths{"c.mp3", "b.mp3", "a.mp3"}));
    expectBagsMatchTables();

    boxes.clear();
    EXPECT_TRUE(DELETEX().isNil());
    expectTheQuestion();
}

TEST_F(EmptyTest, YesEmptiesBothTablesAndTheirBags) {
    answer = kit::BoxAnswer::Yes;
    const auto arqSize = std::filesystem::file_size("ARQ.DBF");
    deleteFilesButton();
    expectTheQuestion();
    expectPlayersLayout();
    EXPECT_TRUE(tb::EOF_());
    EXPECT_EQ(tb::RECCOUNT(), 0);
    tb::DBSELECTAREA(rt::Value("1"));
    EXPECT_TRUE(tb::EOF_());
    EXPECT_EQ(tb::RECCOUNT(), 0);
    expectBagsMatchTables();
    // Header and end byte only.
    EXPECT_EQ(std::filesystem::file_size("ARQ.DBF"), arqSize - 3 * (kNomeWidth + 1));

    // Called by itself, it leaves every table closed; an import afterwards starts afresh.
    boxes.clear();
    rt::Value done = DELETEX();
    ASSERT_TRUE(done.isLogical());
    EXPECT_TRUE(done.logical());
    EXPECT_FALSE(tb::USED());
    EXPECT_EQ(tb::SELECT(), 1);
    chooser.push_back({"/z/new.mp3"});
    F_IMPORTAR();
    EXPECT_EQ(nomes("1"), Paths{"/z/new.mp3"});
    EXPECT_EQ(nomes("2"), Paths{"new.mp3"});
    expectBagsMatchTables();
}

TEST_F(EmptyTest, AMissingTableStopsTheProgram) {
    answer = kit::BoxAnswer::Yes;
    tb::DBCLOSEALL();
    std::filesystem::remove("SINGLE.DBF");
    rt::installErrorStop();
    EXPECT_THROW(deleteFilesButton(), ProcessEnded);
    ASSERT_EQ(host_->boxes.size(), 1u);
    const std::string& text = host_->boxes[0].text;
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "Error DBFCDX/1001  Open error: single.dbf (DOS Error 2)");
    EXPECT_NE(text.find("Called from DELETEX("), std::string::npos) << text;
    // The path table was emptied before.
    tb::DBUSEAREA(true, rt::Value(), "ARQ");
    EXPECT_EQ(tb::RECCOUNT(), 0);
}

}  // namespace
}  // namespace velmora::library::testing
