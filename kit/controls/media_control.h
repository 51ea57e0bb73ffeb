// The media control: Open, Play, Stop and Resume as methods, Volume (set), Length and Position
// (read) as properties, each handed to the media back end. The program installs the factory
// that makes back ends; without one the control has none and every operation yields 0. A
// factory that fails shows "Player Creation Failed!" and leaves the control without a back end.
// The back end's notices (a song that cannot be played) become notification balloons.
#pragma once

#include <functional>
#include <memory>

#include "kit/controls/control.h"
#include "kit/definitions.h"
#include "kit/media/media_backend.h"

namespace velmora::kit {

using MediaFactory = std::function<std::unique_ptr<media::MediaBackend>()>;
void setMediaFactory(MediaFactory factory);

class MediaControl : public Control {
  public:
    MediaControl(Window& owner, const PlayerSpec& def);
    ~MediaControl() override;

    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    Value call(std::string_view method, const std::vector<Value>& args) override;
    void shutdown() override;
    media::MediaBackend* backend() const { return backend_.get(); }

  private:
    std::unique_ptr<media::MediaBackend> backend_;
};

}  // namespace velmora::kit
