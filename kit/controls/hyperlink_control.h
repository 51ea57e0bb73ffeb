// A link: a text label that is always underlined, drawn in its colour (0, 0, 255 when none is
// given), shows the pointing-hand cursor while the mouse is over it and runs its address when
// clicked. An address with an at sign is a mail address: the click hands "mailto:" and the
// address to the desktop's URL handler (QDesktopServices, no shell and no command line). Any
// other address does nothing. The window stays as it is either way; the handler's result is
// not looked at.
#pragma once

#include <QLabel>
#include <functional>
#include <string>

#include "kit/controls/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class HyperlinkControl : public Control {
  public:
    HyperlinkControl(Window& owner, const HyperlinkSpec& def);

    // "Value" is the shown text, "Address" the address, both bytes.
    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    QLabel* label() const { return static_cast<QLabel*>(widget()); }

    // What a click does: the URL handed over, or nothing for an address without an at sign.
    void follow() const;

  private:
    HyperlinkSpec def_;
};

// The URL of an address: "mailto:" and the address when it holds an at sign, else empty.
std::string linkUrl(const std::string& address);

// The desktop's URL handler. A test's stand-in sees the URL instead of a mail program being
// started; installing an empty one restores the real handler.
void setUrlOpener(std::function<void(const std::string& url)> opener);
void openUrl(const std::string& url);

}  // namespace velmora::kit
