// The names of the main window and of the controls that the player and its playback commands
// address. The kit matches names without regard to case, so each control has one spelling here,
// the one it is defined under.
#pragma once

namespace velmora {

inline constexpr const char* kMainWindow = "Form_1X";

inline constexpr const char* kMarqueeLabel = "LbMucaAtual";
inline constexpr const char* kBackgroundPicture = "image01";
inline constexpr const char* kPlayer = "Player_1";
inline constexpr const char* kVolumeSlider = "slider_1";
inline constexpr const char* kVolumeLabel = "LabelSli";
inline constexpr const char* kOpeningTimer = "Timer_Abertura";

inline constexpr const char* kPlayButton = "Button_D01";
inline constexpr const char* kPreviousButton = "Button_D02";
inline constexpr const char* kNextButton = "Button_D03";
inline constexpr const char* kLastButton = "Button_D04";
inline constexpr const char* kStopButton = "Button_D05";
inline constexpr const char* kContinueButton = "Button_D06";
inline constexpr const char* kOpenLibraryButton = "Button_D07";
inline constexpr const char* kAboutButton = "Button_D08";
inline constexpr const char* kExitButton = "Button_D09";
inline constexpr const char* kMinimizeButton = "Button_D10";

}  // namespace velmora
