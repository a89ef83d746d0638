// The disk-font loader over hostile font files: OpenDiskFont through a
// fixed contents file on a font file made from the input, on a fresh exec,
// dos and graphics each time. An input whose first byte is 0 is the font
// file as it stands; any other wraps the rest in one code hunk with the
// TextFont's four table pointers relocated, so that its offsets, not the
// hunk format, are what varies. A font that is accepted must have every
// table inside its hunk; one that is refused must leave no block behind
// (unless it is a file of another kind, which stays loaded).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os/diskfont.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/graphics.h"
#include "os/librerie.h"
#include "os/strutture/textfont.h"
#include "os_fuzz.h"
#include "runtime/amiga_memoria.h"

namespace {

std::string s_fonts;

void lungo(std::vector<uint8_t> &v, uint32_t x) {
    for (int i = 3; i >= 0; i--)
        v.push_back(uint8_t(x >> (8 * i)));
}

bool scrivi(const std::string &percorso, const std::vector<uint8_t> &byte) {
    FILE *f = fopen(percorso.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(byte.data(), 1, byte.size(), f) == byte.size();
    return fclose(f) == 0 && ok;
}

bool prepara() {
    if (!amiga_memoria_alloca()) return false;
    static char cartella[] = "/tmp/fuzz_diskfont_XXXXXX";
    if (!mkdtemp(cartella)) return false;
    s_fonts = std::string(cartella) + "/Fonts";
    mkdir(s_fonts.c_str(), 0755);
    mkdir((s_fonts + "/f").c_str(), 0755);
    std::vector<uint8_t> contenuti = {0x0F, 0x00, 0x00, 0x01};
    std::vector<uint8_t> voce(260);
    memcpy(voce.data(), "f/8", 3);
    voce[257] = 8;
    contenuti.insert(contenuti.end(), voce.begin(), voce.end());
    return scrivi(s_fonts + "/f.font", contenuti);
}

void avvia() {
    fuzz::avvia_os(s_fonts.c_str());
    os_dos_assegna("FONTS", s_fonts.c_str());
    os_grafica_init();
    os_diskfont_init();
}

bool dentro(uint32_t inizio, uint32_t fine, uint32_t a, uint64_t n) {
    return a >= inizio && uint64_t(a) + n <= fine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static const bool pronto = prepara();
    if (!pronto) abort();
    if (n == 0) return 0;
    std::vector<uint8_t> font;
    if (dati[0] == 0) {
        font.assign(dati + 1, dati + n);
    } else {
        using namespace textfont;
        constexpr uint32_t TF = diskfontheader::INIZIO + diskfontheader::dfh_TF;
        std::vector<uint8_t> corpo(dati + 1, dati + n);
        while (corpo.size() % 4)
            corpo.push_back(0);
        const uint32_t longs = uint32_t(corpo.size() / 4);
        for (uint32_t x : {0x3F3u, 0u, 1u, 0u, 0u, longs, 0x3E9u, longs})
            lungo(font, x);
        font.insert(font.end(), corpo.begin(), corpo.end());
        std::vector<uint32_t> rilocati;
        for (uint32_t campo : {tf_CharData, tf_CharLoc, tf_CharSpace, tf_CharKern})
            if (TF + campo + 4 <= corpo.size()) rilocati.push_back(TF + campo);
        if (!rilocati.empty()) {
            lungo(font, 0x3EC);
            lungo(font, uint32_t(rilocati.size()));
            lungo(font, 0);
            for (uint32_t o : rilocati)
                lungo(font, o);
            lungo(font, 0);
        }
        lungo(font, 0x3F2);
    }
    if (!scrivi(s_fonts + "/f/8", font)) abort();
    avvia();
    const uint32_t libere = os_disponibile(0);
    const uint32_t tf = os_diskfont_apri("f.font", 8);
    if (tf == 0) {
        // Only a loaded file of another kind may keep its blocks.
        if (os_disponibile(0) != libere) {
            const uint32_t seglist = os_dos_carica_segmenti("FONTS:f/8");
            if (seglist == 0) abort();
            const uint32_t dfh = seglist * 4 + 4 + diskfontheader::INIZIO;
            if (m68k_read16(dfh + diskfontheader::dfh_FileID) == diskfontheader::DFH_ID) abort();
        }
        return 0;
    }
    // Accepted: the header and the tables lie inside the one hunk.
    using namespace textfont;
    const uint32_t dfh = tf - diskfontheader::dfh_TF;
    const uint32_t seglist = m68k_read32(dfh + diskfontheader::dfh_Segment);
    const uint32_t blocco = seglist * 4 - 4;
    const uint32_t inizio = blocco + 8, fine = blocco + m68k_read32(blocco);
    if (m68k_read32(seglist * 4) == 0) {
        if (!dentro(inizio, fine, dfh, diskfontheader::dfh_TF + DIM)) abort();
        const uint32_t caratteri = m68k_read8(tf + tf_HiChar) - m68k_read8(tf + tf_LoChar) + 2u;
        if (!dentro(inizio, fine, m68k_read32(tf + tf_CharLoc), caratteri * 4ull)) abort();
        if (!dentro(inizio, fine, m68k_read32(tf + tf_CharData),
                    uint64_t(m68k_read16(tf + tf_Modulo)) * m68k_read16(tf + tf_YSize)))
            abort();
    }
    return 0;
}
