// The volume: the slider's position times 100 to the media control and the position, two
// characters wide, to LabelSli, once per movement, at its end.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "playback_fixture.h"

namespace velmora::playback {
namespace {

using testing::PlaybackTest;

// Before each test, the fixture starts the player with one song of 5000 ms, so Form_1X and its
// slider exist and a song can be played.
class Volume : public PlaybackTest {
  protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        startPlayer({{"/music/a.mp3", 5000}});
    }
    // Keeps only the back end's calls that begin with "volume"; rfind from position 0 works as a
    // prefix test, so stop, open and play calls drop out.
    std::vector<std::string> volumeCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : backend->calls())
            if (c.rfind("volume", 0) == 0) out.push_back(c);
        return out;
    }
    // qobject_cast yields null when the control's widget is not a QSlider, which the drag test
    // asserts against before using it.
    static QSlider* slider() {
        return qobject_cast<QSlider*>(
            kit::Kit::instance().window("Form_1X")->control("slider_1")->widget());
    }
    static std::string label() {
        return kit::asText(kit::GETPROPERTY("Form_1X", "LabelSli", "Value"));
    }
};

// Each case sets the slider's Value and then calls SLIDER1_CHANGE directly, as the end of a
// movement would. The level is the position times 100, and the label is right-aligned in two
// characters: 7 gives 700 and " 7", 10 gives 1000 and "10", 0 gives 0 and " 0".
TEST_F(Volume, PositionGivesLevelAndLabel) {
    const struct {
        int position;
        int level;
        const char* label;
    } cases[] = {{10, 1000, "10"}, {0, 0, " 0"}, {7, 700, " 7"}};
    for (const auto& c : cases) {
        kit::SETPROPERTY("Form_1X", "Slider_1", "Value", kit::Value(int64_t{c.position}));
        SLIDER1_CHANGE();
        EXPECT_EQ(backend->volume(), c.level) << c.position;
        // Only the last volume call is checked, so calls left over from earlier cases in the loop
        // do not matter.
        EXPECT_EQ(volumeCalls().back(), "volume " + std::to_string(c.level));
        EXPECT_EQ(label(), c.label);
    }
}

TEST_F(Volume, NothingIsSentBeforeTheFirstMovementNorWithASong) {
    // " 5" comes from the window's definition, not from any volume step.
    EXPECT_EQ(label(), " 5");
    EXPECT_FALSE(play(2));
    EXPECT_TRUE(volumeCalls().empty());
}

TEST_F(Volume, DragFrom5To8AndBackTo6IsOneStep) {
    QSlider* s = slider();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->value(), 5);
    // The option is filled the way the slider paints itself, so the groove and handle rectangles
    // match the laid-out widget.
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.tickPosition = s->tickPosition();
    opt.subControls = QStyle::SC_All;
    const QRect groove =
        s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, s);
    const QRect handle =
        s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
    // The handle can travel this many pixels; xOf maps a value from 0 to 10 onto that travel.
    const int span = groove.width() - handle.width();
    auto xOf = [&](int v) {
        return QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), v, span);
    };
    const QPoint grab = handle.center();
    auto mouse = [&](QEvent::Type t, int value, Qt::MouseButtons held) {
        // Points are taken relative to the grabbed handle's centre: moving to 8 shifts the pointer
        // by xOf(8) - xOf(5) pixels.
        const QPoint at(grab.x() + xOf(value) - xOf(5), grab.y());
        QMouseEvent e(t, at, s->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    };

    mouse(QEvent::MouseButtonPress, 5, Qt::LeftButton);
    mouse(QEvent::MouseMove, 8, Qt::LeftButton);
    EXPECT_EQ(s->sliderPosition(), 8);
    mouse(QEvent::MouseMove, 6, Qt::LeftButton);
    EXPECT_EQ(s->sliderPosition(), 6);
    EXPECT_EQ(volumeSteps, 0);  // nothing during the movement
    EXPECT_EQ(label(), " 5");
    mouse(QEvent::MouseButtonRelease, 6, Qt::NoButton);

    // Only the release produces a step, and it carries the final position 6; the passing value 8
    // is never sent.
    EXPECT_EQ(volumeSteps, 1);
    EXPECT_EQ(volumeCalls(), std::vector<std::string>{"volume 600"});
    EXPECT_EQ(label(), " 6");
}

}  // namespace
}  // namespace velmora::playback
