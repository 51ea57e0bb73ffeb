// The native wrapper functions: 28 small functions, each making the platform calls of its role
// (native_platform.h) and handing back one value. Arguments and results follow native_args.h.
// None keeps state between calls, raises an error or shows a message.
//
// Two are called by name: the main and library windows call SENDMESSAGESTRING while they are
// built, to give their tooltips the title "Attention" with the information icon; the window kit
// calls GETWINDOWLONG (style bits of windows and edit fields). The others are part of the block
// and reachable through nativeBlock(), though nothing in the program calls them.
//
// Signature of every wrapper: rt::Value NAME(NativePlatform&, const Args&).
//
//   name                   arguments                          result
//   SENDMESSAGESTRING      window, message, word param, text  number: the window's answer
//   GETWINDOWLONG          window, index                      number: the value, 0 when none
//   HANDLEPENDINGMESSAGES  none                               nil, after the queue is empty
//   JOINHALVES             low, high                          number: low | high << 16
//   HASCOMMONBITS          a, b                               logical: (a & b) != 0
//   JOINFLAGS              any number of integers             number: their OR, 0 for none
//   CREATEPEN              style, width, colour               number: the pen, 0 on failure
//   MOVETO                 dc, x, y                           nil
//   LINETO                 dc, x, y                           nil
//   DRAWICON               dc, x, y, icon                     logical
//   SHOWSIZEWECURSOR       none                               number: the previous pointer
//   SHOWSIZEALLCURSOR      none                               number: the previous pointer
//   RELEASECAPTURE         none                               logical
//   INVERTRECT             dc, {left, top, right, bottom}     nil; nothing unless 4 elements
//   BEGINPAINT             window, @paint record              number: the device context;
//                                                             stores the 64-byte record text
//   ENDPAINT               window, paint record text          logical
//   GETSCROLLRANGE         window, bar, @minimum, @maximum    logical: true only when stored
//   GETCLASSINFO           instance, class name               40-byte record text, nil on
//                                                             failure
//   GETCLIENTRECT          window                             {left, top, right, bottom};
//                                                             {0, 0, 0, 0} for no window
//   ISICONIC               window                             logical
//   SETCAPTURE             window                             number: the previous window
//   SETWINDOWLONG          window, index, value               number: the previous value
//   GETTEXTCOLOR           dc                                 number: 0x00BBGGRR
//   GETBKCOLOR             dc                                 number: 0x00BBGGRR
//   LOADBITMAP             name                               number: the bitmap, 0 if none
//   GETSCREENSIZE          0 (width) or 1 (height)            number: pixels; 0 otherwise
//   MOVEFILE               old name, new name                 logical
//   GETACP                 none                               number: the code page
//
// (@: passed by reference; the wrapper stores only into by-reference arguments.)
#pragma once

#include <span>
#include <string_view>

#include "native/native_args.h"
#include "native/native_platform.h"
#include "runtime/value.h"

namespace velmora::native {

// The tooltip control's set-title request: word parameter 1 selects the information icon, the
// text is the title.
inline constexpr Int kTooltipSetTitle = 1056;
inline constexpr Int kTooltipIconInfo = 1;

using NativeFn = rt::Value (*)(NativePlatform&, const Args&);

#define VELMORA_NATIVE(name) rt::Value name(NativePlatform& platform, const Args& args)
VELMORA_NATIVE(SENDMESSAGESTRING);
VELMORA_NATIVE(GETWINDOWLONG);
VELMORA_NATIVE(HANDLEPENDINGMESSAGES);
VELMORA_NATIVE(JOINHALVES);
VELMORA_NATIVE(HASCOMMONBITS);
VELMORA_NATIVE(JOINFLAGS);
VELMORA_NATIVE(CREATEPEN);
VELMORA_NATIVE(MOVETO);
VELMORA_NATIVE(LINETO);
VELMORA_NATIVE(DRAWICON);
VELMORA_NATIVE(SHOWSIZEWECURSOR);
VELMORA_NATIVE(SHOWSIZEALLCURSOR);
VELMORA_NATIVE(RELEASECAPTURE);
VELMORA_NATIVE(INVERTRECT);
VELMORA_NATIVE(BEGINPAINT);
VELMORA_NATIVE(ENDPAINT);
VELMORA_NATIVE(GETSCROLLRANGE);
VELMORA_NATIVE(GETCLASSINFO);
VELMORA_NATIVE(GETCLIENTRECT);
VELMORA_NATIVE(ISICONIC);
VELMORA_NATIVE(SETCAPTURE);
VELMORA_NATIVE(SETWINDOWLONG);
VELMORA_NATIVE(GETTEXTCOLOR);
VELMORA_NATIVE(GETBKCOLOR);
VELMORA_NATIVE(LOADBITMAP);
VELMORA_NATIVE(GETSCREENSIZE);
VELMORA_NATIVE(MOVEFILE);
VELMORA_NATIVE(GETACP);
#undef VELMORA_NATIVE

struct NativeEntry {
    std::string_view name;
    NativeFn fn;
};

// The whole block: SENDMESSAGESTRING, GETWINDOWLONG, then the others in the order of the table
// above.
std::span<const NativeEntry> nativeBlock();

// The wrapper called `name` (without regard to case); null when there is none.
NativeFn findNative(std::string_view name);

}  // namespace velmora::native
