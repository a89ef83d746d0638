// graphics.library: the planar drawing engine under graphics and intuition
// (graphics_disegno.cpp, graphics_blit.cpp, graphics_testo.cpp), colour
// maps, copper lists and sprites (graphics_colori.cpp), the library, its
// bitmaps and drawing vectors (graphics.cpp) and the vector table
// (graphics_vettori.cpp). Everything draws straight into the guest's
// planar bitmaps through the m68k_ accessors.
#pragma once

#include <array>
#include <cstdint>

// An inclusive rectangle in bitmap coordinates.
struct Rettangolo {
    int32_t x0, y0, x1, y1;
};

// Most windows in front of a layer's window that the engine keeps.
constexpr int32_t MAX_COPERTI = 8;

// The drawing context of one call, built from a guest RastPort and dropped
// after the call.
struct ContestoDisegno {
    uint32_t bitmap;            // guest BitMap; 0: nothing can be drawn
    int32_t ox, oy;             // layer origin, added to RastPort coordinates
    int32_t cx0, cy0, cx1, cy1; // inclusive clip in bitmap coordinates
    int32_t bytes_per_row, rows;
    int32_t depth; // at most 8
    uint32_t piani[8];
    uint8_t maschera;  // planes that may be written
    uint32_t strato;   // guest Layer or 0
    int32_t n_coperti; // windows in front of the layer's window
    Rettangolo coperti[MAX_COPERTI];
};

// The layer model the engine asks: the windows in front of a layer's
// window (at most max rectangles, bitmap coordinates) and the host address
// of that window's shadow byte for a bitmap pixel (null: none). Intuition's
// os_strato_coperture and os_strato_ombra by default; tests give their own.
struct StratiGrafica {
    int32_t (*coperture)(uint32_t strato, Rettangolo *rettangoli, int32_t max);
    uint8_t *(*ombra)(uint32_t strato, int32_t x, int32_t y);
};
// Installs a layer model; null puts intuition's back.
void os_grafica_strati(const StratiGrafica *strati);

// ---- The engine (graphics_disegno.cpp) ----

// Builds the context of a RastPort; 0 when it has no bitmap.
int ctx(uint32_t rp, ContestoDisegno *c);
// The same over a bare BitMap: no layer, every plane writable.
int ctx_bitmap(uint32_t bm, ContestoDisegno *c);
// 1 when (x, y) lies in one of the rectangles.
int os_coperto(const Rettangolo *rettangoli, int32_t n, int32_t x, int32_t y);
// The shadow's planes: mask AND ((1 << depth) - 1).
uint8_t maschera_ombra(const ContestoDisegno *c);
// The shadow byte of a covered bitmap pixel, or null when the pixel is not
// covered or its window has no shadow there. *coperto tells which.
uint8_t *px_ombra(const ContestoDisegno *c, int32_t x, int32_t y, int *coperto);
// Bit i of a covered pixel's shadow byte into *bit: 1 when the pixel is
// covered and has a shadow byte.
int bit_ombra(const ContestoDisegno *c, int32_t x, int32_t y, int32_t i, int *bit);
// One pixel in bitmap coordinates, clipped: set to pen / complemented.
void px(const ContestoDisegno *c, int32_t x, int32_t y, uint8_t pen);
void px_xor(const ContestoDisegno *c, int32_t x, int32_t y);
// One pixel in RastPort coordinates: complement with COMPLEMENT, else FgPen.
void punto_rp(uint32_t rp, const ContestoDisegno *c, int32_t x, int32_t y);
// Pen of a bitmap pixel (the shadow's for a covered one); 0 outside.
uint8_t leggi_px(const ContestoDisegno *c, int32_t x, int32_t y);
// Bresenham line with the line pattern, RastPort coordinates.
void os_linea(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Inclusive rectangle in FgPen (complemented with COMPLEMENT).
void os_rettangolo(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Inclusive rectangle in bitmap coordinates, clipped.
void riempi(const ContestoDisegno *c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t pen,
            int complemento);
// Fills the whole clip rectangle with pen.
void os_setrast(uint32_t rp, uint8_t pen);
// One pen byte per pixel over an inclusive RastPort rectangle, the array
// advancing by modulo after each row. leggi_chunky returns the pixel count.
int32_t leggi_chunky(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t array,
                     int32_t modulo);
void scrivi_chunky(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t array,
                   int32_t modulo);

// ---- The blitter (graphics_blit.cpp) ----

// The one-shot blit contexts: a caller that blits from or into a RastPort
// points them at its contexts just before os_blit, which empties both.
extern const ContestoDisegno *s_blit_s;
extern const ContestoDisegno *s_blit_d;
// Result bit of the blitter function for a source and a destination bit.
int minterm(uint8_t funzione, int sorgente, int destinazione);
// Planar blit between two guest BitMaps; a clip x1 below 0: no clip.
void os_blit(uint32_t sorgente, int32_t sx, int32_t sy, uint32_t destinazione, int32_t dx,
             int32_t dy, int32_t larghezza, int32_t altezza, uint8_t funzione, uint8_t maschera,
             int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1);

// ---- Text and fonts (graphics_testo.cpp) ----

// The built-in glyphs: 8 row bytes per character from c * 8, the most
// significant bit leftmost; 0-32 and 160 blank, 127 a hatch, 128-159 the
// box glyph, which also stands for every code outside 32..255.
extern const std::array<uint8_t, 256 * 8> amiga_topaz_dati;
extern const std::array<uint8_t, 8> amiga_topaz_altro;
// Row 0..7 of a character (the box glyph outside
// 32..255).
uint8_t amiga_topaz_glifo(int32_t carattere, int32_t riga);
// Builds the Topaz 8 TextFont in guest memory once; its address (0 until
// built, or when memory ran out).
uint32_t crea_topaz();
uint32_t os_topaz8();
// Zeroes a RastPort and gives it the AmigaOS defaults and the Topaz font.
void os_init_rastport(uint32_t rp);
void init_rastport(uint32_t rp);
// Font := font, and its sizes when the font is not 0.
void imposta_font(uint32_t rp, uint32_t font);
// Advance width of one character.
int32_t larghezza_car(uint32_t font, uint8_t carattere);
// Pixel width of count characters of a guest string.
int32_t os_lunghezza_testo(uint32_t rp, uint32_t stringa, int32_t n);
// Renders the text at the pen position and advances cp_x: a row at a time
// straight into the planes where os_testo_righe can, else pixel by pixel.
void os_testo(uint32_t rp, uint32_t stringa, int32_t n);
// The two ways on their own, for tests and benchmarks. os_testo_punti
// draws every pixel through px, px_xor and riempi; os_testo_righe draws
// the same picture a row at a time and answers 1, or answers 0 having
// done nothing when a window in front meets the text's rows or a written
// plane byte there cannot be written straight into memory.
void os_testo_punti(uint32_t rp, uint32_t stringa, int32_t n);
int os_testo_righe(uint32_t rp, uint32_t stringa, int32_t n);
// The listed font of the TextAttr's name (any case) and height, its
// Accessors raised by one; 0 when none.
uint32_t os_apri_font(uint32_t textattr);
// Forgets the built font, for tests that zero guest memory.
void os_topaz_azzera();

// ---- Colour maps, copper lists, sprites (graphics_colori.cpp) ----

// Hardware sprites: the SimpleSprite that claims each, 0 when free.
constexpr int32_t MAX_SPRITE = 8;
extern uint32_t os_sprite[MAX_SPRITE];

uint32_t os_colormap(int32_t n);
void os_cm_colore24(uint32_t cm, int32_t indice, uint32_t rgb);
uint32_t os_cm_rgb24(uint32_t cm, int32_t indice);
void colore12(uint32_t cm, int32_t indice, uint32_t rgb12);
void os_loadrgb4(uint32_t vp, uint32_t tabella, int32_t n);
void os_loadrgb32_cm(uint32_t cm, uint32_t tabella);
int32_t colore_vicino(uint32_t cm, uint32_t r, uint32_t g, uint32_t b, int32_t ultima);
void copper_ins(uint32_t ucoplist, uint16_t codice, uint16_t primo, uint16_t secondo);
// Frees every sprite, for the library's start and for tests.
void os_sprite_azzera();

// ---- The library (graphics.cpp) ----

// Guest address of GfxBase; 0 until os_grafica_init.
extern uint32_t os_gfxbase;
// Brings graphics.library up: base, display fields, the Topaz font.
void os_grafica_init();

struct DefLibreria;
extern const DefLibreria os_def_grafica;

// The native vectors, in LVO order (graphics_vettori.cpp lists them).
void gfx_bltbitmap();
void gfx_blttemplate();
void gfx_textlength();
void gfx_text();
void gfx_setfont();
void gfx_openfont();
void gfx_closefont();
void gfx_asksoftstyle();
void gfx_setsoftstyle();
void gfx_drawellipse();
void gfx_loadrgb4();
void gfx_initrastport();
void gfx_initvport();
void gfx_niente();
void gfx_waittof();
void gfx_waitblit();
void gfx_setrast();
void gfx_move();
void gfx_draw();
void gfx_areamove();
void gfx_areadraw();
void gfx_areaend();
void gfx_initarea();
void gfx_setrgb4();
void gfx_bltclear();
void gfx_rectfill();
void gfx_readpixel();
void gfx_writepixel();
void gfx_polydraw();
void gfx_setapen();
void gfx_setbpen();
void gfx_setdrmd();
void gfx_initview();
void gfx_cbump();
void gfx_cmove();
void gfx_cwait();
void gfx_vbeampos();
void gfx_initbitmap();
void gfx_scrollraster();
void gfx_waitbovp();
void gfx_getsprite();
void gfx_freesprite();
void gfx_changesprite();
void gfx_movesprite();
void gfx_inittmpras();
void gfx_askfont();
void gfx_addfont();
void gfx_remfont();
void gfx_allocraster();
void gfx_freeraster();
void gfx_clipblit();
void gfx_getcolormap();
void gfx_getrgb4();
void gfx_ucopperlistinit();
void gfx_bltbitmaprastport();
void gfx_setrgb4cm();
void gfx_bltmaskbitmaprastport();
void gfx_readpixelline8();
void gfx_writepixelline8();
void gfx_readpixelarray8();
void gfx_writepixelarray8();
void gfx_getvpmodeid();
void gfx_modenotavailable();
void gfx_weightamatch();
void gfx_eraserect();
void gfx_extendfont();
void gfx_stripfont();
void gfx_obtainbestpena();
void gfx_setrgb32();
void gfx_getapen();
void gfx_getbpen();
void gfx_getdrmd();
void gfx_getoutlinepen();
void gfx_loadrgb32();
void gfx_setchiprev();
void gfx_setabpendrmd();
void gfx_getrgb32();
void gfx_allocbitmap();
void gfx_freebitmap();
void gfx_obtainpen();
void gfx_getbitmapattr();
void gfx_setoutlinepen();
void gfx_setwritemask();
void gfx_setrgb32cm();
void gfx_findcolor();
void gfx_bestmodeida();
void gfx_writechunkypixels();
