// A private sound server for the benchmark: PulseAudio started with no configuration of the
// system's or the user's, a null sink as its only output and its socket in a folder of its own,
// so nothing else plays into it and it plays into nothing. Ended when this goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmora::bench {

class SoundServer {
  public:
    // Starts the server with its files below `folder` (which must exist); running() tells
    // whether it answers, why() why not.
    explicit SoundServer(const std::string& folder);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& why() const { return why_; }
    pid_t pid() const { return pid_; }
    // The environment a client needs to play into this server and no other.
    const std::vector<std::string>& clientEnv() const { return clientEnv_; }

  private:
    pid_t pid_ = -1;
    std::string why_;
    std::vector<std::string> clientEnv_;
};

}  // namespace velmora::bench
