// Text: the built-in Topaz 8 font (its glyph table is ours), RastPort
// defaults, text measurement and rendering with soft styles, font lookup.
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/strutture/gfxbase.h"
#include "os/strutture/nodo.h"
#include "os/strutture/rastport.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_memoria.h"

namespace {

// The glyphs drawn by hand, 8 rows each, most significant bit leftmost:
// capitals and digits on rows 0-6, lower case on rows 2-6 with ascenders
// from row 0 and descenders on row 7; the baseline is row 6.
constexpr uint8_t s_ascii[96][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // space
    {0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x18, 0x00}, // !
    {0x66, 0x66, 0x24, 0x00, 0x00, 0x00, 0x00, 0x00}, // "
    {0x6C, 0x6C, 0xFE, 0x6C, 0xFE, 0x6C, 0x6C, 0x00}, // #
    {0x18, 0x3E, 0x60, 0x3C, 0x06, 0x7C, 0x18, 0x00}, // $
    {0x00, 0xC6, 0xCC, 0x18, 0x30, 0x66, 0xC6, 0x00}, // %
    {0x38, 0x6C, 0x38, 0x76, 0xDC, 0xCC, 0x76, 0x00}, // &
    {0x18, 0x18, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00}, // '
    {0x0C, 0x18, 0x30, 0x30, 0x30, 0x18, 0x0C, 0x00}, // (
    {0x30, 0x18, 0x0C, 0x0C, 0x0C, 0x18, 0x30, 0x00}, // )
    {0x00, 0x66, 0x3C, 0xFF, 0x3C, 0x66, 0x00, 0x00}, // *
    {0x00, 0x18, 0x18, 0x7E, 0x18, 0x18, 0x00, 0x00}, // +
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x18, 0x30}, // ,
    {0x00, 0x00, 0x00, 0x7E, 0x00, 0x00, 0x00, 0x00}, // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x18, 0x00}, // .
    {0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x80, 0x00}, // /
    {0x3C, 0x66, 0x6E, 0x7E, 0x76, 0x66, 0x3C, 0x00}, // 0
    {0x18, 0x38, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x00}, // 1
    {0x3C, 0x66, 0x06, 0x1C, 0x30, 0x66, 0x7E, 0x00}, // 2
    {0x3C, 0x66, 0x06, 0x1C, 0x06, 0x66, 0x3C, 0x00}, // 3
    {0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x1E, 0x00}, // 4
    {0x7E, 0x60, 0x7C, 0x06, 0x06, 0x66, 0x3C, 0x00}, // 5
    {0x1C, 0x30, 0x60, 0x7C, 0x66, 0x66, 0x3C, 0x00}, // 6
    {0x7E, 0x66, 0x06, 0x0C, 0x18, 0x18, 0x18, 0x00}, // 7
    {0x3C, 0x66, 0x66, 0x3C, 0x66, 0x66, 0x3C, 0x00}, // 8
    {0x3C, 0x66, 0x66, 0x3E, 0x06, 0x0C, 0x38, 0x00}, // 9
    {0x00, 0x18, 0x18, 0x00, 0x00, 0x18, 0x18, 0x00}, // :
    {0x00, 0x18, 0x18, 0x00, 0x00, 0x18, 0x18, 0x30}, // ;
    {0x0C, 0x18, 0x30, 0x60, 0x30, 0x18, 0x0C, 0x00}, // <
    {0x00, 0x00, 0x7E, 0x00, 0x00, 0x7E, 0x00, 0x00}, // =
    {0x30, 0x18, 0x0C, 0x06, 0x0C, 0x18, 0x30, 0x00}, // >
    {0x3C, 0x66, 0x06, 0x0C, 0x18, 0x00, 0x18, 0x00}, // ?
    {0x7C, 0xC6, 0xDE, 0xDE, 0xDE, 0xC0, 0x78, 0x00}, // @
    {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00}, // A
    {0x7C, 0x66, 0x66, 0x7C, 0x66, 0x66, 0x7C, 0x00}, // B
    {0x3C, 0x66, 0xC0, 0xC0, 0xC0, 0x66, 0x3C, 0x00}, // C
    {0x78, 0x6C, 0x66, 0x66, 0x66, 0x6C, 0x78, 0x00}, // D
    {0x7E, 0x60, 0x60, 0x78, 0x60, 0x60, 0x7E, 0x00}, // E
    {0x7E, 0x60, 0x60, 0x78, 0x60, 0x60, 0x60, 0x00}, // F
    {0x3C, 0x66, 0xC0, 0xCE, 0xC6, 0x66, 0x3E, 0x00}, // G
    {0x66, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00}, // H
    {0x7E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x00}, // I
    {0x0E, 0x06, 0x06, 0x06, 0x66, 0x66, 0x3C, 0x00}, // J
    {0x66, 0x6C, 0x78, 0x70, 0x78, 0x6C, 0x66, 0x00}, // K
    {0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x7E, 0x00}, // L
    {0xC6, 0xEE, 0xFE, 0xD6, 0xC6, 0xC6, 0xC6, 0x00}, // M
    {0xC6, 0xE6, 0xF6, 0xDE, 0xCE, 0xC6, 0xC6, 0x00}, // N
    {0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x3C, 0x00}, // O
    {0x7C, 0x66, 0x66, 0x7C, 0x60, 0x60, 0x60, 0x00}, // P
    {0x3C, 0x66, 0x66, 0x66, 0x66, 0x3C, 0x0E, 0x00}, // Q
    {0x7C, 0x66, 0x66, 0x7C, 0x6C, 0x66, 0x66, 0x00}, // R
    {0x3C, 0x66, 0x60, 0x3C, 0x06, 0x66, 0x3C, 0x00}, // S
    {0x7E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00}, // T
    {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x3C, 0x00}, // U
    {0x66, 0x66, 0x66, 0x66, 0x66, 0x3C, 0x18, 0x00}, // V
    {0xC6, 0xC6, 0xC6, 0xD6, 0xFE, 0xEE, 0xC6, 0x00}, // W
    {0x66, 0x66, 0x3C, 0x18, 0x3C, 0x66, 0x66, 0x00}, // X
    {0x66, 0x66, 0x66, 0x3C, 0x18, 0x18, 0x18, 0x00}, // Y
    {0x7E, 0x06, 0x0C, 0x18, 0x30, 0x60, 0x7E, 0x00}, // Z
    {0x3C, 0x30, 0x30, 0x30, 0x30, 0x30, 0x3C, 0x00}, // [
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x02, 0x00}, // backslash
    {0x3C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x3C, 0x00}, // ]
    {0x18, 0x3C, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00}, // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE}, // _
    {0x30, 0x18, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}, // `
    {0x00, 0x00, 0x3C, 0x06, 0x3E, 0x66, 0x3E, 0x00}, // a
    {0x60, 0x60, 0x7C, 0x66, 0x66, 0x66, 0x7C, 0x00}, // b
    {0x00, 0x00, 0x3C, 0x66, 0x60, 0x66, 0x3C, 0x00}, // c
    {0x06, 0x06, 0x3E, 0x66, 0x66, 0x66, 0x3E, 0x00}, // d
    {0x00, 0x00, 0x3C, 0x66, 0x7E, 0x60, 0x3C, 0x00}, // e
    {0x1C, 0x30, 0x30, 0x7C, 0x30, 0x30, 0x30, 0x00}, // f
    {0x00, 0x00, 0x3E, 0x66, 0x66, 0x3E, 0x06, 0x7C}, // g
    {0x60, 0x60, 0x7C, 0x66, 0x66, 0x66, 0x66, 0x00}, // h
    {0x18, 0x00, 0x38, 0x18, 0x18, 0x18, 0x3C, 0x00}, // i
    {0x06, 0x00, 0x0E, 0x06, 0x06, 0x06, 0x66, 0x3C}, // j
    {0x60, 0x60, 0x66, 0x6C, 0x78, 0x6C, 0x66, 0x00}, // k
    {0x38, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C, 0x00}, // l
    {0x00, 0x00, 0xEC, 0xFE, 0xD6, 0xD6, 0xC6, 0x00}, // m
    {0x00, 0x00, 0x7C, 0x66, 0x66, 0x66, 0x66, 0x00}, // n
    {0x00, 0x00, 0x3C, 0x66, 0x66, 0x66, 0x3C, 0x00}, // o
    {0x00, 0x00, 0x7C, 0x66, 0x66, 0x7C, 0x60, 0x60}, // p
    {0x00, 0x00, 0x3E, 0x66, 0x66, 0x3E, 0x06, 0x06}, // q
    {0x00, 0x00, 0x7C, 0x66, 0x60, 0x60, 0x60, 0x00}, // r
    {0x00, 0x00, 0x3E, 0x60, 0x3C, 0x06, 0x7C, 0x00}, // s
    {0x30, 0x30, 0x7C, 0x30, 0x30, 0x36, 0x1C, 0x00}, // t
    {0x00, 0x00, 0x66, 0x66, 0x66, 0x66, 0x3E, 0x00}, // u
    {0x00, 0x00, 0x66, 0x66, 0x66, 0x3C, 0x18, 0x00}, // v
    {0x00, 0x00, 0xC6, 0xD6, 0xD6, 0xFE, 0x6C, 0x00}, // w
    {0x00, 0x00, 0x66, 0x3C, 0x18, 0x3C, 0x66, 0x00}, // x
    {0x00, 0x00, 0x66, 0x66, 0x66, 0x3E, 0x06, 0x3C}, // y
    {0x00, 0x00, 0x7E, 0x0C, 0x18, 0x30, 0x7E, 0x00}, // z
    {0x0E, 0x18, 0x18, 0x70, 0x18, 0x18, 0x0E, 0x00}, // {
    {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00}, // |
    {0x70, 0x18, 0x18, 0x0E, 0x18, 0x18, 0x70, 0x00}, // }
    {0x76, 0xDC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // ~
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}, // 127: the hatch
};

// The Latin-1 signs and the letters that are not an accented Latin one,
// in code order from 161 where given; 0 rows mark the composed letters.
struct GlifoLatino {
    uint8_t codice;
    uint8_t righe[8];
};
constexpr GlifoLatino s_latino[] = {
    {161, {0x18, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00}}, // inverted !
    {162, {0x00, 0x18, 0x3C, 0x66, 0x60, 0x66, 0x3C, 0x18}}, // cent
    {163, {0x1C, 0x36, 0x30, 0x78, 0x30, 0x30, 0x7E, 0x00}}, // pound
    {164, {0x00, 0x66, 0x3C, 0x66, 0x66, 0x3C, 0x66, 0x00}}, // currency
    {165, {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x00}}, // yen
    {166, {0x18, 0x18, 0x18, 0x00, 0x18, 0x18, 0x18, 0x00}}, // broken bar
    {167, {0x3C, 0x60, 0x3C, 0x66, 0x3C, 0x06, 0x3C, 0x00}}, // section
    {168, {0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, // diaeresis
    {169, {0x3C, 0x42, 0x9A, 0xA2, 0xA2, 0x9A, 0x42, 0x3C}}, // copyright
    {170, {0x3C, 0x06, 0x3E, 0x66, 0x3E, 0x00, 0x7E, 0x00}}, // ordinal a
    {171, {0x00, 0x33, 0x66, 0xCC, 0x66, 0x33, 0x00, 0x00}}, // <<
    {172, {0x00, 0x00, 0x00, 0x7E, 0x06, 0x06, 0x00, 0x00}}, // not
    {173, {0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00}}, // soft hyphen
    {174, {0x3C, 0x42, 0xBA, 0xAA, 0xB2, 0xAA, 0x42, 0x3C}}, // registered
    {175, {0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, // macron
    {176, {0x38, 0x6C, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00}}, // degree
    {177, {0x18, 0x18, 0x7E, 0x18, 0x18, 0x00, 0x7E, 0x00}}, // plus-minus
    {178, {0x70, 0x18, 0x30, 0x60, 0x78, 0x00, 0x00, 0x00}}, // superscript 2
    {179, {0x70, 0x18, 0x30, 0x18, 0x70, 0x00, 0x00, 0x00}}, // superscript 3
    {180, {0x0C, 0x18, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00}}, // acute
    {181, {0x00, 0x00, 0x66, 0x66, 0x66, 0x7E, 0x60, 0x60}}, // micro
    {182, {0x7F, 0xDB, 0xDB, 0x7B, 0x1B, 0x1B, 0x1B, 0x00}}, // pilcrow
    {183, {0x00, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00}}, // middle dot
    {184, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x38}}, // cedilla
    {185, {0x30, 0x70, 0x30, 0x30, 0x78, 0x00, 0x00, 0x00}}, // superscript 1
    {186, {0x3C, 0x66, 0x66, 0x66, 0x3C, 0x00, 0x7E, 0x00}}, // ordinal o
    {187, {0x00, 0xCC, 0x66, 0x33, 0x66, 0xCC, 0x00, 0x00}}, // >>
    {188, {0x40, 0xC4, 0x48, 0x50, 0x26, 0x4A, 0x8F, 0x02}}, // 1/4
    {189, {0x40, 0xC4, 0x48, 0x50, 0x2E, 0x42, 0x84, 0x0E}}, // 1/2
    {190, {0xE0, 0x24, 0xE8, 0x30, 0xE6, 0x4A, 0x8F, 0x02}}, // 3/4
    {191, {0x18, 0x00, 0x18, 0x30, 0x60, 0x66, 0x3C, 0x00}}, // inverted ?
    {198, {0x3E, 0x6C, 0xCC, 0xFE, 0xCC, 0xCC, 0xCE, 0x00}}, // AE
    {199, {0x3C, 0x66, 0xC0, 0xC0, 0xC0, 0x66, 0x3C, 0x18}}, // C cedilla
    {208, {0x78, 0x6C, 0x66, 0xF6, 0x66, 0x6C, 0x78, 0x00}}, // Eth
    {215, {0x00, 0xC6, 0x6C, 0x38, 0x6C, 0xC6, 0x00, 0x00}}, // times
    {216, {0x3D, 0x66, 0x6E, 0x7E, 0x76, 0x66, 0xBC, 0x00}}, // O stroke
    {222, {0x60, 0x7C, 0x66, 0x66, 0x7C, 0x60, 0x60, 0x00}}, // Thorn
    {223, {0x3C, 0x66, 0x66, 0x6C, 0x66, 0x66, 0x6C, 0x60}}, // sharp s
    {230, {0x00, 0x00, 0x6C, 0x1A, 0x7E, 0xD8, 0x6E, 0x00}}, // ae
    {231, {0x00, 0x00, 0x3C, 0x66, 0x60, 0x66, 0x3C, 0x18}}, // c cedilla
    {240, {0x6C, 0x38, 0x6C, 0x06, 0x3E, 0x66, 0x3C, 0x00}}, // eth
    {247, {0x00, 0x18, 0x00, 0x7E, 0x00, 0x18, 0x00, 0x00}}, // divide
    {248, {0x00, 0x00, 0x3D, 0x66, 0x6E, 0x76, 0xBC, 0x00}}, // o stroke
    {254, {0x60, 0x60, 0x7C, 0x66, 0x66, 0x7C, 0x60, 0x60}}, // thorn
};

// The accents over letters, two rows each.
enum Accento : uint8_t { GRAVE, ACUTO, CIRCONFLESSO, TILDE, DIERESI, ANELLO };
constexpr uint8_t s_accenti[6][2] = {
    {0x30, 0x18}, {0x0C, 0x18}, {0x3C, 0x66}, {0x76, 0xDC}, {0x66, 0x00}, {0x18, 0x24},
};

// The accented letters: the letter's glyph under the accent. A capital is
// squeezed into rows 2-7 (its row 2 dropped); a lower-case letter keeps
// its own rows 2-7. The dotless i is the base of the accented i.
struct Composta {
    uint8_t codice;
    char lettera;
    Accento accento;
};
constexpr char I_SENZA_PUNTO = 1;
constexpr uint8_t s_i_senza_punto[8] = {0x00, 0x00, 0x38, 0x18, 0x18, 0x18, 0x3C, 0x00};
constexpr Composta s_composte[] = {
    {192, 'A', GRAVE},
    {193, 'A', ACUTO},
    {194, 'A', CIRCONFLESSO},
    {195, 'A', TILDE},
    {196, 'A', DIERESI},
    {197, 'A', ANELLO},
    {200, 'E', GRAVE},
    {201, 'E', ACUTO},
    {202, 'E', CIRCONFLESSO},
    {203, 'E', DIERESI},
    {204, 'I', GRAVE},
    {205, 'I', ACUTO},
    {206, 'I', CIRCONFLESSO},
    {207, 'I', DIERESI},
    {209, 'N', TILDE},
    {210, 'O', GRAVE},
    {211, 'O', ACUTO},
    {212, 'O', CIRCONFLESSO},
    {213, 'O', TILDE},
    {214, 'O', DIERESI},
    {217, 'U', GRAVE},
    {218, 'U', ACUTO},
    {219, 'U', CIRCONFLESSO},
    {220, 'U', DIERESI},
    {221, 'Y', ACUTO},
    {224, 'a', GRAVE},
    {225, 'a', ACUTO},
    {226, 'a', CIRCONFLESSO},
    {227, 'a', TILDE},
    {228, 'a', DIERESI},
    {229, 'a', ANELLO},
    {232, 'e', GRAVE},
    {233, 'e', ACUTO},
    {234, 'e', CIRCONFLESSO},
    {235, 'e', DIERESI},
    {236, I_SENZA_PUNTO, GRAVE},
    {237, I_SENZA_PUNTO, ACUTO},
    {238, I_SENZA_PUNTO, CIRCONFLESSO},
    {239, I_SENZA_PUNTO, DIERESI},
    {241, 'n', TILDE},
    {242, 'o', GRAVE},
    {243, 'o', ACUTO},
    {244, 'o', CIRCONFLESSO},
    {245, 'o', TILDE},
    {246, 'o', DIERESI},
    {249, 'u', GRAVE},
    {250, 'u', ACUTO},
    {251, 'u', CIRCONFLESSO},
    {252, 'u', DIERESI},
    {253, 'y', ACUTO},
    {255, 'y', DIERESI},
};

} // namespace

constexpr std::array<uint8_t, 8> amiga_topaz_altro = {0x00, 0x7E, 0x66, 0x66,
                                                      0x66, 0x66, 0x7E, 0x00};

namespace {

constexpr std::array<uint8_t, 256 * 8> costruisci_glifi() {
    std::array<uint8_t, 256 * 8> t{};
    for (int c = 32; c <= 127; c++)
        for (int j = 0; j < 8; j++)
            t[c * 8 + j] = s_ascii[c - 32][j];
    for (int c = 128; c <= 159; c++)
        for (int j = 0; j < 8; j++)
            t[c * 8 + j] = amiga_topaz_altro[j];
    for (const GlifoLatino &g : s_latino)
        for (int j = 0; j < 8; j++)
            t[g.codice * 8 + j] = g.righe[j];
    for (const Composta &c : s_composte) {
        const uint8_t *base =
            c.lettera == I_SENZA_PUNTO ? s_i_senza_punto : s_ascii[c.lettera - 32];
        const bool maiuscola = c.lettera >= 'A' && c.lettera <= 'Z';
        uint8_t *g = &t[c.codice * 8];
        g[0] = s_accenti[c.accento][0];
        g[1] = s_accenti[c.accento][1];
        for (int j = 2; j < 8; j++)
            g[j] = maiuscola ? base[j == 2 ? 0 : (j == 3 ? 1 : j - 1)] : base[j];
    }
    return t;
}

} // namespace

// Codes 0-32 and 160 stay blank.
constexpr std::array<uint8_t, 256 * 8> amiga_topaz_dati = costruisci_glifi();
static_assert(amiga_topaz_dati['A' * 8 + 1] == 0x3C && amiga_topaz_dati[160 * 8 + 3] == 0);

namespace {

// The built font's guest address, built once per process.
uint32_t s_topaz8 = 0;

// The font fields text measurement and rendering read, taken once a call.
struct Font {
    uint32_t indirizzo;
    int32_t ysize, xsize, baseline;
    uint8_t flags, lo, hi;
    uint32_t chardata, charloc, charspace, charkern;
    int32_t modulo;
};

Font leggi_font(uint32_t f) {
    Font t{};
    t.indirizzo = f;
    t.ysize = int32_t(m68k_read16(f + textfont::tf_YSize));
    t.xsize = int32_t(m68k_read16(f + textfont::tf_XSize));
    t.baseline = int32_t(m68k_read16(f + textfont::tf_Baseline));
    t.flags = uint8_t(m68k_read8(f + textfont::tf_Flags));
    t.lo = uint8_t(m68k_read8(f + textfont::tf_LoChar));
    t.hi = uint8_t(m68k_read8(f + textfont::tf_HiChar));
    t.chardata = m68k_read32(f + textfont::tf_CharData);
    t.modulo = int32_t(m68k_read16(f + textfont::tf_Modulo));
    t.charloc = m68k_read32(f + textfont::tf_CharLoc);
    t.charspace = m68k_read32(f + textfont::tf_CharSpace);
    t.charkern = m68k_read32(f + textfont::tf_CharKern);
    return t;
}

// A character's slot in the font's tables; the slot after HiChar holds the
// glyph of every character outside LoChar..HiChar.
inline int32_t indice(const Font &f, uint8_t c) {
    return (c < f.lo || c > f.hi) ? f.hi - f.lo + 1 : c - f.lo;
}

inline int32_t avanzamento(const Font &f, int32_t i) {
    if ((f.flags & textfont::FPF_PROPORTIONAL) && f.charspace)
        return int16_t(m68k_read16(f.charspace + 2 * uint32_t(i)));
    return f.xsize;
}

inline int32_t crenatura(const Font &f, int32_t i) {
    return f.charkern ? int16_t(m68k_read16(f.charkern + 2 * uint32_t(i))) : 0;
}

} // namespace

uint8_t amiga_topaz_glifo(int32_t carattere, int32_t riga) {
    if (riga < 0 || riga > 7) return 0;
    if (carattere < 32 || carattere > 255) return amiga_topaz_altro[size_t(riga)];
    return amiga_topaz_dati[size_t(carattere) * 8 + size_t(riga)];
}

uint32_t os_topaz8() {
    return s_topaz8;
}

void os_topaz_azzera() {
    s_topaz8 = 0;
}

uint32_t crea_topaz() {
    if (s_topaz8) return s_topaz8;
    constexpr int32_t N = 225; // characters 32..255 and the one for the rest
    constexpr char NOME[] = "topaz.font";
    const int32_t flag = MEMF_PUBLIC | MEMF_CLEAR;
    const uint32_t font = os_alloca(textfont::DIM, flag);
    const uint32_t nome = os_alloca(sizeof NOME, flag);
    const uint32_t dati = os_alloca(8 * N, flag);
    const uint32_t posti = os_alloca(4 * N, flag);
    if (!font || !nome || !dati || !posti) {
        if (font) os_libera(font, textfont::DIM);
        if (nome) os_libera(nome, sizeof NOME);
        if (dati) os_libera(dati, 8 * N);
        if (posti) os_libera(posti, 4 * N);
        return 0;
    }
    for (uint32_t i = 0; i < sizeof NOME; i++)
        m68k_write8(nome + i, uint8_t(NOME[i]));
    for (int32_t i = 0; i < N; i++) {
        const int32_t c = i < 224 ? i + 32 : 127;
        for (int32_t j = 0; j < 8; j++)
            m68k_write8(dati + uint32_t(j * N + i), amiga_topaz_glifo(c, j));
        m68k_write32(posti + 4 * uint32_t(i), (uint32_t(i * 8) << 16) | 8);
    }
    m68k_write8(font + nodo::ln_Type, textfont::NT_FONT);
    m68k_write32(font + nodo::ln_Name, nome);
    m68k_write16(font + textfont::tf_YSize, 8);
    m68k_write8(font + textfont::tf_Style, 0);
    m68k_write8(font + textfont::tf_Flags, textfont::FPF_DESIGNED | textfont::FPF_ROMFONT);
    m68k_write16(font + textfont::tf_XSize, 8);
    m68k_write16(font + textfont::tf_Baseline, 6);
    m68k_write16(font + textfont::tf_BoldSmear, 1);
    m68k_write8(font + textfont::tf_LoChar, 32);
    m68k_write8(font + textfont::tf_HiChar, 255);
    m68k_write32(font + textfont::tf_CharData, dati);
    m68k_write16(font + textfont::tf_Modulo, N);
    m68k_write32(font + textfont::tf_CharLoc, posti);
    s_topaz8 = font;
    return font;
}

void imposta_font(uint32_t rp, uint32_t font) {
    m68k_write32(rp + rastport::Font, font);
    if (!font) return;
    m68k_write16(rp + rastport::TxHeight, m68k_read16(font + textfont::tf_YSize));
    m68k_write16(rp + rastport::TxWidth, m68k_read16(font + textfont::tf_XSize));
    m68k_write16(rp + rastport::TxBaseline, m68k_read16(font + textfont::tf_Baseline));
}

void os_init_rastport(uint32_t rp) {
    for (uint32_t i = 0; i < rastport::DIM; i++)
        m68k_write8(rp + i, 0);
    m68k_write8(rp + rastport::Mask, 0xFF);
    m68k_write8(rp + rastport::FgPen, 1);
    m68k_write8(rp + rastport::AOlPen, 1);
    m68k_write8(rp + rastport::DrawMode, JAM2);
    m68k_write8(rp + rastport::linpatcnt, 15);
    m68k_write16(rp + rastport::LinePtrn, 0xFFFF);
    m68k_write16(rp + rastport::PenWidth, 1);
    m68k_write16(rp + rastport::PenHeight, 1);
    if (s_topaz8) imposta_font(rp, s_topaz8);
}

void init_rastport(uint32_t rp) {
    os_init_rastport(rp);
}

int32_t larghezza_car(uint32_t font, uint8_t carattere) {
    const Font f = leggi_font(font);
    const int32_t i = indice(f, carattere);
    return avanzamento(f, i) + crenatura(f, i);
}

int32_t os_lunghezza_testo(uint32_t rp, uint32_t stringa, int32_t n) {
    if (n <= 0) return 0;
    const uint32_t font = m68k_read32(rp + rastport::Font);
    if (!font) return 8 * n;
    const Font f = leggi_font(font);
    const int32_t spazio = int16_t(m68k_read16(rp + rastport::TxSpacing));
    const int32_t grassetto = (m68k_read8(rp + rastport::AlgoStyle) & FSF_BOLD) ? 1 : 0;
    int32_t totale = 0;
    for (int32_t k = 0; k < n; k++) {
        const int32_t i = indice(f, uint8_t(m68k_read8(stringa + uint32_t(k))));
        totale += avanzamento(f, i) + crenatura(f, i) + spazio + grassetto;
    }
    return totale;
}

namespace {

// What one Text call draws with, read once from the RastPort and its font.
struct Testo {
    ContestoDisegno c;
    Font f;
    uint8_t primo, sfondo; // pens after INVERSVID
    int32_t spazio;        // TxSpacing
    bool jam2, complemento, grassetto, corsivo, sottolineato;
    int64_t x;     // pen position, RastPort coordinates
    int32_t alto;  // the glyphs' top row, RastPort coordinates
};

// False when there is no font or no bitmap: nothing is drawn.
bool prepara(uint32_t rp, Testo *t) {
    const uint32_t font = m68k_read32(rp + rastport::Font);
    if (!font || !ctx(rp, &t->c)) return false;
    t->f = leggi_font(font);
    const uint8_t modo = uint8_t(m68k_read8(rp + rastport::DrawMode));
    const uint8_t stile = uint8_t(m68k_read8(rp + rastport::AlgoStyle));
    t->spazio = int16_t(m68k_read16(rp + rastport::TxSpacing));
    t->jam2 = (modo & 3) == JAM2;
    t->complemento = modo & COMPLEMENT;
    t->grassetto = stile & FSF_BOLD;
    t->corsivo = stile & FSF_ITALIC;
    t->sottolineato = stile & FSF_UNDERLINED;
    t->primo = uint8_t(m68k_read8(rp + rastport::FgPen));
    t->sfondo = uint8_t(m68k_read8(rp + rastport::BgPen));
    if (modo & INVERSVID) {
        const uint8_t s = t->primo;
        t->primo = t->sfondo;
        t->sfondo = s;
    }
    t->x = int16_t(m68k_read16(rp + rastport::cp_x));
    t->alto = int16_t(m68k_read16(rp + rastport::cp_y)) - t->f.baseline;
    return true;
}

// One character's cell on the line.
struct Cella {
    int64_t x;        // the cell's left edge, RastPort coordinates
    uint32_t scarto;  // the glyph's first bit in each CharData row
    int32_t ampiezza; // the glyph's width in bits
    int32_t kern;     // CharKern: where the glyph starts in the cell
    int32_t passo;    // the step to the next cell, which the background
                      // and the underline cover: what TextLength counts
};

Cella cella(const Testo &t, int64_t x, uint8_t carattere) {
    const int32_t i = indice(t.f, carattere);
    const uint32_t posto = t.f.charloc ? m68k_read32(t.f.charloc + 4 * uint32_t(i)) : 0;
    Cella k;
    k.x = x;
    k.scarto = posto >> 16;
    k.ampiezza = int32_t(posto & 0xFFFF);
    k.kern = crenatura(t.f, i);
    k.passo = avanzamento(t.f, i) + k.kern + t.spazio + (t.grassetto ? 1 : 0);
    return k;
}

// A coordinate far outside any bitmap stays far outside once narrowed.
inline int32_t stretto(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Row j of the font's glyph data.
inline uint32_t riga_glifo(const Font &f, int32_t j) {
    return f.chardata + uint32_t(j) * uint32_t(f.modulo);
}

// The per-pixel way: every glyph pixel through px or px_xor, every
// background through riempi, so windows in front, the watch and observed
// bytes see each write. Returns the pen position after the text.
int64_t testo_punti(const Testo &t, uint32_t stringa, int32_t n) {
    const ContestoDisegno *c = &t.c;
    auto punto = [&](int64_t x, int64_t y) {
        if (t.complemento)
            px_xor(c, stretto(x + c->ox), stretto(y + c->oy));
        else
            px(c, stretto(x + c->ox), stretto(y + c->oy), t.primo);
    };
    int64_t x = t.x;
    for (int32_t q = 0; q < n; q++) {
        const Cella k = cella(t, x, uint8_t(m68k_read8(stringa + uint32_t(q))));
        if (t.jam2)
            riempi(c, stretto(x + c->ox), t.alto + c->oy, stretto(x + k.passo - 1 + c->ox),
                   t.alto + t.f.ysize - 1 + c->oy, t.sfondo, 0);
        for (int32_t j = 0; j < t.f.ysize; j++) {
            const int32_t obliquo = t.corsivo ? (t.f.ysize - j - 1) / 2 : 0;
            const uint32_t riga = riga_glifo(t.f, j);
            for (int32_t b = 0; b < k.ampiezza; b++) {
                const uint32_t bit = k.scarto + uint32_t(b);
                if (!((m68k_read8(riga + (bit >> 3)) >> (7 - (bit & 7))) & 1)) continue;
                const int64_t gx = x + k.kern + b + obliquo;
                punto(gx, t.alto + j);
                if (t.grassetto) punto(gx + 1, t.alto + j);
            }
        }
        if (t.sottolineato)
            for (int32_t m = 0; m < k.passo; m++)
                punto(x + m, int64_t(t.alto) + t.f.baseline + 1);
        x += k.passo;
    }
    return x;
}

// ---- The row way ----
//
// The text's pixels are first gathered in two masks per bitmap row, laid
// out as a plane row (the most significant bit leftmost): the pixels that
// end in FgPen and those that end in BgPen. Each character's background,
// glyph and underline go in the order the per-pixel way writes them, a
// later write taking a pixel from the other mask, so that a cell's
// background still covers an earlier glyph it overlaps. Then every written
// plane's row becomes (old AND NOT (fg OR bg)) OR the masks its pen bits
// select. With COMPLEMENT the first mask gathers the pixels to flip, by
// exclusive or, so a pixel flipped twice (bold over its own glyph, an
// underline over a glyph) ends as the per-pixel way leaves it.
//
// The masks of a group of rows are gathered at once, a character at a
// time over all its rows: the character's constants are worked out once,
// and its stores into one row are long done when the next character,
// whose window may share bytes with them, comes to that row.

// The masks of a group of rows: one plane row at least (BytesPerRow is a
// word), each row followed by the bytes a window at its last byte reaches.
// Zero between groups.
constexpr size_t DIM_MASCHERE = 65536 + 64;
alignas(8) uint8_t s_maschera_primo[DIM_MASCHERE];
alignas(8) uint8_t s_maschera_sfondo[DIM_MASCHERE];

// Cells worked out at once, between passes over the rows.
constexpr int32_t CELLE_BLOCCO = 256;

enum class Tocco { PRIMO, SFONDO, INVERTI };

// One row's masks and the columns they cover.
struct Riga {
    uint8_t *primo, *sfondo;
    int32_t cx0, cx1; // the columns that may be gathered, bitmap coordinates
    int64_t base;     // the bitmap column of mask bit 0, a multiple of 8
};

// Gathers w pixels (1..32) from bitmap column x: the top w bits of v,
// leftmost first; the columns outside cx0..cx1 are dropped.
inline void tocca(const Riga &r, Tocco tocco, int64_t x, uint32_t v, int32_t w) {
    const int64_t fine = x + w - 1;
    if (w <= 0 || fine < r.cx0 || x > r.cx1) return;
    if (x < r.cx0) {
        const int32_t via = int32_t(r.cx0 - x);
        v <<= via;
        w -= via;
        x = r.cx0;
    }
    if (fine > r.cx1) w = int32_t(r.cx1 - x + 1);
    v &= ~0u << (32 - w);
    if (!v) return;
    const int64_t bit = x - r.base;
    // The pixels as a big-endian long at the mask byte: in memory order.
    const uint64_t m = __builtin_bswap64(uint64_t(v) << (32 - (bit & 7)));
    uint8_t *p = r.primo + (bit >> 3), *q = r.sfondo + (bit >> 3);
    uint64_t a, b;
    memcpy(&a, p, 8);
    switch (tocco) {
    case Tocco::INVERTI:
        a ^= m;
        break;
    case Tocco::PRIMO:
        memcpy(&b, q, 8);
        a |= m;
        b &= ~m;
        memcpy(q, &b, 8);
        break;
    case Tocco::SFONDO:
        memcpy(&b, q, 8);
        a &= ~m;
        b |= m;
        memcpy(q, &b, 8);
        break;
    }
    memcpy(p, &a, 8);
}

// A run of w pixels from column x (background and underline).
void tocca_striscia(const Riga &r, Tocco tocco, int64_t x, int64_t w) {
    int64_t fine = x + w - 1;
    if (x < r.cx0) x = r.cx0;
    if (fine > r.cx1) fine = r.cx1;
    for (; x <= fine; x += 32)
        tocca(r, tocco, x, ~0u, int32_t(std::min<int64_t>(32, fine - x + 1)));
}

// w bits (1..32) of a glyph row from bit `bit`, in the top bits. The bytes
// are the ones the per-pixel way reads; straight from memory when they and
// the seven after them are RAM.
inline uint32_t bit_glifo(uint32_t riga, uint32_t bit, int32_t w) {
    const uint32_t a = riga + (bit >> 3);
    const uint32_t sh = bit & 7;
    uint64_t v;
    if (amiga_memoria_dettaglio::span_in_ram(a, 8)) {
        memcpy(&v, g_amiga_mem + a, 8);
        v = __builtin_bswap64(v);
    } else {
        v = 0;
        const int32_t n = int32_t((sh + uint32_t(w) + 7) >> 3);
        for (int32_t i = 0; i < n; i++)
            v |= uint64_t(m68k_read8(a + uint32_t(i))) << (56 - 8 * i);
    }
    return uint32_t((v << sh) >> 32) & (~0u << (32 - w));
}

// A cell as the row way places it. Most cells of ordinary text lie whole
// inside the clip, and their background and glyph, at every italic shift,
// fit one 64-bit window of the masks: each of their glyph rows is then one
// load of glyph bits and one masked store into each mask. The other cells
// go through tocca, a clipped piece at a time.
struct Posa {
    int64_t lo, hi;     // the columns the cell can touch, clipped; lo > hi: none
    bool intera;        // in one window, inside the clip, its glyph bytes RAM
    int32_t finestra;   // the window's first mask byte
    int32_t inizio;     // the glyph's first pixel in the window, before italics
    uint32_t sh;        // the glyph's first bit in its first byte
    uint32_t glifo0;    // that byte in CharData row 0
    uint64_t bit_glifo; // the top `ampiezza` bits
    uint64_t sfondo;    // the background's pixels in the window, memory order
};

struct Blocco {
    const Testo *t;
    int32_t destra;      // 1 with bold: each glyph pixel also to its right
    int32_t obliquo_max; // the italic shift of row 0
    bool glifi_in_ram;   // the whole glyph block can be loaded straight
};

// The columns a cell can touch in its glyph rows (background, glyph at
// every italic shift) and in its underline row, unclipped.
void estensione(const Blocco &bl, const Cella &k, int64_t *lo, int64_t *hi) {
    const Testo &t = *bl.t;
    const int64_t x = k.x + t.c.ox;
    *lo = INT64_MAX;
    *hi = INT64_MIN;
    if ((t.jam2 || t.sottolineato) && k.passo > 0) {
        *lo = x;
        *hi = x + k.passo - 1;
    }
    if (k.ampiezza > 0) {
        *lo = std::min(*lo, x + k.kern);
        *hi = std::max(*hi, x + k.kern + k.ampiezza - 1 + bl.destra + bl.obliquo_max);
    }
}

Posa posa(const Blocco &bl, const Riga &r, const Cella &k) {
    const Testo &t = *bl.t;
    const int64_t x = k.x + t.c.ox;
    Posa p;
    estensione(bl, k, &p.lo, &p.hi);
    p.intera = false;
    if (p.lo > p.hi) return p;
    const bool dentro = p.lo >= r.cx0 && p.hi <= r.cx1;
    p.lo = std::max<int64_t>(p.lo, r.cx0);
    p.hi = std::min<int64_t>(p.hi, r.cx1);
    if (!dentro || k.ampiezza > 32) return p;
    p.finestra = int32_t((p.lo - r.base) >> 3);
    const int64_t primo = r.base + int64_t(p.finestra) * 8;
    if (p.hi - primo > 63) return p;
    p.glifo0 = t.f.chardata + (k.scarto >> 3);
    if (k.ampiezza > 0 && !bl.glifi_in_ram) {
        // The eight bytes loaded for each glyph row, the last row's too.
        const uint64_t g0 = uint64_t(t.f.chardata) + (k.scarto >> 3);
        const uint64_t g1 =
            g0 + uint64_t(t.f.ysize > 0 ? t.f.ysize - 1 : 0) * uint32_t(t.f.modulo) + 8;
        if (!amiga_memoria_dettaglio::span_in_ram_largo(g0, g1 - g0)) return p;
    }
    p.intera = true;
    p.inizio = int32_t(x + k.kern - primo);
    p.sh = k.scarto & 7;
    p.bit_glifo = k.ampiezza > 0 ? ~0ull << (64 - k.ampiezza) : 0;
    p.sfondo = 0;
    if (t.jam2 && k.passo > 0) // passo is at most 64 here: the window holds it
        p.sfondo = __builtin_bswap64((k.passo >= 64 ? ~0ull : ~0ull << (64 - k.passo)) >>
                                     (x - primo));
    return p;
}

// A cell's pixels on the rows ya..yb of a group: r0's masks are row ya's,
// and the group's rows are `passo_righe` mask bytes apart.
void raccogli(const Blocco &bl, const Riga &r0, int32_t passo_righe, int32_t ya, int32_t yb,
              const Cella &k, const Posa &p) {
    const Testo &t = *bl.t;
    if (p.lo > p.hi) return;
    const int32_t alto = t.alto + t.c.oy; // the glyphs' top row, bitmap coordinates
    const Tocco disegno = t.complemento ? Tocco::INVERTI : Tocco::PRIMO;
    const int64_t x = k.x + t.c.ox;
    // The glyph rows among ya..yb.
    const int32_t ga = std::max(ya, alto);
    const int32_t gb = int32_t(std::min<int64_t>(yb, int64_t(alto) + t.f.ysize - 1));
    if (p.intera) {
        uint8_t *pa = r0.primo + size_t(ga - ya) * size_t(passo_righe) + p.finestra;
        uint8_t *pb = r0.sfondo + size_t(ga - ya) * size_t(passo_righe) + p.finestra;
        for (int32_t y = ga; y <= gb; y++, pa += passo_righe, pb += passo_righe) {
            const int32_t j = y - alto;
            uint64_t g = 0;
            if (p.bit_glifo) {
                memcpy(&g, g_amiga_mem + p.glifo0 + uint32_t(j) * uint32_t(t.f.modulo), 8);
                g = (__builtin_bswap64(g) << p.sh) & p.bit_glifo;
                if (bl.destra) g = t.complemento ? g ^ (g >> 1) : g | (g >> 1);
                g = __builtin_bswap64(g >> (p.inizio + (t.corsivo ? (t.f.ysize - j - 1) / 2 : 0)));
            }
            uint64_t a;
            memcpy(&a, pa, 8);
            if (t.complemento) {
                a ^= g;
            } else {
                uint64_t b;
                memcpy(&b, pb, 8);
                a = (a & ~p.sfondo) | g;
                b = (b | p.sfondo) & ~g;
                memcpy(pb, &b, 8);
            }
            memcpy(pa, &a, 8);
        }
    } else {
        for (int32_t y = ga; y <= gb; y++) {
            Riga r = r0;
            r.primo += size_t(y - ya) * size_t(passo_righe);
            r.sfondo += size_t(y - ya) * size_t(passo_righe);
            const int32_t j = y - alto;
            if (t.jam2) tocca_striscia(r, Tocco::SFONDO, x, k.passo);
            const int64_t gx = x + k.kern + (t.corsivo ? (t.f.ysize - j - 1) / 2 : 0);
            // Only the glyph bits that can land inside the clip are read.
            const int64_t b0 = std::max<int64_t>(0, r.cx0 - gx - bl.destra);
            const int64_t b1 = std::min<int64_t>(k.ampiezza, r.cx1 - gx + 1);
            const uint32_t riga = riga_glifo(t.f, j);
            for (int64_t b = b0; b < b1; b += 32) {
                const int32_t w = int32_t(std::min<int64_t>(32, b1 - b));
                const uint32_t v = bit_glifo(riga, k.scarto + uint32_t(b), w);
                if (!v) continue;
                tocca(r, disegno, gx + b, v, w);
                if (bl.destra) tocca(r, disegno, gx + b + 1, v, w);
            }
        }
    }
    if (t.sottolineato) {
        const int64_t u = int64_t(alto) + t.f.baseline + 1;
        if (u >= ya && u <= yb) {
            Riga r = r0;
            r.primo += size_t(u - ya) * size_t(passo_righe);
            r.sfondo += size_t(u - ya) * size_t(passo_righe);
            tocca_striscia(r, disegno, x, k.passo);
        }
    }
}

// Mask bytes 0..n-1 of one gathered row into bitmap row y from column
// base, in every written plane.
void scrivi_riga(const Testo &t, const uint8_t *fg, const uint8_t *bg, int64_t base, int32_t n,
                 int32_t y) {
    const ContestoDisegno &c = t.c;
    for (int32_t i = 0; i < c.depth; i++) {
        if (!((c.maschera >> i) & 1) || c.piani[i] == 0) continue;
        uint8_t *p = g_amiga_mem + c.piani[i] + uint32_t(y) * uint32_t(c.bytes_per_row) +
                     uint32_t(base >> 3);
        if (t.complemento) {
            int32_t m = 0;
            for (; m + 8 <= n; m += 8) {
                uint64_t a, d;
                memcpy(&a, fg + m, 8);
                memcpy(&d, p + m, 8);
                d ^= a;
                memcpy(p + m, &d, 8);
            }
            for (; m < n; m++)
                p[m] ^= fg[m];
            continue;
        }
        const uint64_t su_primo = ((t.primo >> i) & 1) ? ~0ull : 0;
        const uint64_t su_sfondo = ((t.sfondo >> i) & 1) ? ~0ull : 0;
        int32_t m = 0;
        for (; m + 8 <= n; m += 8) {
            uint64_t a, b, d;
            memcpy(&a, fg + m, 8);
            memcpy(&b, bg + m, 8);
            memcpy(&d, p + m, 8);
            d = (d & ~(a | b)) | (a & su_primo) | (b & su_sfondo);
            memcpy(p + m, &d, 8);
        }
        for (; m < n; m++)
            p[m] = uint8_t((p[m] & ~(fg[m] | bg[m])) | (fg[m] & su_primo) | (bg[m] & su_sfondo));
    }
}

// The bitmap rows the text can touch, clipped: its glyph rows and its
// underline. False when there are none.
bool righe_toccate(const Testo &t, int32_t *y0, int32_t *y1) {
    const ContestoDisegno &c = t.c;
    int64_t a = int64_t(t.alto) + c.oy, b = a + t.f.ysize - 1;
    if (t.sottolineato) {
        const int64_t u = int64_t(t.alto) + t.f.baseline + 1 + c.oy;
        if (t.f.ysize <= 0) a = b = u;
        a = std::min(a, u);
        b = std::max(b, u);
    }
    a = std::max<int64_t>(a, c.cy0);
    b = std::min<int64_t>(b, c.cy1);
    if (a > b || c.cx0 > c.cx1) return false;
    *y0 = int32_t(a);
    *y1 = int32_t(b);
    return true;
}

// Whether the row way draws this text exactly as the per-pixel way would.
// It does not when a window in front meets the rows the text can touch
// (its pixels go to the window's shadow), nor when some written plane's
// bytes over those rows and the clip columns cannot be written straight
// into memory (span_diretto: not RAM of one zone, the write watch on one
// of them, an observed byte; a plane pointer of $FFFFFFFF is not RAM):
// the per-pixel way writes those through the accessors and reports them.
bool righe_possibili(const Testo &t) {
    const ContestoDisegno &c = t.c;
    int32_t y0, y1;
    if (!righe_toccate(t, &y0, &y1)) return true; // nothing to draw
    for (int32_t i = 0; i < c.n_coperti; i++) {
        const Rettangolo &q = c.coperti[i];
        if (q.x0 <= c.cx1 && q.x1 >= c.cx0 && q.y0 <= y1 && q.y1 >= y0) return false;
    }
    for (int32_t i = 0; i < c.depth; i++) {
        if (!((c.maschera >> i) & 1) || c.piani[i] == 0) continue;
        const uint64_t bpr = uint32_t(c.bytes_per_row);
        const uint64_t inizio = c.piani[i] + uint64_t(y0) * bpr + uint32_t(c.cx0 >> 3);
        const uint64_t fine = c.piani[i] + uint64_t(y1) * bpr + uint32_t(c.cx1 >> 3) + 1;
        if (!amiga_memoria_dettaglio::span_diretto_largo(inizio, fine - inizio)) return false;
    }
    return true;
}

// The row way, when righe_possibili. Returns the pen position after the text.
int64_t testo_righe(const Testo &t, uint32_t stringa, int32_t n) {
    int32_t y0 = 0, y1 = -1;
    const bool disegna = righe_toccate(t, &y0, &y1);
    Blocco bl;
    bl.t = &t;
    bl.destra = t.grassetto ? 1 : 0;
    bl.obliquo_max = t.corsivo && t.f.ysize > 0 ? (t.f.ysize - 1) / 2 : 0;
    {
        // Every glyph byte a cell can load: its bit offset is a word.
        const uint64_t fine = uint64_t(t.f.chardata) +
                              uint64_t(t.f.ysize > 0 ? t.f.ysize - 1 : 0) * uint32_t(t.f.modulo) +
                              8192 + 8;
        bl.glifi_in_ram = amiga_memoria_dettaglio::span_in_ram_largo(t.f.chardata,
                                                                     fine - t.f.chardata);
    }
    Cella celle[CELLE_BLOCCO];
    Posa pose[CELLE_BLOCCO];
    int64_t x = t.x;
    for (int32_t q0 = 0; q0 < n; q0 += CELLE_BLOCCO) {
        const int32_t quante = std::min(CELLE_BLOCCO, n - q0);
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        for (int32_t q = 0; q < quante; q++) {
            celle[q] = cella(t, x, uint8_t(m68k_read8(stringa + uint32_t(q0 + q))));
            x += celle[q].passo;
            if (!disegna) continue;
            int64_t a, b;
            estensione(bl, celle[q], &a, &b);
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
        lo = std::max<int64_t>(lo, t.c.cx0);
        hi = std::min<int64_t>(hi, t.c.cx1);
        if (!disegna || lo > hi) continue;
        // The block's columns, inside the clip: mask byte 0 is the bitmap
        // byte of lo, and nothing is gathered outside lo..hi.
        Riga r{s_maschera_primo, s_maschera_sfondo, int32_t(lo), int32_t(hi), lo & ~int64_t(7)};
        const int32_t n_byte = int32_t((hi - r.base) >> 3) + 1;
        const int32_t passo_righe = (n_byte + 8 + 7) & ~7;
        const int32_t righe_gruppo = std::max<int32_t>(1, int32_t(DIM_MASCHERE / size_t(passo_righe)) - 1);
        for (int32_t q = 0; q < quante; q++)
            pose[q] = posa(bl, r, celle[q]);
        for (int32_t ya = y0; ya <= y1; ya += righe_gruppo) {
            const int32_t yb = int32_t(std::min<int64_t>(y1, int64_t(ya) + righe_gruppo - 1));
            for (int32_t q = 0; q < quante; q++)
                raccogli(bl, r, passo_righe, ya, yb, celle[q], pose[q]);
            for (int32_t y = ya; y <= yb; y++) {
                const size_t o = size_t(y - ya) * size_t(passo_righe);
                scrivi_riga(t, s_maschera_primo + o, s_maschera_sfondo + o, r.base, n_byte, y);
            }
            const size_t usati = size_t(yb - ya + 1) * size_t(passo_righe);
            memset(s_maschera_primo, 0, usati);
            memset(s_maschera_sfondo, 0, usati);
        }
    }
    return x;
}

} // namespace

void os_testo(uint32_t rp, uint32_t stringa, int32_t n) {
    Testo t;
    if (!prepara(rp, &t)) return;
    const int64_t x = righe_possibili(t) ? testo_righe(t, stringa, n) : testo_punti(t, stringa, n);
    m68k_write16(rp + rastport::cp_x, uint32_t(x) & 0xFFFF);
}

void os_testo_punti(uint32_t rp, uint32_t stringa, int32_t n) {
    Testo t;
    if (!prepara(rp, &t)) return;
    m68k_write16(rp + rastport::cp_x, uint32_t(testo_punti(t, stringa, n)) & 0xFFFF);
}

int os_testo_righe(uint32_t rp, uint32_t stringa, int32_t n) {
    Testo t;
    if (!prepara(rp, &t) || !righe_possibili(t)) return 0;
    m68k_write16(rp + rastport::cp_x, uint32_t(testo_righe(t, stringa, n)) & 0xFFFF);
    return 1;
}

uint32_t os_apri_font(uint32_t textattr) {
    if (!os_gfxbase || !textattr) return 0;
    char nome[64];
    const uint32_t nome_g = m68k_read32(textattr + textattr::ta_Name);
    size_t n = 0;
    if (nome_g)
        for (; n < sizeof nome - 1; n++) {
            const char ch = char(m68k_read8(nome_g + uint32_t(n)));
            if (!ch) break;
            nome[n] = ch;
        }
    nome[n] = 0;
    const uint32_t altezza = m68k_read16(textattr + textattr::ta_YSize);
    for (uint32_t f = m68k_read32(os_gfxbase + gfxbase::TextFonts + lista::lh_Head);
         f && m68k_read32(f + nodo::ln_Succ); f = m68k_read32(f + nodo::ln_Succ)) {
        if (m68k_read16(f + textfont::tf_YSize) != altezza) continue;
        const uint32_t fn = m68k_read32(f + nodo::ln_Name);
        if (!fn) continue;
        size_t k = 0;
        bool uguale = true;
        for (;; k++) {
            const int a = std::tolower(uint8_t(m68k_read8(fn + uint32_t(k))));
            const int b = std::tolower(uint8_t(k < n ? nome[k] : 0));
            if (a != b) {
                uguale = false;
                break;
            }
            if (a == 0) break;
        }
        if (!uguale) continue;
        m68k_write16(f + textfont::tf_Accessors,
                     (m68k_read16(f + textfont::tf_Accessors) + 1) & 0xFFFF);
        return f;
    }
    return 0;
}
