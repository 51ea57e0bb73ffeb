// The names of the library window and of the controls that the library's commands address.
// The kit matches names without regard to case.
#pragma once

namespace velmora::library {

inline constexpr const char* kLibraryWindow = "Form_1";

inline constexpr const char* kTabs = "Tab_1";
// The table views are named "Browse_" and their page's number, counted from 1.
inline constexpr const char* kViewPrefix = "Browse_";
inline constexpr const char* kNameView = "Browse_1";
inline constexpr const char* kPathView = "Browse_2";

inline constexpr const char* kImportButton = "btn_read";
inline constexpr const char* kEraseButton = "btn_eras";
inline constexpr const char* kExitButton = "btn_sair";

}  // namespace velmora::library
