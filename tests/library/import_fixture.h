// Shared set-up of the import and emptying tests on the offscreen platform: a working folder with
// the two song tables (NOME 254 wide), the runtime and the engine with the program's error stop
// over a host that records the stop and throws, the file dialog answered from a queue, the
// question boxes answered by the test, and readers of the tables and their bags.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/seams.h"
#include "kit/system/special_folder.h"
#include "kit/windows/boxes.h"
#include "kit/windows/file_dialog.h"
#include "runtime/value.h"
#include "runtime/variables.h"
#include "tables/cdx/checker.h"
#include "tables/cdx/key_source.h"
#include "tables/cdx/orders.h"
#include "tables/dbf/create_table.h"
#include "tables/dbf/table_layout.h"
#include "tables/io/posix_file_system.h"
#include "tables/workarea/commands.h"
#include "tests/runtime/fake_host.h"
#include "tests/support/program_test.h"

namespace velmora::library::testing {

namespace tb = velmora::tables;
using Paths = std::vector<std::string>;
using rt::testing::ProcessEnded;

inline constexpr unsigned kNomeWidth = 254;

class ImportTest : public velmora::testing::ProgramTest {
  protected:
    void SetUp() override {
        enterFolder("velmora_import");
        host_ = std::make_unique<rt::testing::FakeHost>(folder_ / "bin");
        startEngine(host_.get());
        host_->onCloseAllTables = [] { tb::DBCLOSEALL(); };  // as the program's host does
        kit::setBoxAnswerer([this](const kit::BoxRequest& r) {
            boxes.push_back(r);
            return r.buttons == kit::BoxButtons::YesNo ? answer : kit::BoxAnswer::Ok;
        });
        kit::setFileDialogAnswerer([this](const kit::FileDialogRequest& r) {
            dialogs.push_back(r);
            if (chooser.empty()) return Paths{};
            Paths next = chooser.front();
            chooser.pop_front();
            return next;
        });
        std::string error;
        for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
            ASSERT_TRUE(tb::dbf::createTable(t, {{"NOME", 'C', kNomeWidth, 0}}, error)) << error;
        openLibrary();
    }

    void TearDown() override {
        kit::setFileDialogAnswerer(nullptr);
        ProgramTest::TearDown();
        host_.reset();
    }

    // What each opening of the library window does to the import's variables.
    static void openLibrary() {
        rt::MVPUBLIC({"VARIOS", "ARQ_CAS", "I", "N_FOR", "FILE_CAS", "M_RAT", "P_GETFILE"});
        rt::assign("P_GETFILE", rt::Value(""));
    }

    static std::string documents() { return kit::C_GETSPECIALFOLDER(kit::kPersonalFolder); }
    static std::string variableText(const char* name) {
        rt::Value v = rt::readVariable(name);
        return v.isText() ? v.text() : "<no text>";
    }

    // The NOME values of the table in `area`, in record-number order, trailing blanks removed.
    static Paths nomes(const char* area) {
        tb::DBSELECTAREA(rt::Value(area));
        Paths out;
        for (long n = 1; n <= tb::RECCOUNT(); ++n) {
            tb::DBGOTO(n);
            std::string v = tb::readField("NOME")->text();
            v.erase(v.find_last_not_of(' ') + 1);
            out.push_back(v);
        }
        return out;
    }

    // The player's layout: ARQ in area 1 and SINGLE in area 2, each ordered by NOME and on its
    // first record in key order, area 2 selected.
    static void expectPlayersLayout() {
        EXPECT_EQ(tb::SELECT(), 2);
        EXPECT_EQ(tb::ALIAS(), "SINGLE");
        EXPECT_EQ(tb::INDEXORD(), 1);
        const long nameRecord = tb::RECNO();
        tb::DBSELECTAREA(rt::Value("1"));
        EXPECT_EQ(tb::ALIAS(), "ARQ");
        EXPECT_EQ(tb::INDEXORD(), 1);
        const long pathRecord = tb::RECNO();
        tb::DBGOTOP();
        EXPECT_EQ(tb::RECNO(), pathRecord);
        tb::DBSELECTAREA(rt::Value("2"));
        tb::DBGOTOP();
        EXPECT_EQ(tb::RECNO(), nameRecord);
    }

    // Closes all tables and runs the integrity checker on both bags, with their tables: every
    // page claimed once, keys in order, every record's key present once.
    void expectBagsMatchTables() {
        tb::DBCLOSEALL();
        for (const char* base : {"ARQ", "SINGLE"}) {
            SCOPED_TRACE(base);
            tb::io::PosixFileSystem fs;
            int os = 0;
            auto table = fs.open(std::string(base) + ".DBF", tb::io::OpenMode::ReadShared, &os);
            auto bag = fs.open(std::string(base) + ".cdx", tb::io::OpenMode::ReadShared, &os);
            ASSERT_TRUE(table && bag);
            uint8_t head[tb::dbf::kHeaderSize];
            tb::dbf::TableLayout layout;
            ASSERT_EQ(table->read(0, head, sizeof head), sizeof head);
            ASSERT_EQ(tb::dbf::parseHeader(head, layout), tb::dbf::LayoutFault::None);
            std::vector<uint8_t> desc(tb::dbf::descriptorSlots(layout) * tb::dbf::kDescriptorSize);
            const size_t got = table->read(tb::dbf::kHeaderSize, desc.data(), desc.size());
            ASSERT_EQ(tb::dbf::parseDescriptors(desc.data(), got, layout),
                      tb::dbf::LayoutFault::None);
            const uint32_t count = tb::dbf::recordCountFromSize(table->size(), layout);
            tb::cdx::TableFileSource source(*table, base, layout.headerLength, layout.recordLength,
                                            count);
            tb::cdx::CheckTable against{&source, &layout.columns};
            tb::cdx::PageFile pages(std::move(bag));
            const tb::cdx::CheckReport r = tb::cdx::checkBag(pages, &against);
            for (const std::string& f : r.faults)
                ADD_FAILURE() << f;
            ASSERT_EQ(r.tags.size(), 2u);
            EXPECT_EQ(r.tags[1].name, "NOME");
            EXPECT_EQ(r.tags[1].keys.size(), count);
        }
    }

    std::unique_ptr<rt::testing::FakeHost> host_;
    std::deque<Paths> chooser;  // the dialog's answers, one per dialog; none left: Cancel
    std::vector<kit::FileDialogRequest> dialogs;
    std::vector<kit::BoxRequest> boxes;
    kit::BoxAnswer answer = kit::BoxAnswer::No;
};

}  // namespace velmora::library::testing
