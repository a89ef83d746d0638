// TextAttr, TextFont and TextFontExtension in guest memory (AmigaOS
// layouts). A TextFont starts with a Message whose Node links the font
// into GfxBase's TextFonts list.
#pragma once

#include <cstdint>

#include "os/strutture/nodo.h"

namespace textattr {
constexpr uint32_t ta_Name = 0;  // u32
constexpr uint32_t ta_YSize = 4; // u16
constexpr uint32_t ta_Style = 6; // u8
constexpr uint32_t ta_Flags = 7; // u8
constexpr uint32_t DIM = 8;
static_assert(ta_Flags + 1 == DIM);
} // namespace textattr

namespace textfont {
constexpr uint32_t tf_Message = 0;
constexpr uint32_t tf_Extension = 14; // u32, the message's reply port
constexpr uint32_t tf_Length = 18;    // u16
constexpr uint32_t tf_YSize = 20;     // u16
constexpr uint32_t tf_Style = 22;     // u8
constexpr uint32_t tf_Flags = 23;     // u8
constexpr uint32_t tf_XSize = 24;     // u16
constexpr uint32_t tf_Baseline = 26;  // u16
constexpr uint32_t tf_BoldSmear = 28; // u16
constexpr uint32_t tf_Accessors = 30; // u16
constexpr uint32_t tf_LoChar = 32;    // u8
constexpr uint32_t tf_HiChar = 33;    // u8
constexpr uint32_t tf_CharData = 34;  // u32
constexpr uint32_t tf_Modulo = 38;    // u16
constexpr uint32_t tf_CharLoc = 40;   // u32: longs, bit offset << 16 | bit width
constexpr uint32_t tf_CharSpace = 44; // u32: words, or 0
constexpr uint32_t tf_CharKern = 48;  // u32: words, or 0
constexpr uint32_t DIM = 52;
static_assert(tf_Message + nodo::DIM == tf_Extension);
static_assert(tf_CharKern + 4 == DIM);

// Node type of a font.
constexpr uint8_t NT_FONT = 12;
// tf_Flags bits.
constexpr uint8_t FPF_ROMFONT = 0x01;
constexpr uint8_t FPF_DISKFONT = 0x02;
constexpr uint8_t FPF_DESIGNED = 0x40;
constexpr uint8_t FPF_PROPORTIONAL = 0x20;
} // namespace textfont

namespace textfontextension {
constexpr uint32_t tfe_MatchWord = 0;     // u16
constexpr uint32_t tfe_Version = 2;       // u8
constexpr uint32_t tfe_Flags0 = 3;        // u8
constexpr uint32_t tfe_BackPtr = 4;       // u32
constexpr uint32_t tfe_OrigReplyPort = 8; // u32
constexpr uint32_t tfe_Tags = 12;         // u32
constexpr uint32_t tfe_OFlags1 = 16;      // u16
constexpr uint32_t tfe_Flags1 = 18;       // u8
constexpr uint32_t tfe_Flags2 = 19;       // u8
constexpr uint32_t tfe_ColorFonts = 20;   // u32
constexpr uint32_t DIM = 24;
static_assert(tfe_ColorFonts + 4 == DIM);
constexpr uint16_t MATCHWORD = 0xF00D;
} // namespace textfontextension
