/*
 * Keeps one replaceable hook per system effect in a function-local static, empty until set; each
 * setter overwrites its slot, so installing an empty function clears it. beep, endProcess, keyDown
 * and notify run the installed hook when there is one and otherwise the real system. Unknown-name
 * and call-site reports do nothing without a hook, and boxAnswerer just hands the slot to its
 * caller.
 */
#include "kit/seams.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/system/window_system.h"

namespace velmora::kit {

namespace {
BoxAnswerer& answererSlot() {
    static BoxAnswerer a;
    return a;
}
std::function<void()>& beepSlot() {
    static std::function<void()> b;
    return b;
}
std::function<void(int)>& endSlot() {
    static std::function<void(int)> e;
    return e;
}
KeyStateReader& keyStateSlot() {
    static KeyStateReader r;
    return r;
}
std::function<void(const std::string&, const std::string&)>& notifierSlot() {
    static std::function<void(const std::string&, const std::string&)> n;
    return n;
}
std::function<void(const std::string&)>& unknownNameSlot() {
    static std::function<void(const std::string&)> r;
    return r;
}
}  // namespace

void setBoxAnswerer(BoxAnswerer answerer) {
    answererSlot() = std::move(answerer);
}
const BoxAnswerer& boxAnswerer() {
    return answererSlot();
}

void setBeep(std::function<void()> b) {
    beepSlot() = std::move(b);
}
void beep() {
    // An empty std::function tests false, so clearing the hook brings back QApplication::beep.
    if (beepSlot())
        beepSlot()();
    else
        QApplication::beep();
}

void setProcessEnd(std::function<void(int)> end) {
    endSlot() = std::move(end);
}
void endProcess(int code) {
    if (endSlot()) {
        endSlot()(code);
        return;
    }
    std::fflush(nullptr);
    std::exit(code);
}

void setKeyStateReader(KeyStateReader reader) {
    keyStateSlot() = std::move(reader);
}
std::optional<bool> keyDown(int virtualKey) {
    // The reader's answer is returned as it is, an empty optional included, without falling back
    // to the window system.
    if (keyStateSlot()) return keyStateSlot()(virtualKey);
    return windowsystem::keyDown(virtualKey);
}

void setNotifier(std::function<void(const std::string&, const std::string&)> n) {
    notifierSlot() = std::move(n);
}
void notify(const std::string& title, const std::string& text) {
    if (notifierSlot()) {
        notifierSlot()(title, text);
        return;
    }
    // Without a notifier the main window's balloon is tried; only when it cannot be shown does the
    // message go to standard error as "title: text".
    if (!Kit::instance().showBalloon(title, text))
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

void setUnknownNameReporter(std::function<void(const std::string& what)> reporter) {
    unknownNameSlot() = std::move(reporter);
}
void reportUnknownName(const std::string& what) {
    if (unknownNameSlot()) unknownNameSlot()(what);
}

namespace {
CallSiteReporter& callSiteSlot() {
    // A plain function pointer, null until a reporter is set.
    static CallSiteReporter r = nullptr;
    return r;
}
}  // namespace

void setCallSiteReporter(CallSiteReporter reporter) {
    callSiteSlot() = reporter;
}
void reportCallSite(const SourcePlace& where) {
    if (callSiteSlot()) callSiteSlot()(where);
}

}  // namespace velmora::kit
