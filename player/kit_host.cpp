#include "player/kit_host.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

#include "kit/facade.h"
#include "kit/seams.h"
#include "kit/windows/boxes.h"
#include "kit/windows/file_dialog.h"
#include "runtime/call_stack.h"
#include "tables/workarea/commands.h"

namespace velmora::player {

void KitHost::showStopBox(const std::string& title, const std::string& text) {
    if (!qApp) return SystemHost::showStopBox(title, text);
    kit::MSGSTOP(text, title);
}

void KitHost::stopTimersAndHotKeys() {
    if (qApp) kit::stopTimersAndHotKeys();
}

void KitHost::closeAllTables() {
    tables::DBCLOSEALL();
}

void installKitHost() {
    static KitHost host;
    rt::setHost(&host);
    // A kit operation called in a command sets the command's line, as the engine's calls do.
    kit::setCallSiteReporter(rt::noteCallSite);
}

bool answerBoxesWithoutScreen() {
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal") return false;
    kit::setBoxAnswerer([](const kit::BoxRequest& r) {
        std::fprintf(stderr, "%s\n%s\n", r.title.c_str(), r.text.c_str());
        std::fflush(stderr);
        if (r.buttons == kit::BoxButtons::YesNo) return r.defaultAnswer;
        return kit::BoxAnswer::Ok;
    });
    // Nobody can pick files there either: the file dialog answers as if cancelled.
    kit::setFileDialogAnswerer([](const kit::FileDialogRequest& r) {
        std::fprintf(stderr, "%s\n", r.title.c_str());
        std::fflush(stderr);
        return std::vector<std::string>{};
    });
    return true;
}

}  // namespace velmora::player
