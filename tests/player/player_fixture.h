// Shared set-up of the player's tests on the offscreen platform (ProgramTest): a working folder
// of the test's own (with empty song tables, and the button pictures when asked), the runtime's
// host over the kit with the end of the process turned into an exception, boxes answered by
// the test, a simulated media back end and the player's commands recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kit/controls/media_control.h"
#include "kit/kit.h"
#include "kit/media/simulated_backend.h"
#include "kit/seams.h"
#include "player/command_hooks.h"
#include "player/kit_host.h"
#include "player/notify_menu.h"
#include "runtime/call_stack.h"
#include "runtime/variables.h"
#include "tables/dbf/create_table.h"
#include "tables/workarea/commands.h"
#include "tests/support/program_test.h"

#ifndef VELMORA_SOURCE_DIR
#error "VELMORA_SOURCE_DIR names the repository (for the Bmp folder)"
#endif

namespace velmora::player::testing {

struct ProcessEnded {
    int code;
};

// The kit host with the process end of a test: recorded, then thrown.
class TestHost : public KitHost {
  public:
    explicit TestHost(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void stopTimersAndHotKeys() override {
        events.push_back("timers");
        KitHost::stopTimersAndHotKeys();
    }
    void closeAllTables() override {
        events.push_back("close");
        KitHost::closeAllTables();
    }
    [[noreturn]] void endProcess(int code) override {
        events.push_back("exit:" + std::to_string(code));
        throw ProcessEnded{code};
    }
    std::string executablePath() override { return (folder_ / "velmora").string(); }
    std::vector<std::string> events;

  private:
    std::filesystem::path folder_;
};

class PlayerTest : public velmora::testing::ProgramTest {
  protected:
    void SetUp() override {
        enterFolder("velmora_player");
        host_ = std::make_unique<TestHost>(folder_ / "bin");
        startEngine(host_.get());

        kit::setBoxAnswerer([this](const kit::BoxRequest& r) {
            boxes.push_back(r);
            if (onBox) onBox(r);
            return r.buttons == kit::BoxButtons::YesNo ? answer : kit::BoxAnswer::Ok;
        });
        kit::setProcessEnd([this](int code) { exitCodes.push_back(code); });
        kit::setBeep([this] { ++beeps; });
        kit::setNotifier([](const std::string&, const std::string&) {});
        kit::setMediaFactory([this] {
            auto b = std::make_unique<media::SimulatedBackend>();
            backend = b.get();
            return b;
        });
        installReleaseSteps();
        const std::pair<const char*, Command WindowCommands::*> recorded[] = {
            {"PRIMERO", &WindowCommands::PRIMERO},
            {"ANTERIOR", &WindowCommands::ANTERIOR},
            {"SIGUIENTE", &WindowCommands::SIGUIENTE},
            {"ULTIMO", &WindowCommands::ULTIMO},
            {"ABOUT_EN", &WindowCommands::ABOUT_EN},
            {"SLIDER1_CHANGE", &WindowCommands::SLIDER1_CHANGE},
            {"EFEITO_ABERTURA", &WindowCommands::EFEITO_ABERTURA},
        };
        for (const auto& [name, slot] : recorded)
            windowCommands().*slot = [this, name] { ran.push_back(name); };
    }

    void TearDown() override {
        windowCommands() = {};
        ProgramTest::TearDown();
    }

    void makeSongTables() {
        std::string error;
        for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
            ASSERT_TRUE(tables::dbf::createTable(t, {{"NOME", 'C', 254, 0}}, error)) << error;
    }
    void copyPictures() {
        std::filesystem::copy(std::filesystem::path(VELMORA_SOURCE_DIR) / "Bmp", folder_ / "Bmp");
    }
    // Only the commands the test is about.
    std::vector<std::string> ranCommands() const { return ran; }

    std::unique_ptr<TestHost> host_;
    std::vector<kit::BoxRequest> boxes;
    std::function<void(const kit::BoxRequest&)> onBox;
    kit::BoxAnswer answer = kit::BoxAnswer::No;
    std::vector<int> exitCodes;
    int beeps = 0;
    media::SimulatedBackend* backend = nullptr;
    std::vector<std::string> ran;
};

}  // namespace velmora::player::testing
