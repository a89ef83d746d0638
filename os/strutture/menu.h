// intuition's menu records in guest memory (AmigaOS layouts): Menu and
// MenuItem, and the fields of a menu number.
#pragma once

#include <cstdint>

namespace menu {
constexpr uint32_t NextMenu = 0;   // u32
constexpr uint32_t LeftEdge = 4;   // i16
constexpr uint32_t TopEdge = 6;    // i16
constexpr uint32_t Width = 8;      // i16
constexpr uint32_t Height = 10;    // i16
constexpr uint32_t Flags = 12;     // u16
constexpr uint32_t MenuName = 14;  // u32
constexpr uint32_t FirstItem = 18; // u32
constexpr uint32_t DIM = 30;

constexpr uint16_t MENUENABLED = 0x0001;

// A menu number: the menu in bits 0-4, the item in bits 5-10, the
// sub-item in bits 11-15; all ones in a field means none.
constexpr uint32_t NOMENU = 31;
constexpr uint32_t NOITEM = 63;
constexpr uint32_t NOSUB = 31;
constexpr uint32_t MENUNULL = 0xFFFF;
constexpr uint32_t numero_menu(uint32_t n) {
    return n & 31;
}
constexpr uint32_t numero_voce(uint32_t n) {
    return (n >> 5) & 63;
}
constexpr uint32_t numero_sotto(uint32_t n) {
    return (n >> 11) & 31;
}
} // namespace menu

namespace voce {
constexpr uint32_t NextItem = 0;       // u32
constexpr uint32_t LeftEdge = 4;       // i16
constexpr uint32_t TopEdge = 6;        // i16
constexpr uint32_t Width = 8;          // i16
constexpr uint32_t Height = 10;        // i16
constexpr uint32_t Flags = 12;         // u16
constexpr uint32_t MutualExclude = 14; // u32
constexpr uint32_t ItemFill = 18;      // u32
constexpr uint32_t SelectFill = 22;    // u32
constexpr uint32_t Command = 26;       // u8
constexpr uint32_t SubItem = 28;       // u32
constexpr uint32_t NextSelect = 32;    // u16
constexpr uint32_t DIM = 34;

constexpr uint16_t CHECKIT = 0x0001;
constexpr uint16_t ITEMTEXT = 0x0002;
constexpr uint16_t MENUTOGGLE = 0x0008;
constexpr uint16_t ITEMENABLED = 0x0010;
// The highlight kind.
constexpr uint16_t HIGHFLAGS = 0x00C0;
constexpr uint16_t HIGHIMAGE = 0x0000;
constexpr uint16_t HIGHCOMP = 0x0040;
constexpr uint16_t HIGHBOX = 0x0080;
constexpr uint16_t CHECKED = 0x0100;
} // namespace voce
