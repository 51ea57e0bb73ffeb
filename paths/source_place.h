// The place in the program's own source at which a call is written: its file, function and line,
// taken by the compiler as a defaulted argument (SourcePlace where = SourcePlace::current()), so
// the caller writes nothing. std::source_location where the standard library has it; clang 14
// with libstdc++ has not, and gets the same answers from the compiler's builtins.
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace velmora {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
class SourcePlace {
  public:
    static constexpr SourcePlace current(unsigned line = __builtin_LINE(),
                                         const char* file = __builtin_FILE(),
                                         const char* function = __builtin_FUNCTION()) {
        SourcePlace p;
        p.line_ = line;
        p.file_ = file;
        p.function_ = function;
        return p;
    }
    constexpr unsigned line() const { return line_; }
    constexpr const char* file_name() const { return file_; }
    constexpr const char* function_name() const { return function_; }

  private:
    unsigned line_ = 0;
    const char* file_ = "";
    const char* function_ = "";
};
#endif

}  // namespace velmora
