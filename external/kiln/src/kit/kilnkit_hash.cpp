/*
 * Computes the CRC-32, SHA-256 and SHA-1 of a buffer already in memory, and turns a SHA-1 digest
 * into text. The CRC is left to zlib. Both digests pass sha_blocks a lambda that folds one 64-byte
 * block into the running words h, captured by reference, and then write h out big-endian. Nothing
 * is kept between calls, so they can come in any order.
 */
#include "kilnkit_hash.h"

#include <cstring>

#include <zlib.h>

namespace {

// n must stay within 1..31: for 0 the other shift would be by 32, which is undefined for a 32-bit
// value.
constexpr uint32_t rotl(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}
constexpr uint32_t rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Assembled byte by byte, so the result depends neither on the host's byte order nor on the
// alignment of p.
uint32_t load_be32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void store_be32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Feeds the message in 64-byte blocks, then the padding: 0x80, zeros and
// the length in bits as a 64-bit big-endian number. Both SHA-1 and SHA-256
// share this framing.
template <typename Block>
void sha_blocks(const uint8_t *data, size_t length, Block &&block) {
    size_t whole = length / 64;
    for (size_t i = 0; i < whole; ++i)
        block(data + i * 64);
    uint8_t tail[128] = {};
    size_t rest = length % 64;
    // The test keeps memcpy away from a null data pointer when length is 0.
    if (rest) memcpy(tail, data + whole * 64, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the 8 length bytes must fit behind the rest: 55 left over gives 64 and one
    // block, 56 gives 65 and so needs a second.
    size_t tail_len = rest + 1 + 8 <= 64 ? 64 : 128;
    uint64_t bits = uint64_t(length) * 8;
    // Lowest byte last: for a 3-byte message bits is 24, so the final byte is 0x18 and the seven
    // before it stay 0.
    for (int i = 0; i < 8; ++i)
        tail[tail_len - 1 - i] = uint8_t(bits >> (8 * i));
    block(tail);
    if (tail_len == 128) block(tail + 64);
}

constexpr uint32_t kSha256K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

} // namespace

uint32_t kilnkit_crc32_compute(const void *data, size_t length) {
    // zlib's CRC-32 is the same one, computed words at a time; from the
    // start value 0 it answers 0 for no bytes (and for a null buffer).
    return uint32_t(crc32_z(0, static_cast<const Bytef *>(data), length));
}

// out is written only after the last block has been read, so it may overlap data.
void kilnkit_sha256_compute(const void *data, size_t length, uint8_t out[32]) {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    sha_blocks(static_cast<const uint8_t *>(data), length, [&h](const uint8_t *b) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = load_be32(b + 4 * i);
        // Each word needs words up to 16 places back, so the schedule must be filled in ascending
        // order; sums wrap modulo 2^32, as the algorithm requires.
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], bb = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                          kSha256K[i] + w[i];
            uint32_t t2 =
                (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
            // t1 and t2 are taken from the old values first; the shift then runs from hh down to
            // a, so each variable is read before it is overwritten.
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = bb;
            bb = a;
            a = t1 + t2;
        }
        // Added to h, not assigned: each block's result depends on all the blocks before it, so
        // sha_blocks must deliver them in message order.
        h[0] += a;
        h[1] += bb;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    });
    for (int i = 0; i < 8; ++i)
        store_be32(out + 4 * i, h[i]);
}

void kilnkit_sha1_compute(const void *data, size_t length, uint8_t out[20]) {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    sha_blocks(static_cast<const uint8_t *>(data), length, [&h](const uint8_t *b) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = load_be32(b + 4 * i);
        for (int i = 16; i < 80; ++i)
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], bb = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            // The function and constant change every 20 rounds: round 19 still takes this branch,
            // round 20 the next. The comma keeps both assignments in one unbraced branch.
            if (i < 20)
                f = (bb & c) | (~bb & d), k = 0x5A827999;
            else if (i < 40)
                f = bb ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60)
                f = (bb & c) | (bb & d) | (c & d), k = 0x8F1BBCDC;
            else
                f = bb ^ c ^ d, k = 0xCA62C1D6;
            uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(bb, 30);
            bb = a;
            a = t;
        }
        h[0] += a;
        h[1] += bb;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    });
    for (int i = 0; i < 5; ++i)
        store_be32(out + 4 * i, h[i]);
}

char *kilnkit_sha1_hex(const uint8_t digest[20], char out[41]) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 20; ++i) {
        // High half first: the byte 0xA5 becomes "a5", and a small byte such as 0x07 keeps its
        // leading zero.
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 15];
    }
    out[40] = 0;
    return out;
}
