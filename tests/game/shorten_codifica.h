// A small Shorten encoder for tests and the speed script: writes "ajkg"
// streams of versions 0 to 3 with every function code, so that the decoder
// can be checked against the samples that went in (and against ffmpeg).
//
// It predicts as the format defines (the decoder's history and means are
// mirrored so that the residuals it writes reproduce its input exactly);
// it does not choose predictors: the caller says which command codes each
// block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shn {

enum Comando : uint32_t {
    DIFF0 = 0,
    DIFF1 = 1,
    DIFF2 = 2,
    DIFF3 = 3,
    QUIT = 4,
    BLOCKSIZE = 5,
    BITSHIFT = 6,
    QLPC = 7,
    ZERO = 8,
    VERBATIM = 9,
};

// Most significant bit first.
class Bit {
  public:
    void scrivi(uint64_t v, int k) {
        for (int i = k - 1; i >= 0; --i) bit((v >> i) & 1);
    }
    void bit(unsigned b) {
        acc_ = uint8_t((acc_ << 1) | b);
        if (++n_ == 8) {
            byte_.push_back(acc_);
            acc_ = 0;
            n_ = 0;
        }
    }
    // Unsigned Rice value with k low bits.
    void rice(uint32_t v, int k) {
        uint64_t alto = k >= 32 ? 0 : v >> k;
        for (uint64_t i = 0; i < alto; ++i) bit(0);
        bit(1);
        scrivi(k >= 32 ? v : v & ((1u << k) - 1), k);
    }
    // Signed value: Rice with k1 low bits, the lowest bit the sign.
    void rice_segno(int32_t v, int k1) {
        uint32_t u = v < 0 ? (uint32_t(~v) << 1) | 1 : uint32_t(v) << 1;
        rice(u, k1);
    }
    // Long form: the bit count (Rice, 2 bits), then the value.
    void lungo(uint32_t v) {
        int k = 0;
        while (k < 32 && (v >> k) != 0) ++k;
        rice(uint32_t(k), 2);
        rice(v, k);
    }
    // The bytes, the last one padded with zero bits.
    std::vector<uint8_t> byte() const {
        std::vector<uint8_t> b = byte_;
        if (n_) b.push_back(uint8_t(acc_ << (8 - n_)));
        return b;
    }

  private:
    std::vector<uint8_t> byte_;
    uint8_t acc_ = 0;
    int n_ = 0;
};

struct Formato {
    int versione = 2;
    uint32_t tipo = 5; // 1..6 as the stream's file types
    int canali = 1;
    uint32_t blocco = 256;
    uint32_t max_lpc = 0;
    uint32_t medie = 4;
    std::vector<uint8_t> salta; // skip bytes in the header (versions 1-3)
};

class Codificatore {
  public:
    explicit Codificatore(const Formato &f) : f_(f) {
        for (char c : std::string("ajkg")) b_.scrivi(uint8_t(c), 8);
        b_.scrivi(uint32_t(f.versione), 8);
        campo(f.tipo, 4);
        campo(uint32_t(f.canali), 0);
        if (f.versione == 0) {
            // Version 0 has nothing more: blocks of 256, no LPC, no means.
            f_.blocco = 256;
            f_.max_lpc = 0;
            f_.medie = 0;
        } else {
            b_.lungo(f.blocco);
            b_.lungo(f.max_lpc);
            b_.lungo(f.medie);
            b_.lungo(uint32_t(f.salta.size()));
            for (uint8_t s : f.salta) b_.scrivi(s, 8);
        }
        nwrap_ = f_.max_lpc > 3 ? f_.max_lpc : 3;
        int32_t scarto = f.tipo == 2 ? 128 : (f.tipo == 4 || f.tipo == 6) ? 32768 : 0;
        storia_.assign(size_t(f.canali), std::vector<int32_t>(nwrap_, 0));
        medie_.assign(size_t(f.canali), std::vector<int32_t>(f_.medie ? f_.medie : 1, scarto));
    }

    void verbatim(const std::vector<uint8_t> &byte) {
        b_.rice(VERBATIM, 2);
        b_.rice(uint32_t(byte.size()), 5);
        for (uint8_t v : byte) b_.rice(v, 8);
    }
    void bitshift(uint32_t s) {
        b_.rice(BITSHIFT, 2);
        b_.rice(s, 2);
        spostamento_ = s;
    }
    void blocksize(uint32_t n) {
        b_.rice(BLOCKSIZE, 2);
        int k = 0;
        while ((f_.blocco >> (k + 1)) != 0) ++k;
        campo(n, k);
        f_.blocco = n;
    }
    void quit() { b_.rice(QUIT, 2); }

    // One channel's block: `campioni` holds the block size's samples as
    // they are to come out (before the bit shift is taken off them; their
    // low bits must then be zero). `coeff` are the QLPC coefficients.
    void blocco(uint32_t comando, const int32_t *campioni, const std::vector<int32_t> &coeff = {}) {
        const size_t n = f_.blocco;
        std::vector<int32_t> &h = storia_[size_t(canale_)];
        std::vector<int32_t> x(n);
        for (size_t i = 0; i < n; ++i) x[i] = campioni[i] >> spostamento_;
        b_.rice(comando, 2);
        int32_t offset = offset_blocco();
        // The decoder's buffer: history then block.
        std::vector<int32_t> buf(h);
        buf.insert(buf.end(), x.begin(), x.end());
        std::vector<int32_t> residui(n);
        const size_t z = nwrap_;
        if (comando == QLPC) {
            for (size_t j = 1; j <= coeff.size(); ++j) buf[z - j] -= offset;
            for (size_t i = 0; i < n; ++i) buf[z + i] -= offset;
            int64_t arrotonda = f_.versione >= 2 ? 32 : 0;
            for (size_t i = 0; i < n; ++i) {
                int64_t s = arrotonda;
                for (size_t j = 0; j < coeff.size(); ++j) s += int64_t(coeff[j]) * buf[z + i - j - 1];
                residui[i] = buf[z + i] - int32_t(s >> 5);
            }
            for (size_t i = 0; i < n; ++i) buf[z + i] += offset;
        } else if (comando != ZERO) {
            for (size_t i = 0; i < n; ++i) {
                const int32_t *p = &buf[z + i];
                int32_t previsto = comando == DIFF0   ? offset
                                   : comando == DIFF1 ? p[-1]
                                   : comando == DIFF2 ? 2 * p[-1] - p[-2]
                                                      : 3 * p[-1] - 3 * p[-2] + p[-3];
                residui[i] = p[0] - previsto;
            }
        }
        if (comando != ZERO) {
            int k1 = miglior_k1(residui);
            b_.rice(uint32_t(f_.versione == 0 ? k1 : k1 - 1), 3);
            if (comando == QLPC) {
                b_.rice(uint32_t(coeff.size()), 2);
                for (int32_t c : coeff) b_.rice_segno(c, 5 + 1);
            }
            for (int32_t r : residui) b_.rice_segno(r, k1);
        }
        if (f_.medie > 0) {
            int64_t somma = f_.versione >= 2 ? n / 2 : 0;
            for (size_t i = 0; i < n; ++i) somma += buf[z + i];
            int32_t m = int32_t(somma / int64_t(n));
            if (f_.versione >= 2) m = int32_t(uint32_t(m) << spostamento_);
            std::vector<int32_t> &ms = medie_[size_t(canale_)];
            ms.erase(ms.begin());
            ms.push_back(m);
        }
        h.assign(buf.end() - long(nwrap_), buf.end());
        canale_ = (canale_ + 1) % f_.canali;
    }

    std::vector<uint8_t> byte() const { return b_.byte(); }
    const Formato &formato() const { return f_; }

  private:
    void campo(uint32_t v, int k) {
        if (f_.versione == 0) b_.rice(v, k);
        else b_.lungo(v);
    }
    int32_t offset_blocco() const {
        const std::vector<int32_t> &m = medie_[size_t(canale_)];
        if (f_.medie == 0) return m[0];
        int32_t somma = f_.versione >= 2 ? int32_t(f_.medie / 2) : 0;
        for (int32_t v : m) somma += v;
        int32_t o = somma / int32_t(f_.medie);
        if (f_.versione >= 2 && spostamento_ != 0) o = (o >> (spostamento_ - 1)) >> 1;
        return o;
    }
    // The Rice width (low bits of the signed code) that costs fewest bits.
    int miglior_k1(const std::vector<int32_t> &r) const {
        int meglio = 1;
        uint64_t costo_meglio = UINT64_MAX;
        for (int k1 = f_.versione == 0 ? 0 : 1; k1 <= 24; ++k1) {
            uint64_t costo = 0;
            for (int32_t v : r) {
                uint32_t u = v < 0 ? (uint32_t(~v) << 1) | 1 : uint32_t(v) << 1;
                costo += (u >> k1) + 1 + uint64_t(k1);
            }
            if (costo < costo_meglio) {
                costo_meglio = costo;
                meglio = k1;
            }
        }
        return meglio;
    }

    Formato f_;
    Bit b_;
    size_t nwrap_;
    uint32_t spostamento_ = 0;
    int canale_ = 0;
    std::vector<std::vector<int32_t>> storia_;
    std::vector<std::vector<int32_t>> medie_;
};

// The 44-byte canonical WAVE header that ffmpeg wants as the stream's first
// verbatim bytes (it reads the sample rate and width from it).
inline std::vector<uint8_t> intestazione_wave(int canali, int bit, uint32_t n_byte_dati, uint32_t frequenza = 22050) {
    std::vector<uint8_t> h;
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) h.push_back(uint8_t(v >> (8 * i)));
    };
    auto testo = [&](const char *s) {
        for (int i = 0; i < 4; ++i) h.push_back(uint8_t(s[i]));
    };
    testo("RIFF");
    le(36 + n_byte_dati, 4);
    testo("WAVE");
    testo("fmt ");
    le(16, 4);
    le(1, 2);
    le(uint32_t(canali), 2);
    le(frequenza, 4);
    le(frequenza * uint32_t(canali) * uint32_t(bit / 8), 4);
    le(uint32_t(canali * bit / 8), 2);
    le(uint32_t(bit), 2);
    testo("data");
    le(n_byte_dati, 4);
    return h;
}

// The bytes a decoder must produce for interleaved samples of a file type.
inline std::vector<uint8_t> byte_campioni(uint32_t tipo, const std::vector<int32_t> &interleaved) {
    std::vector<uint8_t> o;
    for (int32_t s : interleaved) {
        uint32_t v = uint32_t(s);
        if (tipo <= 2) {
            o.push_back(uint8_t(v));
        } else if (tipo <= 4) {
            o.push_back(uint8_t(v >> 8));
            o.push_back(uint8_t(v));
        } else {
            o.push_back(uint8_t(v));
            o.push_back(uint8_t(v >> 8));
        }
    }
    return o;
}

} // namespace shn
