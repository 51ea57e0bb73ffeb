// Shared set-up of the kit's tests: one QApplication for the test program, a clean kit for
// every test, boxes answered without showing them, the end of the process recorded, and a
// small writer of BMP files for bitmap fixtures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <cstdint>
#include <vector>

#include "kit/kit.h"
#include "kit/seams.h"

namespace velmora::kit::testing {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "kit_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

class KitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app();
        setBoxAnswerer([this](const BoxRequest& r) {
            boxes.push_back(r);
            return boxAnswer;
        });
        setProcessEnd([this](int code) { exitCodes.push_back(code); });
        setBeep([this] { ++beeps; });
        setNotifier([this](const std::string& t, const std::string& m) {
            notices.push_back(t + ": " + m);
        });
    }
    void TearDown() override {
        Kit::instance().reset();
        setBoxAnswerer(nullptr);
        setProcessEnd(nullptr);
        setBeep(nullptr);
        setNotifier(nullptr);
        setKeyStateReader(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::vector<BoxRequest> boxes;
    BoxAnswer boxAnswer = BoxAnswer::No;
    std::vector<int> exitCodes;
    std::vector<std::string> notices;
    int beeps = 0;
};

struct Rgb8 {
    uint8_t r, g, b;
};

// An 8-bit BMP with the colour table and pixel rows given top row first; stored bottom-up
// unless topDown.
inline QByteArray makeBmp8(int w, int h, const std::vector<Rgb8>& palette,
                           const std::vector<std::vector<uint8_t>>& rowsTopFirst,
                           bool topDown = false) {
    const int stride = (w + 3) / 4 * 4;
    QByteArray data;
    for (int i = 0; i < h; ++i) {
        const auto& row = rowsTopFirst[topDown ? i : h - 1 - i];
        QByteArray r(stride, '\0');
        for (int x = 0; x < w; ++x)
            r[x] = static_cast<char>(row[x]);
        data += r;
    }
    QByteArray pal;
    for (const auto& c : palette) {
        pal.append(char(c.b)).append(char(c.g)).append(char(c.r)).append('\0');
    }
    auto le = [](QByteArray& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t off = 14 + 40 + pal.size();
    QByteArray out("BM");
    le(out, off + data.size(), 4);
    le(out, 0, 4);
    le(out, off, 4);
    le(out, 40, 4);
    le(out, uint32_t(w), 4);
    le(out, uint32_t(topDown ? -h : h), 4);
    le(out, 1, 2);
    le(out, 8, 2);
    le(out, 0, 4);
    le(out, data.size(), 4);
    le(out, 2835, 4);
    le(out, 2835, 4);
    le(out, palette.size(), 4);
    le(out, 0, 4);
    return out + pal + data;
}

}  // namespace velmora::kit::testing
