// intuition's records in guest memory (AmigaOS layouts): Screen, Window,
// IntuitionBase, NewScreen, NewWindow, IntuiMessage, RasInfo, TagItem.
// Only the fields this system reads or writes are named.
#pragma once

#include <cstdint>

namespace schermo {
constexpr uint32_t NextScreen = 0;    // u32
constexpr uint32_t FirstWindow = 4;   // u32
constexpr uint32_t LeftEdge = 8;      // i16
constexpr uint32_t TopEdge = 10;      // i16
constexpr uint32_t Width = 12;        // i16
constexpr uint32_t Height = 14;       // i16
constexpr uint32_t MouseY = 16;       // i16
constexpr uint32_t MouseX = 18;       // i16
constexpr uint32_t Flags = 20;        // u16, the NewScreen's Type
constexpr uint32_t Title = 22;        // u32
constexpr uint32_t DefaultTitle = 26; // u32
constexpr uint32_t BarHeight = 30;    // u8
constexpr uint32_t WBorTop = 35;      // u8
constexpr uint32_t WBorLeft = 36;     // u8
constexpr uint32_t WBorRight = 37;    // u8
constexpr uint32_t WBorBottom = 38;   // u8
constexpr uint32_t Font = 40;         // u32, TextAttr
constexpr uint32_t ViewPort = 44;     // ViewPort (40 bytes)
constexpr uint32_t RastPort = 84;     // RastPort (100 bytes)
constexpr uint32_t BitMap = 184;      // BitMap (40 bytes)
constexpr uint32_t DetailPen = 330;   // u8
constexpr uint32_t BlockPen = 331;    // u8
constexpr uint32_t DIM = 346;
static_assert(ViewPort + 40 == RastPort && RastPort + 100 == BitMap);

// Flags (Type) bits.
constexpr uint16_t CUSTOMSCREEN = 0x000F;
constexpr uint16_t SHOWTITLE = 0x0010;
constexpr uint16_t CUSTOMBITMAP = 0x0040;
constexpr uint16_t SCREENBEHIND = 0x0080;
constexpr uint16_t NS_EXTENDED = 0x1000;
// ViewPort Modes bits.
constexpr uint16_t LACE = 0x0004;
constexpr uint16_t EXTRA_HALFBRITE = 0x0080;
constexpr uint16_t HAM = 0x0800;
constexpr uint16_t HIRES = 0x8000;
} // namespace schermo

namespace rasinfo {
constexpr uint32_t Next = 0;      // u32
constexpr uint32_t BitMap = 4;    // u32
constexpr uint32_t RxOffset = 8;  // i16
constexpr uint32_t RyOffset = 10; // i16
constexpr uint32_t DIM = 12;
} // namespace rasinfo

namespace finestra {
constexpr uint32_t NextWindow = 0;    // u32
constexpr uint32_t LeftEdge = 4;      // i16
constexpr uint32_t TopEdge = 6;       // i16
constexpr uint32_t Width = 8;         // i16
constexpr uint32_t Height = 10;       // i16
constexpr uint32_t MouseY = 12;       // i16
constexpr uint32_t MouseX = 14;       // i16
constexpr uint32_t MinWidth = 16;     // i16
constexpr uint32_t MinHeight = 18;    // i16
constexpr uint32_t MaxWidth = 20;     // u16
constexpr uint32_t MaxHeight = 22;    // u16
constexpr uint32_t Flags = 24;        // u32
constexpr uint32_t MenuStrip = 28;    // u32
constexpr uint32_t Title = 32;        // u32
constexpr uint32_t FirstRequest = 36; // u32
constexpr uint32_t ReqCount = 44;     // i16
constexpr uint32_t WScreen = 46;      // u32
constexpr uint32_t RPort = 50;        // u32
constexpr uint32_t BorderLeft = 54;   // u8
constexpr uint32_t BorderTop = 55;    // u8
constexpr uint32_t BorderRight = 56;  // u8
constexpr uint32_t BorderBottom = 57; // u8
constexpr uint32_t BorderRPort = 58;  // u32
constexpr uint32_t FirstGadget = 62;  // u32
constexpr uint32_t Pointer = 74;      // u32
constexpr uint32_t PtrHeight = 78;    // i8
constexpr uint32_t PtrWidth = 79;     // i8
constexpr uint32_t XOffset = 80;      // i8
constexpr uint32_t YOffset = 81;      // i8
constexpr uint32_t IDCMPFlags = 82;   // u32
constexpr uint32_t UserPort = 86;     // u32
constexpr uint32_t WindowPort = 90;   // u32
constexpr uint32_t DetailPen = 98;    // u8
constexpr uint32_t BlockPen = 99;     // u8
constexpr uint32_t CheckMark = 100;   // u32
constexpr uint32_t ScreenTitle = 104; // u32
constexpr uint32_t GZZMouseX = 108;   // i16
constexpr uint32_t GZZMouseY = 110;   // i16
constexpr uint32_t GZZWidth = 112;    // i16
constexpr uint32_t GZZHeight = 114;   // i16
constexpr uint32_t WLayer = 124;      // u32
constexpr uint32_t IFont = 128;       // u32
constexpr uint32_t DIM = 132;
static_assert(IFont + 4 == DIM);

// Flags bits.
constexpr uint32_t WFLG_SIZEGADGET = 0x1;
constexpr uint32_t WFLG_DRAGBAR = 0x2;
constexpr uint32_t WFLG_DEPTHGADGET = 0x4;
constexpr uint32_t WFLG_CLOSEGADGET = 0x8;
constexpr uint32_t WFLG_SIMPLE_REFRESH = 0x40;
constexpr uint32_t WFLG_SUPER_BITMAP = 0x80;
constexpr uint32_t WFLG_BACKDROP = 0x100;
constexpr uint32_t WFLG_REPORTMOUSE = 0x200;
constexpr uint32_t WFLG_GIMMEZEROZERO = 0x400;
constexpr uint32_t WFLG_BORDERLESS = 0x800;
constexpr uint32_t WFLG_ACTIVATE = 0x1000;
constexpr uint32_t WFLG_WINDOWACTIVE = 0x2000;
constexpr uint32_t WFLG_MENUSTATE = 0x8000;
constexpr uint32_t WFLG_RMBTRAP = 0x10000;
constexpr uint32_t WFLG_NOCAREREFRESH = 0x20000;
constexpr uint32_t WFLG_NEWLOOKMENUS = 0x200000;
} // namespace finestra

namespace ibase {
constexpr uint32_t ViewLord = 34;     // View
constexpr uint32_t ActiveWindow = 52; // u32
constexpr uint32_t ActiveScreen = 56; // u32
constexpr uint32_t FirstScreen = 60;  // u32
constexpr uint32_t MouseY = 68;       // i16
constexpr uint32_t MouseX = 70;       // i16
constexpr uint32_t DIM = 256;
} // namespace ibase

namespace nuovo_schermo {
constexpr uint32_t LeftEdge = 0;      // i16
constexpr uint32_t TopEdge = 2;       // i16
constexpr uint32_t Width = 4;         // i16
constexpr uint32_t Height = 6;        // i16
constexpr uint32_t Depth = 8;         // i16
constexpr uint32_t DetailPen = 10;    // u8
constexpr uint32_t BlockPen = 11;     // u8
constexpr uint32_t ViewModes = 12;    // u16
constexpr uint32_t Type = 14;         // u16
constexpr uint32_t Font = 16;         // u32
constexpr uint32_t DefaultTitle = 20; // u32
constexpr uint32_t Gadgets = 24;      // u32
constexpr uint32_t CustomBitMap = 28; // u32
constexpr uint32_t DIM = 32;
// ExtNewScreen: the tag list after the NewScreen.
constexpr uint32_t Extension = 32; // u32
} // namespace nuovo_schermo

namespace nuova_finestra {
constexpr uint32_t LeftEdge = 0;     // i16
constexpr uint32_t TopEdge = 2;      // i16
constexpr uint32_t Width = 4;        // i16
constexpr uint32_t Height = 6;       // i16
constexpr uint32_t DetailPen = 8;    // u8
constexpr uint32_t BlockPen = 9;     // u8
constexpr uint32_t IDCMPFlags = 10;  // u32
constexpr uint32_t Flags = 14;       // u32
constexpr uint32_t FirstGadget = 18; // u32
constexpr uint32_t CheckMark = 22;   // u32
constexpr uint32_t Title = 26;       // u32
constexpr uint32_t Screen = 30;      // u32
constexpr uint32_t BitMap = 34;      // u32
constexpr uint32_t MinWidth = 38;    // i16
constexpr uint32_t MinHeight = 40;   // i16
constexpr uint32_t MaxWidth = 42;    // u16
constexpr uint32_t MaxHeight = 44;   // u16
constexpr uint32_t Type = 46;        // u16
constexpr uint32_t DIM = 48;
constexpr uint16_t WBENCHSCREEN = 1;
} // namespace nuova_finestra

namespace intuimessage {
constexpr uint32_t mn_ReplyPort = 14; // u32
constexpr uint32_t mn_Length = 18;    // u16
constexpr uint32_t Class = 20;        // u32
constexpr uint32_t Code = 24;         // u16
constexpr uint32_t Qualifier = 26;    // u16
constexpr uint32_t IAddress = 28;     // u32
constexpr uint32_t MouseX = 32;       // i16
constexpr uint32_t MouseY = 34;       // i16
constexpr uint32_t Seconds = 36;      // u32
constexpr uint32_t Micros = 40;       // u32
constexpr uint32_t IDCMPWindow = 44;  // u32
constexpr uint32_t SpecialLink = 48;  // u32
constexpr uint32_t DIM = 52;
} // namespace intuimessage

// IDCMP classes.
constexpr uint32_t IDCMP_REFRESHWINDOW = 0x4;
constexpr uint32_t IDCMP_MOUSEBUTTONS = 0x8;
constexpr uint32_t IDCMP_MOUSEMOVE = 0x10;
constexpr uint32_t IDCMP_GADGETDOWN = 0x20;
constexpr uint32_t IDCMP_GADGETUP = 0x40;
constexpr uint32_t IDCMP_MENUPICK = 0x100;
constexpr uint32_t IDCMP_CLOSEWINDOW = 0x200;
constexpr uint32_t IDCMP_RAWKEY = 0x400;
constexpr uint32_t IDCMP_ACTIVEWINDOW = 0x40000;
constexpr uint32_t IDCMP_INACTIVEWINDOW = 0x80000;
constexpr uint32_t IDCMP_VANILLAKEY = 0x200000;
constexpr uint32_t IDCMP_INTUITICKS = 0x400000;

// MOUSEBUTTONS codes: the buttons' raw codes, $80 added for a release.
constexpr uint16_t SELECTDOWN = 0x68;
constexpr uint16_t SELECTUP = 0xE8;
constexpr uint16_t MENUDOWN = 0x69;
constexpr uint16_t MENUUP = 0xE9;
constexpr uint16_t MIDDLEDOWN = 0x6A;
constexpr uint16_t MIDDLEUP = 0xEA;
// The MENUPICK code of no pick.
constexpr uint16_t MENUNULL = 0xFFFF;

namespace tagitem {
constexpr uint32_t ti_Tag = 0;  // u32
constexpr uint32_t ti_Data = 4; // u32
constexpr uint32_t DIM = 8;
constexpr uint32_t TAG_DONE = 0;
constexpr uint32_t TAG_IGNORE = 1;
constexpr uint32_t TAG_MORE = 2;
constexpr uint32_t TAG_SKIP = 3;
} // namespace tagitem
