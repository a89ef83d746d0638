// Small hunk programs made byte by byte, one for each kind of block that
// real executables carry, for the loaders' tests and the runner's.
//
// Each is a code hunk and a data hunk. The code loads a pointer to the
// data hunk (relocated), follows the pointer stored there (relocated in the
// data hunk) and returns the long it finds, 42, plus 1 when the data hunk
// lies in chip memory (below $200000). Without either relocation it reads
// low memory instead and returns something else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prova {

enum class FormaHunk {
    reloc32,          // HUNK_RELOC32 ($3EC)
    reloc32short,     // HUNK_RELOC32SHORT ($3FC), 16-bit fields
    reloc32short_3f7, // the older number of the short form ($3F7)
    nome,             // HUNK_NAME before the first hunk and between hunks
    attributo_chip,   // data hunk size with both flag bits, attribute MEMF_CHIP
    attributo_fast,   // the same with MEMF_FAST: any memory
    overlay,          // HUNK_OVERLAY and its table after the last HUNK_END
    break_finale,     // HUNK_BREAK after the last HUNK_END
    ignoto,           // HUNK_EXT in the code hunk: not loadable
    overlay_presto,   // HUNK_OVERLAY before the last hunk: broken
};

struct CasoHunk {
    const char *nome;
    FormaHunk forma;
    int risultato; // the program's D0; -1 when every loader refuses it
};

inline const std::vector<CasoHunk> &casi_hunk() {
    static const std::vector<CasoHunk> casi = {
        {"reloc32", FormaHunk::reloc32, 42},
        {"reloc32short", FormaHunk::reloc32short, 42},
        {"reloc32short_3f7", FormaHunk::reloc32short_3f7, 42},
        {"nome", FormaHunk::nome, 42},
        {"attributo_chip", FormaHunk::attributo_chip, 43},
        {"attributo_fast", FormaHunk::attributo_fast, 42},
        {"overlay", FormaHunk::overlay, 42},
        {"break_finale", FormaHunk::break_finale, 42},
        {"ignoto", FormaHunk::ignoto, -1},
        {"overlay_presto", FormaHunk::overlay_presto, -1},
    };
    return casi;
}

// Where the relocations land, for tests that read the loaded hunks.
constexpr uint32_t HUNK_PROVA_CODICE_LONGS = 6;
constexpr uint32_t HUNK_PROVA_DATI_LONGS = 3;
constexpr uint32_t HUNK_PROVA_SCARTO_CODICE = 2; // the code's pointer to the data hunk
// The data hunk's two pointers into itself: +0 holds 8 and +4 holds 0,
// before relocation; +8 holds 42.

inline std::vector<uint8_t> file_hunk(FormaHunk forma) {
    std::vector<uint8_t> f;
    auto l = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            f.push_back(uint8_t(v >> s));
    };
    auto w = [&](uint16_t v) {
        f.push_back(uint8_t(v >> 8));
        f.push_back(uint8_t(v));
    };
    auto nome = [&](const char *testo) {
        l(0x3E8);
        l(1);
        uint32_t v = 0;
        for (int i = 0; i < 4 && testo[i]; i++)
            v |= uint32_t(uint8_t(testo[i])) << (24 - 8 * i);
        l(v);
    };
    // One relocation block for hunk-relative offsets against hunk 1.
    auto rilocazioni = [&](const std::vector<uint16_t> &scarti) {
        const bool corte = forma == FormaHunk::reloc32short || forma == FormaHunk::reloc32short_3f7;
        if (!corte) {
            l(0x3EC);
            l(uint32_t(scarti.size()));
            l(1);
            for (uint16_t s : scarti)
                l(s);
            l(0);
            return;
        }
        l(forma == FormaHunk::reloc32short ? 0x3FC : 0x3F7);
        w(uint16_t(scarti.size()));
        w(1);
        for (uint16_t s : scarti)
            w(s);
        w(0);
        if (f.size() % 4) w(0);
    };

    l(0x3F3);
    l(0);
    l(2);
    l(0);
    l(1);
    l(HUNK_PROVA_CODICE_LONGS);
    if (forma == FormaHunk::attributo_chip || forma == FormaHunk::attributo_fast) {
        l(0xC0000000u | HUNK_PROVA_DATI_LONGS);
        l(forma == FormaHunk::attributo_chip ? 0x3 : 0x5); // PUBLIC|CHIP, PUBLIC|FAST
    } else {
        l(HUNK_PROVA_DATI_LONGS);
    }

    if (forma == FormaHunk::nome) nome("prog");
    l(0x3E9);
    l(HUNK_PROVA_CODICE_LONGS);
    l(0x207C0000); // movea.l #dati,a0
    l(0x00002250); //           movea.l (a0),a1
    l(0x2011B1FC); // move.l (a1),d0 ; cmpa.l #$200000,a0
    l(0x00200000);
    l(0x64025280); // bcc.s +2 ; addq.l #1,d0
    l(0x4E754E71); // rts ; nop
    rilocazioni({HUNK_PROVA_SCARTO_CODICE});
    if (forma == FormaHunk::ignoto) {
        l(0x3EF); // an exported symbol "main" at 0, then the end
        l(0x01000001);
        l(0x6D61696E);
        l(0);
        l(0);
    }
    l(0x3F2);

    if (forma == FormaHunk::overlay_presto) {
        l(0x3F5);
        l(0);
    }
    if (forma == FormaHunk::nome) nome("dati");
    l(0x3EA);
    l(HUNK_PROVA_DATI_LONGS);
    l(8);
    l(0);
    l(42);
    // Two offsets: an odd count of words in the short forms, so the block
    // ends on its padding word.
    rilocazioni({0, 4});
    l(0x3F2);

    if (forma == FormaHunk::overlay) {
        // The overlay table and a hunk of the overlay that nobody loads.
        l(0x3F5);
        l(2);
        l(0x12345678);
        l(0x9ABCDEF0);
        l(0x3E9);
        l(1);
        l(0x4E754E75);
        l(0x3F2);
    }
    if (forma == FormaHunk::break_finale) l(0x3F6);
    return f;
}

inline std::string testo_hunk(FormaHunk forma) {
    const std::vector<uint8_t> f = file_hunk(forma);
    return std::string(f.begin(), f.end());
}

} // namespace prova
