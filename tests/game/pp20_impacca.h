// A small PowerPacker "PP20" packer for tests: greedy LZ77 over the data
// read from the end, emitting the bit stream that the unpacker reads
// backwards (last byte first, bits from the least significant end, each
// multi-bit value most significant bit first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pp20 {

// The offset widths of PowerPacker's five efficiency settings.
struct Efficienza {
    const char *nome;
    uint8_t larghezza[4];
};
inline const Efficienza kEfficienze[] = {
    {"fast", {9, 10, 10, 10}},   {"mediocre", {9, 10, 11, 11}},  {"good", {9, 10, 12, 12}},
    {"very good", {9, 10, 12, 13}}, {"best", {9, 10, 13, 13}},
};

// Bits in the order the unpacker takes them.
class Bit {
  public:
    void valore(uint32_t v, int k) {
        for (int i = k - 1; i >= 0; --i) bit_.push_back(uint8_t((v >> i) & 1));
    }
    size_t quanti() const { return bit_.size(); }
    const std::vector<uint8_t> &bit() const { return bit_; }

  private:
    std::vector<uint8_t> bit_;
};

// A complete file around a bit stream: magic, efficiency, the stream
// (its start padded to whole longwords with skip bits), length and skip.
inline std::vector<uint8_t> confeziona(const Bit &b, const uint8_t w[4], size_t n) {
    // Pad the start of the stream to whole longwords with skip bits.
    const size_t salta = (32 - b.quanti() % 32) % 32;
    const size_t totale = salta + b.quanti();
    std::vector<uint8_t> flusso(totale / 8, 0);
    // Consumed bit j sits in byte L-1-j/8 at bit j%8.
    for (size_t j = 0; j < totale; ++j) {
        uint8_t v = j < salta ? uint8_t(j & 1) : b.bit()[j - salta];
        flusso[flusso.size() - 1 - j / 8] |= uint8_t(v << (j % 8));
    }
    std::vector<uint8_t> file = {'P', 'P', '2', '0', w[0], w[1], w[2], w[3]};
    // Room made first: GCC 12 otherwise sees a bound that is not there in
    // the insert that grows the 8-byte vector.
    file.reserve(file.size() + flusso.size() + 4);
    file.insert(file.end(), flusso.begin(), flusso.end());
    file.push_back(uint8_t(n >> 16));
    file.push_back(uint8_t(n >> 8));
    file.push_back(uint8_t(n));
    file.push_back(uint8_t(salta));
    return file;
}


struct Opzioni {
    Efficienza efficienza = kEfficienze[4];
    bool senza_corrispondenze = false; // literals only
};

// Packs `dati` into a complete PP20 file.
inline std::vector<uint8_t> impacca(const std::vector<uint8_t> &dati, const Opzioni &o = {}) {
    const size_t n = dati.size();
    const uint8_t *w = o.efficienza.larghezza;
    // The unpacker produces the data from the last byte backwards: work on
    // them reversed, where a match at distance d copies from d bytes back
    // and is written as offset d - 1.
    std::vector<uint8_t> r(dati.rbegin(), dati.rend());
    Bit b;
    std::vector<uint8_t> letterali;
    auto scrivi_letterali = [&] {
        b.valore(0, 1);
        size_t resto = letterali.size() - 1;
        while (resto >= 3) {
            b.valore(3, 2);
            resto -= 3;
        }
        b.valore(uint32_t(resto), 2);
        for (uint8_t v : letterali) b.valore(v, 8);
        letterali.clear();
    };
    // The longest length (and its code) a match at offset `off` can be
    // written with, given `lunga` bytes match.
    auto codificabile = [&](size_t off, size_t lunga, int *codice) -> size_t {
        if (lunga >= 5 && (off < 128 || off < (size_t(1) << w[3]))) {
            *codice = 3;
            return lunga;
        }
        for (int x = int(lunga > 4 ? 4 : lunga) - 2; x >= 0; --x) {
            if (off < (size_t(1) << w[x])) {
                *codice = x;
                return size_t(x) + 2;
            }
        }
        return 0;
    };
    const size_t finestra = size_t(1) << 13;
    std::vector<std::vector<uint32_t>> posizioni(65536);
    size_t i = 0;
    while (i < n) {
        size_t meglio = 0, meglio_off = 0;
        int meglio_codice = 0;
        if (!o.senza_corrispondenze && i + 2 <= n) {
            const std::vector<uint32_t> &p = posizioni[size_t(r[i]) << 8 | r[i + 1]];
            int provati = 0;
            for (auto it = p.rbegin(); it != p.rend() && provati < 256; ++it, ++provati) {
                size_t da = *it;
                size_t off = i - da - 1;
                if (off >= finestra) break;
                size_t lunga = 0;
                while (i + lunga < n && r[da + lunga] == r[i + lunga] && lunga < 4000) ++lunga;
                int codice;
                size_t l = codificabile(off, lunga, &codice);
                if (l > meglio) {
                    meglio = l;
                    meglio_off = off;
                    meglio_codice = codice;
                }
            }
        }
        size_t avanza = meglio >= 2 ? meglio : 1;
        if (meglio >= 2) {
            if (letterali.empty()) b.valore(1, 1);
            else scrivi_letterali();
            b.valore(uint32_t(meglio_codice), 2);
            if (meglio_codice == 3) {
                bool corto = meglio_off < 128;
                b.valore(corto ? 0 : 1, 1);
                b.valore(uint32_t(meglio_off), corto ? 7 : w[3]);
                size_t resto = meglio - 5;
                while (resto >= 7) {
                    b.valore(7, 3);
                    resto -= 7;
                }
                b.valore(uint32_t(resto), 3);
            } else {
                b.valore(uint32_t(meglio_off), w[meglio_codice]);
            }
        } else {
            letterali.push_back(r[i]);
        }
        for (size_t k = i; k < i + avanza; ++k)
            if (k + 2 <= n) posizioni[size_t(r[k]) << 8 | r[k + 1]].push_back(uint32_t(k));
        i += avanza;
    }
    if (!letterali.empty()) scrivi_letterali();

    return confeziona(b, w, n);
}

} // namespace pp20
