// intuition's gadget, image and requester records in guest memory
// (AmigaOS layouts): Gadget, PropInfo, StringInfo, Image, Border,
// IntuiText, Requester. Offsets only; every access goes through the m68k_
// accessors.
#pragma once

#include <cstdint>

namespace gadget {
constexpr uint32_t NextGadget = 0;     // u32
constexpr uint32_t LeftEdge = 4;       // i16
constexpr uint32_t TopEdge = 6;        // i16
constexpr uint32_t Width = 8;          // i16
constexpr uint32_t Height = 10;        // i16
constexpr uint32_t Flags = 12;         // u16
constexpr uint32_t Activation = 14;    // u16
constexpr uint32_t GadgetType = 16;    // u16
constexpr uint32_t GadgetRender = 18;  // u32, Image or Border
constexpr uint32_t SelectRender = 22;  // u32, Image or Border
constexpr uint32_t GadgetText = 26;    // u32, IntuiText
constexpr uint32_t MutualExclude = 30; // u32
constexpr uint32_t SpecialInfo = 34;   // u32, PropInfo or StringInfo
constexpr uint32_t GadgetID = 38;      // u16
constexpr uint32_t UserData = 40;      // u32
constexpr uint32_t DIM = 44;
static_assert(UserData + 4 == DIM);

// Flags: the highlight kind in bits 0-1, then the placement and state bits.
constexpr uint16_t GFLG_GADGHIGHBITS = 0x0003;
constexpr uint16_t GADGHCOMP = 0x0000;
constexpr uint16_t GADGHBOX = 0x0001;
constexpr uint16_t GADGHIMAGE = 0x0002;
constexpr uint16_t GADGHNONE = 0x0003;
constexpr uint16_t GFLG_GADGIMAGE = 0x0004;
constexpr uint16_t GFLG_RELBOTTOM = 0x0008;
constexpr uint16_t GFLG_RELRIGHT = 0x0010;
constexpr uint16_t GFLG_RELWIDTH = 0x0020;
constexpr uint16_t GFLG_RELHEIGHT = 0x0040;
constexpr uint16_t GFLG_SELECTED = 0x0080;
constexpr uint16_t GFLG_DISABLED = 0x0100;

// Activation bits.
constexpr uint16_t GACT_RELVERIFY = 0x0001;
constexpr uint16_t GACT_IMMEDIATE = 0x0002;
constexpr uint16_t GACT_FOLLOWMOUSE = 0x0008;
constexpr uint16_t GACT_TOGGLESELECT = 0x0100;
constexpr uint16_t GACT_LONGINT = 0x0800;

// GadgetType: the kind in bits 0-2 (2 is drawn and operated as boolean).
constexpr uint16_t GTYP_GTYPEMASK = 0x0007;
constexpr uint16_t GTYP_BOOLGADGET = 1;
constexpr uint16_t GTYP_GADGET0002 = 2;
constexpr uint16_t GTYP_PROPGADGET = 3;
constexpr uint16_t GTYP_STRGADGET = 4;
constexpr uint16_t GTYP_REQGADGET = 0x1000;
} // namespace gadget

namespace propinfo {
constexpr uint32_t Flags = 0;       // u16
constexpr uint32_t HorizPot = 2;    // u16
constexpr uint32_t VertPot = 4;     // u16
constexpr uint32_t HorizBody = 6;   // u16
constexpr uint32_t VertBody = 8;    // u16
constexpr uint32_t CWidth = 10;     // u16
constexpr uint32_t CHeight = 12;    // u16
constexpr uint32_t HPotRes = 14;    // u16
constexpr uint32_t VPotRes = 16;    // u16
constexpr uint32_t LeftBorder = 18; // u16
constexpr uint32_t TopBorder = 20;  // u16
constexpr uint32_t DIM = 22;

constexpr uint16_t AUTOKNOB = 0x0001;
constexpr uint16_t FREEHORIZ = 0x0002;
constexpr uint16_t FREEVERT = 0x0004;
constexpr uint16_t PROPBORDERLESS = 0x0008;
constexpr uint16_t KNOBHIT = 0x0100;
// The largest pot and body.
constexpr uint32_t MAXPOT = 0xFFFF;
} // namespace propinfo

namespace stringinfo {
constexpr uint32_t Buffer = 0;     // u32
constexpr uint32_t UndoBuffer = 4; // u32
constexpr uint32_t BufferPos = 8;  // i16
constexpr uint32_t MaxChars = 10;  // i16, terminator included
constexpr uint32_t DispPos = 12;   // i16
constexpr uint32_t UndoPos = 14;   // i16
constexpr uint32_t NumChars = 16;  // i16
constexpr uint32_t DispCount = 18; // i16
constexpr uint32_t CLeft = 20;     // i16
constexpr uint32_t CTop = 22;      // i16
constexpr uint32_t Extension = 24; // u32
constexpr uint32_t LongInt = 28;   // i32
constexpr uint32_t AltKeyMap = 32; // u32
constexpr uint32_t DIM = 36;
} // namespace stringinfo

namespace immagine {
constexpr uint32_t LeftEdge = 0;    // i16
constexpr uint32_t TopEdge = 2;     // i16
constexpr uint32_t Width = 4;       // i16
constexpr uint32_t Height = 6;      // i16
constexpr uint32_t Depth = 8;       // i16
constexpr uint32_t ImageData = 10;  // u32
constexpr uint32_t PlanePick = 14;  // u8
constexpr uint32_t PlaneOnOff = 15; // u8
constexpr uint32_t NextImage = 16;  // u32
constexpr uint32_t DIM = 20;
} // namespace immagine

namespace bordo {
constexpr uint32_t LeftEdge = 0;    // i16
constexpr uint32_t TopEdge = 2;     // i16
constexpr uint32_t FrontPen = 4;    // u8
constexpr uint32_t BackPen = 5;     // u8
constexpr uint32_t DrawMode = 6;    // u8
constexpr uint32_t Count = 7;       // u8
constexpr uint32_t XY = 8;          // u32, pairs of i16
constexpr uint32_t NextBorder = 12; // u32
constexpr uint32_t DIM = 16;
} // namespace bordo

namespace itext {
constexpr uint32_t FrontPen = 0;  // u8
constexpr uint32_t BackPen = 1;   // u8
constexpr uint32_t DrawMode = 2;  // u8
constexpr uint32_t LeftEdge = 4;  // i16
constexpr uint32_t TopEdge = 6;   // i16
constexpr uint32_t ITextFont = 8; // u32, TextAttr
constexpr uint32_t IText = 12;    // u32
constexpr uint32_t NextText = 16; // u32
constexpr uint32_t DIM = 20;
} // namespace itext

namespace requester {
constexpr uint32_t OlderRequest = 0; // u32
constexpr uint32_t LeftEdge = 4;     // i16
constexpr uint32_t TopEdge = 6;      // i16
constexpr uint32_t Width = 8;        // i16
constexpr uint32_t Height = 10;      // i16
constexpr uint32_t RelLeft = 12;     // i16
constexpr uint32_t RelTop = 14;      // i16
constexpr uint32_t ReqGadget = 16;   // u32
constexpr uint32_t ReqBorder = 20;   // u32
constexpr uint32_t ReqText = 24;     // u32
constexpr uint32_t Flags = 28;       // u16
constexpr uint32_t BackFill = 30;    // u8
constexpr uint32_t ReqLayer = 32;    // u32
constexpr uint32_t ImageBMap = 68;   // u32
constexpr uint32_t RWindow = 72;     // u32
constexpr uint32_t ReqImage = 76;    // u32
constexpr uint32_t DIM = 112;

// Flags bit 0, POINTREL on AmigaOS: here it only means that Request
// leaves the requester's rectangle unfilled.
constexpr uint16_t POINTREL = 0x0001;
} // namespace requester
