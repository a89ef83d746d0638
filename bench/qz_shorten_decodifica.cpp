// Shorten decoding driver for the speed script.
//   qz_shorten_decodifica FILE.shn [OUT]     decodes FILE (to OUT when given)
//   qz_shorten_decodifica --crea FILE.shn S  writes S seconds of stereo
//                                            44.1 kHz 16-bit audio as a
//                                            version-2 stream, WAVE header first
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "game/qz_shorten.h"
#include "runtime/amiga_crash.h"
#include "tests/game/shorten_codifica.h"

namespace {

bool scrivi(const char *percorso, const uint8_t *dati, size_t n) {
    FILE *f = lp_fopen(percorso, "wb");
    if (!f) return false;
    bool ok = fwrite(dati, 1, n, f) == n;
    // The file is closed even after a short write, and a failed close counts as failure too, since
    // buffered bytes may only reach the disk there.
    return (fclose(f) == 0) && ok;
}

int crea(const char *percorso, double secondi) {
    const uint32_t frequenza = 44100;
    const size_t blocco = 256;
    // Rounds down to whole blocks, as the loop below encodes nothing shorter: 1 second is 44100 /
    // 256 = 172 blocks, so 44032 samples per channel. Under one block, n is 0 and only the header
    // is encoded.
    size_t n = size_t(secondi * frequenza) / blocco * blocco;
    shn::Formato f;
    f.versione = 2;
    f.tipo = 5;
    f.canali = 2;
    f.blocco = uint32_t(blocco);
    f.max_lpc = 3;
    f.medie = 4;
    shn::Codificatore e(f);
    // Four bytes per stereo sample, two channels of 16 bits: 44032 samples declare 176128 bytes of
    // audio.
    e.verbatim(shn::intestazione_wave(2, 16, uint32_t(n * 4), frequenza));
    // A fixed seed, so repeated runs of one build encode the same noise and their timings compare.
    std::mt19937 r(1);
    std::normal_distribution<double> rumore(0, 40);
    std::vector<int32_t> canali[2] = {std::vector<int32_t>(n), std::vector<int32_t>(n)};
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / frequenza;
        // The two tones peak at 9000 together, which leaves the noise ample room within 16 bits.
        double nota = 6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 331 * t) * std::sin(t);
        canali[0][i] = int32_t(std::lround(nota + rumore(r)));
        canali[1][i] = int32_t(std::lround(0.7 * nota + rumore(r)));
    }
    const uint32_t comandi[] = {shn::DIFF2, shn::DIFF3, shn::DIFF1, shn::DIFF2, shn::QLPC};
    // Three coefficients, as many as max_lpc declares above.
    const std::vector<int32_t> lpc = {88, -62, 6};
    // Channels alternate block by block, and both use the same command for a given b; every fifth
    // block, from b = 4, is QLPC, the only one passed coefficients.
    for (size_t b = 0; b * blocco < n; ++b)
        for (auto &c : canali) {
            uint32_t cmd = comandi[b % 5];
            e.blocco(cmd, c.data() + b * blocco, cmd == shn::QLPC ? lpc : std::vector<int32_t>{});
        }
    e.quit();
    std::vector<uint8_t> s = e.byte();
    if (!scrivi(percorso, s.data(), s.size())) return 1;
    fprintf(stderr, "%s: %zu byte per %zu campioni stereo\n", percorso, s.size(), n);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && strcmp(argv[1], "--crea") == 0) return crea(argv[2], atof(argv[3]));
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "uso: %s FILE.shn [USCITA] | --crea FILE.shn SECONDI\n", argv[0]);
        return 2;
    }
    FILE *f = lp_fopen(argv[1], "rb");
    if (!f) return 1;
    // Read whole in one block, as the installer reads its members.
    std::vector<uint8_t> dati;
    if (fseek(f, 0, SEEK_END) == 0) {
        long dimensione = ftell(f);
        if (dimensione > 0 && fseek(f, 0, SEEK_SET) == 0) {
            dati.resize(size_t(dimensione));
            // Trims the buffer to the bytes really read, so a short read does not hand the decoder
            // trailing zeros.
            dati.resize(fread(dati.data(), 1, dati.size(), f));
        }
    }
    fclose(f);
    uint8_t *o = nullptr;
    size_t n = 0;
    if (!shorten_decomprimi(dati.data(), dati.size(), &o, &n)) {
        fprintf(stderr, "%s: non riesco a decomprimerlo\n", argv[1]);
        return 1;
    }
    // Without an output path the decoded bytes are just dropped and the exit code is 0, which
    // leaves disk writing out of the timing.
    int esito = argc == 3 && !scrivi(argv[2], o, n) ? 1 : 0;
    free(o);
    return esito;
}
