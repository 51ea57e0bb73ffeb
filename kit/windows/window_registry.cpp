/*
 * Keeps the program's windows in a name-keyed map that owns them, an index from control handles to
 * controls, and pointers to the main window and the one being defined. Lookups by handle, widget
 * or tooltip scan that map in name order, so a retired window is no longer found by them. retire()
 * moves a window into a holding list, from which it is erased only after its widget is destroyed.
 * retire() leaves the control index and both pointers alone; forget() is what clears them.
 */
#include "kit/windows/window_registry.h"

#include "kit/controls/control.h"
#include "kit/controls/tooltip.h"
#include "kit/names.h"
#include "kit/windows/window.h"

namespace velmora::kit {

WindowRegistry::WindowRegistry() = default;
WindowRegistry::~WindowRegistry() = default;

// Names are compared by their nameKey, so two names with the same key clash and the second is
// refused.
Window* WindowRegistry::add(WindowSpec def) {
    const std::string key = nameKey(def.name);
    if (key.empty() || windows_.count(key) || (def.kind == WindowKind::Main && main_ != nullptr))
        return nullptr;
    // A child window defined before any main window gets no parent widget.
    QWidget* parent = def.kind == WindowKind::Child && main_ ? main_->form() : nullptr;
    auto w = std::make_unique<Window>(std::move(def), parent);
    Window* raw = w.get();
    windows_[key] = std::move(w);
    if (raw->isMain()) main_ = raw;
    defining_ = raw;
    return raw;
}

Window* WindowRegistry::byName(std::string_view name) const {
    if (name.empty()) return defining_;
    auto it = windows_.find(nameKey(name));
    return it == windows_.end() ? nullptr : it->second.get();
}

// Only windows in the name list are scanned, not those in the graveyard.
Window* WindowRegistry::byHandle(int64_t handle) const {
    for (const auto& [k, w] : windows_)
        if (w->handle() == handle) return w.get();
    return nullptr;
}

Window* WindowRegistry::byForm(const QWidget* form) const {
    for (const auto& [k, w] : windows_)
        if (w->form() == form) return w.get();
    return nullptr;
}

std::vector<Window*> WindowRegistry::all() const {
    std::vector<Window*> out;
    for (const auto& [k, w] : windows_)
        out.push_back(w.get());
    return out;
}

void WindowRegistry::registerControl(Control& c) {
    controls_[c.handle()] = &c;
}

Control* WindowRegistry::controlByHandle(int64_t handle) const {
    auto it = controls_.find(handle);
    return it == controls_.end() ? nullptr : it->second;
}

Tooltip* WindowRegistry::tooltipByHandle(int64_t handle) const {
    for (const auto& [k, w] : windows_)
        if (w->tooltip().handle() == handle) return &w->tooltip();
    return nullptr;
}

std::vector<int64_t> WindowRegistry::timerHandles() const {
    std::vector<int64_t> out;
    for (const auto& [k, w] : windows_)
        for (const auto& c : w->controls())
            if (c->kind() == ControlKind::Timer) out.push_back(c->handle());
    return out;
}

// The window stays in the name list; retire() is what takes it out.
void WindowRegistry::forget(Window& w) {
    for (const auto& c : w.controls())
        controls_.erase(c->handle());
    if (defining_ == &w) defining_ = nullptr;
    if (main_ == &w) main_ = nullptr;
}

void WindowRegistry::retire(Window& w, QObject* context) {
    auto it = windows_.find(nameKey(w.name()));
    if (it == windows_.end()) return;
    std::unique_ptr<Window> owned = std::move(it->second);
    windows_.erase(it);
    Window* raw = owned.get();
    graveyard_.push_back(std::move(owned));
    // A window without a widget is never erased here and stays in the graveyard until clear().
    if (FormWidget* f = raw->form()) {
        QObject::connect(f, &QObject::destroyed, context, [this, context, raw] {
            // The erase is queued on context, so the Window is destroyed from the event loop once
            // the widget's destruction has finished, not inside its destroyed signal.
            QMetaObject::invokeMethod(
                context,
                [this, raw] {
                    std::erase_if(graveyard_, [raw](const auto& p) { return p.get() == raw; });
                },
                Qt::QueuedConnection);
        });
        f->hide();
        f->deleteLater();
    }
}

void WindowRegistry::clear() {
    windows_.clear();
    graveyard_.clear();
    controls_.clear();
    defining_ = main_ = nullptr;
}

}  // namespace velmora::kit
