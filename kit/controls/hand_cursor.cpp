/*
 * Sets the pointing-hand cursor on push buttons: turnOn covers the buttons already on the given
 * windows' forms, and style covers each button styled afterwards.
 */
#include "kit/controls/hand_cursor.h"

#include <QPushButton>

#include "kit/windows/window.h"

namespace velmora::kit {

void HandCursor::turnOn(const std::vector<Window*>& windows) {
    on_ = true;
    for (Window* w : windows)
        if (w->form())
            for (QPushButton* b : w->form()->findChildren<QPushButton*>())
                style(b);
}

void HandCursor::style(QPushButton* b) const {
    if (on_) b->setCursor(Qt::PointingHandCursor);
}

}  // namespace velmora::kit
