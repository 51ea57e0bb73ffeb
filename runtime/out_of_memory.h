// Memory that runs out is an unrecoverable fault: the fault report "error.log" and exit code 1.
//
// A block of memory is set aside when the handler is installed and given back the moment an
// allocation fails, so that composing and writing the report has room to work. Both ways in which
// a failed allocation shows are caught: operator new asking its new-handler, and a std::bad_alloc
// that nothing catches (thrown by the window layer, say) reaching std::terminate. A failure while
// the report is being written ends the process with exit code 1 at once.
#pragma once

namespace velmora::rt {

constexpr int kOutOfMemoryFault = 9001;
extern const char* const kOutOfMemoryText;  // "Out of memory"

// Sets the memory aside (once) and installs the handlers; installing again re-arms them.
void installOutOfMemoryHandler();

}  // namespace velmora::rt
