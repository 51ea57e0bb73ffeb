// A text label. Its "Value" is the text as bytes; it shows them decoded (see display_text.h). An
// autosized label takes the width of its text (and one blank more in a bold font) and the
// height of its font size plus 12 (plus 16 from 12 points on). A label that is neither
// transparent nor given a background is painted in the button-face colour.
//
// A label made without text that has a border or a sunken client edge is a box: boxes lie
// beneath every other control of their window, in creation order, pictures included, so that
// a picture or a text placed inside a box shows.
#pragma once

#include <QLabel>

#include "kit/controls/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class LabelControl : public Control {
  public:
    LabelControl(Window& owner, const LabelSpec& def);

    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    const std::string& text() const { return text_; }
    bool isBox() const { return box_; }

  private:
    void show(const std::string& bytes);

    LabelSpec def_;
    std::string text_;
    bool box_ = false;
};

// Puts the boxes of w beneath its other controls, in creation order.
void lowerBoxes(const Window& w);

}  // namespace velmora::kit
