// Every layer that looks up a file name answers the resolver's table of cases alike: the table
// engine's file layer, the memory-variable store (FILE, the save and the restore), the media
// back end, the picture lookup and the error log's path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <functional>
#include <map>

#include "kit/controls/picture.h"
#include "kit/media/audio_backend.h"
#include "paths/file_names.h"
#include "paths/resolve.h"
#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/error_stop.h"
#include "runtime/host.h"
#include "runtime/variables.h"
#include "tables/io/file.h"
#include "tables/memvar/mem_path.h"
#include "tables/memvar/memvar.h"
#include "tests/paths/resolver_cases.h"

namespace velmora::paths {
namespace {

using testing::CaseFolder;
using testing::writeText;

// A layer under test: its own file name, how it writes an entry it can recognise, and the index
// of the entry it reaches for the asked path (-1 for none).
struct Caller {
    const char* layer;
    std::string name;
    std::function<void(const std::string& path, int index)> write;
    std::function<int(const CaseFolder& folder)> reached;
};

// The file layer under the tables and their index bags.
Caller tables() {
    return {"tables", "Arq.dbf", [](const std::string& p, int) { writeText(p, "table"); },
            [](const CaseFolder& f) {
                int os = 0;
                auto file = tables::io::fileSystem().open(
                    f.asked(), tables::io::OpenMode::ReadWriteExclusive, &os);
                const auto resolved = tables::io::fileSystem().resolve(f.asked());
                const int index = file ? f.indexOf(file->path()) : -1;
                EXPECT_EQ(resolved ? f.indexOf(*resolved) : -1, index) << "resolve() and open()";
                return index;
            }};
}

// A settings file whose FICHNEW record holds "entry <index>".
void writeSettings(const std::string& path, int index) {
    const std::string text = "entry " + std::to_string(index);
    std::string header(32, '\0');
    header.replace(0, 7, "FICHNEW");
    header[11] = static_cast<char>(0xC3);
    header[16] = static_cast<char>(text.size() + 1);
    writeText(path, header + text + '\0' + '\x1A');
}

// FILE, the save's target and the restore decide on one entry.
Caller memoryVariables() {
    return {"memory-variable store", "Tarve3.mem", writeSettings, [](const CaseFolder& f) {
                rt::resetVariables();
                rt::ProcScope main("MAIN");
                rt::MVPUBLIC({"FICHNEW"});
                auto before = rt::setErrorHandler(
                    [](const rt::ErrorRecord&) { return rt::ErrorAnswer::Default; });
                const bool present = tables::memvar::FILE(f.asked());
                tables::memvar::MVRESTORE(f.asked(), true);
                rt::setErrorHandler(before);
                const rt::Value v = rt::findVariable("FICHNEW").value_or(rt::Value());
                const int index = v.isText() ? std::stoi(v.text().substr(6)) : -1;
                EXPECT_EQ(present, index >= 0) << "FILE and the restore";
                if (present) {
                    EXPECT_EQ(f.indexOf(paths::createTarget(f.asked()).value_or("")), index)
                        << "the save's target and the restore";
                }
                rt::resetVariables();
                return index;
            }};
}

std::string mediaFixture(int index) {
    static const char* names[] = {"cbr.mp3", "vbr.mp3", "truncated.mp3"};
    return std::string(VELMORA_MEDIA_FIXTURES) + "/" + names[index];
}

// The real back end on the silent device: each entry a song of its own length.
Caller media() {
    return {
        "media", "Song.mp3",
        [](const std::string& p, int index) { std::filesystem::copy_file(mediaFixture(index), p); },
        [](const CaseFolder& f) {
            media::AudioOptions options;
            options.device = media::AudioOptions::Device::Silent;
            auto backend = media::makeAudioBackend(options);
            backend->setNoticeHandler([](const media::Notice&) {});
            std::map<int64_t, int> byLength;
            for (int i = 0; i < 3; ++i) {
                backend->open(mediaFixture(i));
                byLength[backend->length()] = i;
            }
            backend->open(f.asked());
            const int64_t length = backend->length();
            return length > 0 && byLength.count(length) ? byLength[length] : -1;
        }};
}

QApplication& app() {
    static int argc = 1;
    static char name[] = "name_callers_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// The kit's picture lookup: each entry a bitmap as wide as its index plus one.
Caller pictures() {
    return {"picture lookup", "Probe.bmp",
            [](const std::string& p, int index) {
                QImage img(index + 1, 1, QImage::Format_RGB32);
                img.fill(Qt::white);
                ASSERT_TRUE(img.save(QString::fromStdString(p), "BMP"));
            },
            [](const CaseFolder& f) {
                app();
                const QImage img = kit::findPicture(f.asked());
                return img.isNull() ? -1 : img.width() - 1;
            }};
}

// A host whose executable lies in the asked folder.
class HostIn : public rt::SystemHost {
  public:
    explicit HostIn(std::string exe) : exe_(std::move(exe)) {}
    std::string executablePath() override { return exe_; }

  private:
    std::string exe_;
};

// The error log beside the executable: the entry an error stop appends to, when there is one.
Caller logs() {
    return {"log path", "ErrorLog.htm", [](const std::string& p, int) { writeText(p, "log"); },
            [](const CaseFolder& f) {
                EXPECT_EQ(nameOf(f.asked()), "ErrorLog.htm");
                HostIn host(joinPath(folderOf(f.asked()), "velmora"));
                rt::Host* before = rt::setHost(&host);
                auto handler = rt::setErrorHandler(nullptr);
                auto fault = rt::setFaultHandler(nullptr);
                rt::installErrorStop();
                const std::string log = rt::errorLogPath();
                const int index = std::filesystem::is_regular_file(log) ? f.indexOf(log) : -1;
                rt::setFaultHandler(fault);
                rt::setErrorHandler(handler);
                rt::setHost(before);
                return index;
            }};
}

TEST(NameCallers, EveryLayerAnswersTheResolverTableAlike) {
    for (const Caller& caller : {tables(), memoryVariables(), media(), pictures(), logs()}) {
        for (const auto& c : testing::resolverCases()) {
            SCOPED_TRACE(std::string(caller.layer) + ": " + c.what);
            CaseFolder folder(c, caller.name, caller.write);
            EXPECT_EQ(caller.reached(folder), c.found) << folder.asked();
        }
    }
}

}  // namespace
}  // namespace velmora::paths
