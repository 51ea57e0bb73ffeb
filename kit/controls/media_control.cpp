/*
 * Wraps a media back end made by the installed factory and hands the control's properties and
 * methods to it. Each path checks for a missing back end first, so a control made without a
 * factory, or whose factory failed, answers 0 and does nothing. The back end is stopped when the
 * window shuts the control down.
 */
#include "kit/controls/media_control.h"

#include "kit/names.h"
#include "kit/seams.h"
#include "kit/windows/boxes.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {
MediaFactory& factorySlot() {
    static MediaFactory f;
    return f;
}
}  // namespace

void setMediaFactory(MediaFactory factory) {
    factorySlot() = std::move(factory);
}

MediaControl::MediaControl(Window& owner, const PlayerSpec& def)
    : Control(owner, def.name, ControlKind::Player) {
    // No factory is not an error: the control simply stays without a back end and shows no
    // message.
    if (!factorySlot()) return;
    backend_ = factorySlot()();
    if (!backend_) {
        creationFailed("Player Creation Failed!");
        return;
    }
    backend_->setNoticeHandler([](const media::Notice& n) { notify("Player", n.message); });
    if (!def.file.empty()) backend_->open(def.file);
}

MediaControl::~MediaControl() = default;

void MediaControl::shutdown() {
    if (backend_) backend_->stop();
}

Value MediaControl::get(std::string_view property) {
    const std::string p = nameKey(property);
    if (p == "LENGTH") return backend_ ? backend_->length() : int64_t{0};
    if (p == "POSITION") return backend_ ? backend_->position() : int64_t{0};
    return Control::get(property);
}

void MediaControl::set(std::string_view property, const Value& v) {
    if (nameKey(property) == "VOLUME") {
        if (backend_) backend_->setVolume(static_cast<int>(asInt(v)));
        return;
    }
    Control::set(property, v);
}

Value MediaControl::call(std::string_view method, const std::vector<Value>& args) {
    const std::string m = nameKey(method);
    // Unknown methods are reported and return 0 like known ones, so a caller cannot tell them
    // apart by result.
    if (m != "OPEN" && m != "PLAY" && m != "STOP" && m != "RESUME") {
        reportUnknown("method", method);
        return int64_t{0};
    }
    if (!backend_) return int64_t{0};
    if (m == "OPEN")
        backend_->open(args.empty() ? std::string() : asText(args[0]));
    else if (m == "PLAY")
        backend_->play();
    else if (m == "STOP")
        backend_->stop();
    else if (m == "RESUME")
        backend_->resume();
    return int64_t{0};
}

}  // namespace velmora::kit
