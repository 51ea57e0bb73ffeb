// A fixture for the memory-variable file store: an empty current folder of its own, an empty
// variable store with MAIN running, and a handler that records every error and lets it fail.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/variables.h"
#include "tests/runtime/fake_host.h"

namespace velmora::tables::memvar::testing {

using rt::testing::readBytes;
using rt::testing::ScratchFolder;
using rt::testing::writeBytes;

class MemFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        rt::resetVariables();
        rt::CallStack::frames().clear();
        main_ = std::make_unique<rt::ProcScope>("MAIN");
        handler_ = rt::setErrorHandler([this](const rt::ErrorRecord& e) {
            errors.push_back(e);
            return rt::ErrorAnswer::Default;
        });
    }
    void TearDown() override {
        rt::setErrorHandler(handler_);
        main_.reset();
        rt::resetVariables();
        std::filesystem::current_path(previous_);
    }

    ScratchFolder folder;
    std::vector<rt::ErrorRecord> errors;

  private:
    std::filesystem::path previous_;
    std::unique_ptr<rt::ProcScope> main_;
    rt::ErrorHandler handler_;
};

// One record's bytes: a 32-byte header with the name, the type byte and bytes 16-17, then data.
inline std::string rec(const std::string& name, unsigned char type, unsigned char b16,
                       unsigned char b17, const std::string& data) {
    std::string h(32, '\0');
    std::memcpy(h.data(), name.data(), std::min<size_t>(name.size(), 11));
    h[11] = static_cast<char>(type);
    h[16] = static_cast<char>(b16);
    h[17] = static_cast<char>(b17);
    return h + data;
}

inline std::string text(const std::string& name, const std::string& value) {
    size_t length = value.size() + 1;
    return rec(name, 0xC3, length & 0xFF, length >> 8, value + std::string(1, '\0'));
}

inline std::string dbl(double d) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &d, 8);  // the test machines are little-endian like the file
    return s;
}

}  // namespace velmora::tables::memvar::testing
