// Paths of the MP3 fixtures (remade by fixtures/make_fixtures.sh) and small helpers.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kit/media/media_backend.h"

namespace velmora::media::testing {

inline std::string fixture(const std::string& name) {
    return std::string(VELMORA_MEDIA_FIXTURES) + "/" + name;
}

// Collects the notices a back end gives.
struct NoticeLog {
    std::vector<Notice> notices;
    NoticeHandler handler() {
        return [this](const Notice& n) { notices.push_back(n); };
    }
    int count(Notice::Kind kind) const {
        int n = 0;
        for (const Notice& notice : notices)
            n += notice.kind == kind;
        return n;
    }
};

inline void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace velmora::media::testing
