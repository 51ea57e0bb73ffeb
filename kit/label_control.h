// A text label. Its "Value" is the text as bytes; it shows them decoded (see text.h). An
// autosized label takes the width of its text and the height of its font size plus 12 (plus
// 16 from 12 points on).
#pragma once

#include <QLabel>

#include "kit/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class LabelControl : public Control {
  public:
    LabelControl(Window& owner, const LabelSpec& def);

    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    const std::string& text() const { return text_; }

  private:
    void show(const std::string& bytes);

    LabelSpec def_;
    std::string text_;
};

}  // namespace velmora::kit
