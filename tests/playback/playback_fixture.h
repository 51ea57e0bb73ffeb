// Shared set-up of the playback tests on the offscreen platform (ProgramTest): a working folder
// of the test's own with the settings file and the two song tables, the start-up's program-wide
// variables, a small Form_1X with the controls the playback commands drive (LbMucaAtual, Player_1
// with a simulated back end, slider_1, LabelSli), the test clock, and an error stop whose end of
// the process throws. The playing loop is driven from its polls (setPollObserver) and ended by
// throwing StopLoop from one.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/song_tables.h"
#include "commands/start_up.h"
#include "kit/controls/media_control.h"
#include "kit/facade.h"
#include "kit/kit.h"
#include "kit/media/clock.h"
#include "kit/media/simulated_backend.h"
#include "kit/seams.h"
#include "kit/windows/window.h"
#include "player/playback/marquee.h"
#include "player/playback/playing_loop.h"
#include "player/playback/poll.h"
#include "player/playback/volume.h"
#include "runtime/call_stack.h"
#include "runtime/fields.h"
#include "runtime/host.h"
#include "runtime/text.h"
#include "runtime/variables.h"
#include "tables/dbf/create_table.h"
#include "tables/workarea/commands.h"
#include "tests/support/program_test.h"

namespace velmora::playback::testing {

struct ProcessEnded {
    int code;
};
struct StopLoop {};

// The error stop's box recorded and the end of the process thrown.
class TestHost : public rt::SystemHost {
  public:
    explicit TestHost(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void showStopBox(const std::string& title, const std::string& text) override {
        boxes.push_back({title, text});
    }
    void stopTimersAndHotKeys() override { kit::Kit::instance().stopTimersAndHotKeys(); }
    void closeAllTables() override { tables::DBCLOSEALL(); }
    [[noreturn]] void endProcess(int code) override { throw ProcessEnded{code}; }
    std::string executablePath() override { return (folder_ / "velmora").string(); }
    std::vector<std::pair<std::string, std::string>> boxes;

  private:
    std::filesystem::path folder_;
};

// A song of the library: its full path and its length in milliseconds (-1: unplayable).
struct Song {
    std::string path;
    int64_t lengthMs;
};

class PlaybackTest : public velmora::testing::ProgramTest {
  protected:
    void SetUp() override {
        enterFolder("velmora_playback");
        beforeClock_ = media::setClock(&clock);
        host_ = std::make_unique<TestHost>(folder_ / "bin");
        startEngine(host_.get());
        kit::setBoxAnswerer([](const kit::BoxRequest&) { return kit::BoxAnswer::Ok; });
        kit::setProcessEnd([](int) {});
        kit::setNotifier(
            [this](const std::string&, const std::string& text) { notices.push_back(text); });
        kit::setMediaFactory([this] {
            auto b = std::make_unique<media::SimulatedBackend>(lengths_);
            backend = b.get();
            return b;
        });
        setPollObserver([this] { onPoll(); });
        main_ = std::make_unique<rt::ProcScope>("MAIN", rt::FrameKind::Command, 1);
    }

    void TearDown() override {
        setPollObserver(nullptr);
        main_.reset();
        ProgramTest::TearDown();
        rt::resetVariables();
        media::setClock(beforeClock_);
    }

    // The song tables with these songs (the name table gets the part after the last "/"), the
    // start-up's first half (settings file and variables), Form_1X and OPENBASEX.
    void startPlayer(const std::vector<Song>& songs, bool withTimer = false) {
        writeTables(songs);
        for (const Song& s : songs)
            if (s.lengthMs >= 0) lengths_[s.path] = s.lengthMs;
        commands::mainFirstHalf(*main_);
        defineForm(withTimer);
        commands::OPENBASEX();
    }

    static void writeTables(const std::vector<Song>& songs) {
        // Bags of an earlier library would not match the new tables.
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (rt::upperAscii(e.path().extension().string()) == ".CDX")
                std::filesystem::remove(e.path());
        std::string error;
        for (const char* t : {"ARQ.DBF", "SINGLE.DBF"})
            ASSERT_TRUE(tables::dbf::createTable(t, {{"NOME", 'C', 120, 0}}, error)) << error;
        for (const char* t : {"ARQ", "SINGLE"}) {
            tables::DBUSEAREA(true, rt::Value(), t);
            for (const Song& s : songs) {
                tables::DBAPPEND();
                const bool names = std::string(t) == "SINGLE";
                tables::assignField(
                    "NOME", rt::Value(names ? s.path.substr(s.path.rfind('/') + 1) : s.path));
            }
        }
        tables::DBCLOSEALL();
    }

    void defineForm(bool withTimer) {
        kit::WindowSpec w;
        w.name = "Form_1X";
        w.caption = false;
        kit::DEFINEWINDOW(w);
        kit::LabelSpec marquee;
        marquee.name = "LbMucaAtual";
        marquee.text = " ";
        kit::DEFINELABEL(marquee);
        kit::PlayerSpec player;
        player.name = "Player_1";
        kit::DEFINEPLAYER(player);
        kit::SliderSpec slider;
        slider.name = "slider_1";
        slider.col = 30;
        slider.row = 116;
        slider.width = 118;
        slider.height = 13;
        slider.minimum = 0;
        slider.maximum = 10;
        slider.onEndMovement = [this] {
            ++volumeSteps;
            SLIDER1_CHANGE();
        };
        kit::DEFINESLIDER(slider);
        kit::LabelSpec level;
        level.name = "LabelSli";
        level.text = " 5";
        kit::DEFINELABEL(level);
        if (withTimer) {
            kit::TimerSpec t;
            t.name = "Timer_Abertura";
            t.intervalMs = 100;
            t.action = [] { EFEITO_ABERTURA(); };
            kit::DEFINETIMER(t);
        }
        kit::ENDWINDOW();
    }

    // What each poll of the playing loop saw, and the actions a test schedules at a poll.
    struct PollView {
        std::string playing;   // the back end's open path
        std::string songText;  // FICHNEW
        std::string marquee;   // the label
        long pathRecord = 0, nameRecord = 0;
        size_t depth = 0;      // call-stack depth
        long long length = 0;  // NLENGTH
        int64_t position = 0;  // the back end's position in its open song
    };

    void onPoll() {
        PollView v;
        v.playing = backend ? backend->openPath() : "";
        v.songText = text("FICHNEW");
        v.marquee = marquee();
        v.depth = rt::CallStack::frames().size();
        v.length = number("NLENGTH");
        v.position = backend ? backend->position() : 0;
        const int area = tables::SELECT();
        if (tables::SELECT("ARQ") == 1 && tables::SELECT("SINGLE") == 2) {
            tables::DBSELECTAREA(rt::Value::integer(1));
            v.pathRecord = tables::RECNO();
            tables::DBSELECTAREA(rt::Value::integer(2));
            v.nameRecord = tables::RECNO();
            tables::DBSELECTAREA(rt::Value::integer(area));
        }
        polls.push_back(v);
        const size_t n = polls.size();
        if (auto it = atPoll.find(n); it != atPoll.end()) it->second();
        if (n >= stopAfter) throw StopLoop{};
    }

    // Runs PRIMERO until the poll numbered stopAfter (counting from 1), or until it returns.
    // True when it returned by itself.
    bool play(size_t stopAt) {
        stopAfter = stopAt;
        try {
            PRIMERO();
            return true;
        } catch (const StopLoop&) {
            return false;
        } catch (const ProcessEnded&) {
            ADD_FAILURE() << "the program stopped: "
                          << (host_->boxes.empty() ? "" : host_->boxes.back().second);
            return false;
        }
    }

    static std::string text(const char* name) {
        auto v = rt::findVariable(name);
        return v && v->isText() ? v->text() : std::string("<not a text>");
    }
    static long long number(const char* name) {
        auto v = rt::findVariable(name);
        return v && v->isNumber() ? static_cast<long long>(v->number().value) : -1;
    }
    static std::string marquee() {
        return kit::asText(kit::GETPROPERTY("Form_1X", "LbMucaAtual", "Value"));
    }
    // The back end's "open" calls, without the prefix.
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const std::string& c : backend->calls())
            if (c.rfind("open ", 0) == 0) out.push_back(c.substr(5));
        return out;
    }

    media::TestClock clock;
    media::SimulatedBackend* backend = nullptr;
    std::vector<std::string> notices;
    int volumeSteps = 0;
    std::vector<PollView> polls;
    std::map<size_t, std::function<void()>> atPoll;
    size_t stopAfter = 1000;
    std::unique_ptr<TestHost> host_;
    std::map<std::string, int64_t> lengths_;

  private:
    media::Clock* beforeClock_ = nullptr;
    std::unique_ptr<rt::ProcScope> main_;
};

}  // namespace velmora::playback::testing
