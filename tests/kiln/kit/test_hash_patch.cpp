// Hashes against published vectors and Debian's tools, IPS/IPS32/BPS
// patches, and the blank memory card.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "kilnkit_hash.h"
#include "kilnkit_memcard.h"
#include "kilnkit_patch.h"
#include "tests/common/prova_processo.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes a std::string rather than a C string, so NUL bytes inside the text survive; the too-short
// BPS case below relies on this for its 14 zero bytes.
Bytes bytes(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

// Linear congruential generator modulo 2^32. The same seed gives the same bytes, so a failing
// length can be run again. The byte comes from bits 16 to 23, because the lowest bits of such a
// generator repeat after very short periods.
Bytes pseudo_random(size_t n, uint32_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

// High nibble first and in lower case, since the result is compared as text with sha256sum's
// output.
std::string hex(const uint8_t *d, size_t n) {
    static const char k[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += {k[d[i] >> 4], k[d[i] & 15]};
    return s;
}

// The first word Debian's tool prints for a file holding data.
std::string tool_digest(const char *tool, const Bytes &data) {
    prova::CartellaTemporanea dir;
    std::string f = dir.file("dati.bin");
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they do not compile
    // in a function that returns a string.
    EXPECT_TRUE(prova::scrivi_file(f, std::string(data.begin(), data.end())));
    prova::Esecuzione e;
    e.eseguibile = std::string("/usr/bin/") + tool;
    e.argomenti = {f};
    prova::Esito r = prova::esegui(e);
    EXPECT_EQ(r.uscita, 0) << r.err;
    // The digest tools print the digest, then a space, then the file name. Without a space, find
    // gives npos and substr keeps the whole output, so the mismatch shows in the caller's
    // comparison.
    return r.out.substr(0, r.out.find(' '));
}

// gzip keeps the CRC-32 of its input in the last 8 bytes of its output.
uint32_t gzip_crc(const Bytes &data) {
    prova::CartellaTemporanea dir;
    std::string f = dir.file("dati.bin");
    EXPECT_TRUE(prova::scrivi_file(f, std::string(data.begin(), data.end())));
    prova::Esecuzione e;
    e.eseguibile = "/usr/bin/gzip";
    // -c writes to standard output and leaves the input file alone; -n leaves the file name and
    // time out of the header.
    e.argomenti = {"-c", "-n", f};
    prova::Esito r = prova::esegui(e);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_GE(r.out.size(), 8u);
    // The trailer is the CRC-32 followed by the input length, four bytes each, so the CRC starts 8
    // bytes before the end.
    const uint8_t *t = reinterpret_cast<const uint8_t *>(r.out.data()) + r.out.size() - 8;
    // The trailer is little-endian. Each byte is widened to uint32_t before its shift, because a
    // byte of 0x80 or more shifted by 24 as an int would reach the sign bit.
    return uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
}

// Passes the digest through the kit's own hex writer, so the SHA-1 checks cover that function too;
// text holds 40 digits and the final NUL. The returned std::string owns its characters, so nothing
// points at text after the return.
std::string sha1_of(const Bytes &b) {
    uint8_t d[20];
    char text[41];
    kilnkit_sha1_compute(b.data(), b.size(), d);
    return kilnkit_sha1_hex(d, text);
}

// Uses the local hex helper for the 32 bytes, so only the digest itself comes from the kit.
std::string sha256_of(const Bytes &b) {
    uint8_t d[32];
    kilnkit_sha256_compute(b.data(), b.size(), d);
    return hex(d, 32);
}

TEST(Hashes, PublishedVectors) {
    const Bytes abc = bytes("abc");
    // 56 bytes: with the 0x80 byte and the 8-byte length the padded message needs 65, one more
    // than a block, so the padding spills into a second one.
    const Bytes two_blocks = bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    // Parentheses matter: this is a million copies of 'a', while braces would make a two-element
    // list. The size is exactly 15625 blocks of 64, so the padding fills a block of its own.
    const Bytes million(1000000, 'a');
    EXPECT_EQ(sha1_of({}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1_of(abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1_of(two_blocks), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(sha1_of(million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(sha256_of({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_of(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_of(two_blocks),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256_of(million),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // 0xCBF43926 is the customary check value of CRC-32 over these nine digits.
    EXPECT_EQ(kilnkit_crc32_compute("123456789", 9), 0xCBF43926u);
    // A null pointer is accepted with length 0, and the CRC of no data is 0.
    EXPECT_EQ(kilnkit_crc32_compute(nullptr, 0), 0u);
}

TEST(Hashes, AgainstDebianTools) {
    // Lengths around the padding's edges (55/56 bytes, one block, two).
    for (size_t n : {0, 1, 3, 9, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 70001}) {
        // Names the length in each failure message, as the checks below are the same for every
        // length.
        SCOPED_TRACE(n);
        // Length 9 reuses the CRC check string, which ties the gzip comparison to the fixed vector
        // above. The other lengths get a seed of their own, for example 62 for 55 bytes, so they
        // are not prefixes of one another.
        Bytes b = n == 9 ? bytes("123456789") : pseudo_random(n, uint32_t(n) + 7);
        EXPECT_EQ(sha1_of(b), tool_digest("sha1sum", b));
        EXPECT_EQ(sha256_of(b), tool_digest("sha256sum", b));
        EXPECT_EQ(kilnkit_crc32_compute(b.data(), b.size()), gzip_crc(b));
    }
}

// ---- IPS -------------------------------------------------------------------

struct Patched {
    bool ok;
    // Stays empty when the patch is refused, so comparing it with a non-empty result also catches
    // a failure.
    Bytes out;
};

// Runs any of the three patch functions, which share this signature, and checks the ownership rule
// on the way: on success the caller gets a buffer to release with free, on failure both output
// arguments must be left as they were.
Patched apply(bool (*fn)(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t **, size_t *),
              const Bytes &src, const Bytes &patch) {
    // A marker that no allocation returns and that is never dereferenced. With nullptr here, a
    // function that cleared the pointer on failure would go unnoticed.
    uint8_t *out = reinterpret_cast<uint8_t *>(uintptr_t(1));
    size_t len = 12345;
    bool ok =
        fn(src.empty() ? nullptr : src.data(), src.size(), patch.data(), patch.size(), &out, &len);
    Patched r{ok, {}};
    if (ok) {
        // The bytes are copied out before the buffer is freed, so the result owns its data.
        r.out.assign(out, out + len);
        free(out);
    } else {
        // Nothing is handed out on failure.
        EXPECT_EQ(out, reinterpret_cast<uint8_t *>(uintptr_t(1)));
        EXPECT_EQ(len, 12345u);
    }
    return r;
}

// Joins pieces of text and brace lists of raw bytes, which lets a record be written as its header
// bytes followed by readable data.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes r;
    for (const Bytes &p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// An IPS record is a big-endian offset of 3 bytes (4 in IPS32), a 2-byte size and that many data
// bytes. Size 0 marks a run instead: a 2-byte length and one byte to repeat. So {0, 0, 1, 0, 2}
// followed by "ab" writes two bytes at offset 1.
TEST(Ips, Cases) {
    const Bytes src = bytes("0123456789");
    Bytes grown = src;
    // The source has 10 bytes and the record starts at 20, so the gap from 10 to 19 must read as
    // zeros; with the four letters the result is 24 bytes long.
    grown.resize(20, 0);
    for (uint8_t c : bytes("WXYZ"))
        grown.push_back(c);
    Bytes extended = src;
    // A run of length 0 at 0x30 writes nothing, yet it still grows the output to 48 bytes.
    extended.resize(0x30, 0);
    Bytes run = bytes("01AAAAA789");
    struct Case {
        const char *what;
        Bytes patch;
        bool ok;
        // Read only when ok is true; refused patches leave it empty.
        Bytes expected;
    };
    // The last run starts at 0x20000000 and is one byte long, so its refusal holds only while
    // kPatchOutputMax is at most 0x20000000. Raising the cap beyond that means changing this row
    // too.
    const Case cases[] = {
        {"only the marker", bytes("PATCHEOF"), true, src},
        {"record past the end", cat({bytes("PATCH"), {0, 0, 20, 0, 4}, bytes("WXYZEOF")}), true,
         grown},
        {"record in place", cat({bytes("PATCH"), {0, 0, 1, 0, 2}, bytes("ab"), bytes("EOF")}), true,
         bytes("0ab3456789")},
        {"run", cat({bytes("PATCH"), {0, 0, 2, 0, 0, 0, 5, 'A'}, bytes("EOF")}), true, run},
        {"run of length 0 extends", cat({bytes("PATCH"), {0, 0, 0x30, 0, 0, 0, 0, 'A'}}), true,
         extended},
        {"no marker", cat({bytes("PATCH"), {0, 0, 1, 0, 1, 'z'}}), true, bytes("0z23456789")},
        {"stray bytes after the last record", cat({bytes("PATCH"), {0, 0, 1, 0, 1, 'z', 9, 9}}),
         true, bytes("0z23456789")},
        {"data after the marker ignored", cat({bytes("PATCHEOF"), {0, 0, 1, 0, 1, 'z'}}), true,
         src},
        {"an offset spelling EOF ends it", cat({bytes("PATCH"), bytes("EOF"), {0, 1, 'z'}}), true,
         src},
        {"IPS32", cat({bytes("IPS32"), {0, 0, 0, 1, 0, 1, 'q'}, bytes("EEOF")}), true,
         bytes("0q23456789")},
        {"IPS32 keeps reading past EOF", cat({bytes("IPS32"), bytes("EOF"), {1, 0, 0}}), false, {}},
        {"too short", bytes("PATCHEO"), false, {}},
        {"IPS32 shorter than 9", bytes("IPS32EEO"), false, {}},
        {"size cut short", cat({bytes("PATCH"), {0, 0, 1, 0}}), false, {}},
        {"data cut short", cat({bytes("PATCH"), {0, 0, 1, 0, 4, 'a', 'b'}}), false, {}},
        {"run cut short", cat({bytes("PATCH"), {0, 0, 1, 0, 0, 0, 5}}), false, {}},
        {"not a patch", bytes("HELLO WORLD"), false, {}},
        {"BPS is not IPS", bytes("BPS1xxxxxxxxxxxxxxxxxxxx"), false, {}},
        // An offset near 4 GiB would zero-fill gigabytes: refused like any bad patch.
        {"IPS32 past the size cap",
         cat({bytes("IPS32"), {0xFF, 0xFF, 0xFF, 0xF0, 0, 1, 'x'}}),
         false,
         {}},
        {"run past the size cap",
         cat({bytes("IPS32"), {0x20, 0, 0, 0, 0, 0, 0, 1, 'x'}}),
         false,
         {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Patched r = apply(ips_apply, src, k.patch);
        EXPECT_EQ(r.ok, k.ok);
        if (k.ok) {
            EXPECT_EQ(r.out, k.expected);
        }
        // The general entry point must reach the same verdict on every row, including those that
        // are no IPS patch at all. Only the verdict is compared here, as the bytes were checked
        // above.
        Patched rr = apply(rom_patch_apply, src, k.patch);
        EXPECT_EQ(rr.ok, k.ok);
    }
}

TEST(Ips, EmptySourceAndExactCap) {
    // With no source, the record at offset 2 still gets its gap filled: two zeros, then "hi".
    // apply passes the empty source as a null pointer.
    Patched r = apply(ips_apply, {}, cat({bytes("PATCH"), {0, 0, 2, 0, 2, 'h', 'i'}}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.out, Bytes({0, 0, 'h', 'i'}));
    // A run that ends exactly at the cap is allowed.
    const uint32_t off = uint32_t(kPatchOutputMax - 1);
    Bytes patch =
        cat({bytes("IPS32"),
             {uint8_t(off >> 24), uint8_t(off >> 16), uint8_t(off >> 8), uint8_t(off), 0, 1, 'x'}});
    // Called directly and not through apply, which would copy an output as large as the cap into a
    // second buffer.
    uint8_t *out = nullptr;
    size_t len = 0;
    // ASSERT, because out is indexed below and is still null if the call fails.
    ASSERT_TRUE(ips_apply(nullptr, 0, patch.data(), patch.size(), &out, &len));
    EXPECT_EQ(len, kPatchOutputMax);
    EXPECT_EQ(out[len - 1], 'x');
    EXPECT_EQ(out[len - 2], 0);
    free(out);
    size_t n = 0;
    // Either output pointer being null is refused, even though the patch is valid. In the second
    // call out still holds the freed address, which does no harm: a failed call hands out nothing,
    // so it must not be freed again.
    EXPECT_FALSE(ips_apply(nullptr, 0, patch.data(), patch.size(), nullptr, &n));
    EXPECT_FALSE(ips_apply(nullptr, 0, patch.data(), patch.size(), &out, nullptr));
}

// Only the leading bytes decide: 0 is unknown, 1 is PATCH, 2 is IPS32 and 3 is BPS1. The match is
// case-sensitive and needs the whole marker, so "IPS3" gives 0, while anything after the marker is
// ignored.
TEST(PatchFormat, Detect) {
    struct Case {
        const char *text;
        int format;
    };
    const Case cases[] = {{"PATCH", 1}, {"PATCHEOF", 1}, {"IPS32", 2}, {"IPS32x", 2},
                          {"BPS1", 3},  {"BPS1xyz", 3},  {"BPS", 0},   {"PATC", 0},
                          {"", 0},      {"patchEOF", 0}, {"IPS3", 0}};
    for (const Case &k : cases) {
        Bytes b = bytes(k.text);
        EXPECT_EQ(ips_detect_format(b.data(), b.size()), k.format) << k.text;
    }
    // A null pointer gives 0 whatever the length says, so it must be tested before any byte is
    // read.
    EXPECT_EQ(ips_detect_format(nullptr, 10), 0);
}

// ---- BPS -------------------------------------------------------------------

// Builds BPS patches for the tests.
struct BpsWriter {
    // The patch so far. Every method appends to it, so calls must follow the order of the format:
    // header, then commands with their operands, then finish.
    Bytes b = bytes("BPS1");
    // Variable-length number, low 7 bits first, with 0x80 set on the last byte. 300 gives 0x2C,
    // then 300 >> 7 = 2 is lowered to 1 and written as 0x81; a reader gets back 44 + (1 + 1) * 128
    // = 300.
    void number(uint64_t v) {
        for (;;) {
            uint8_t x = v & 0x7F;
            v >>= 7;
            if (v == 0) {
                b.push_back(0x80 | x);
                return;
            }
            b.push_back(x);
            // The step down gives each value exactly one encoding: 128 becomes 00 80, not a longer
            // spelling of a smaller number. Without it all numbers from 128 up would be read back
            // wrong.
            --v;
        }
    }
    void header(uint64_t src, uint64_t dst, const std::string &meta = "") {
        number(src);
        number(dst);
        number(meta.size());
        b.insert(b.end(), meta.begin(), meta.end());
    }
    // The length is stored less one, above the two action bits: a source read of 3 is (3 - 1) << 2
    // | 0 = 8. The length must be at least 1, as 0 would wrap round.
    void command(int action, uint64_t length) { number((length - 1) << 2 | uint64_t(action)); }
    // The sign goes in bit 0 and the magnitude above it: 3 becomes 6 and -9 becomes 19.
    void relative(int64_t d) { number(uint64_t(d < 0 ? -d : d) << 1 | (d < 0 ? 1 : 0)); }
    void raw(const Bytes &x) { b.insert(b.end(), x.begin(), x.end()); }
    void le32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }
    // Appends the footer in its fixed order: source CRC, target CRC, then the CRC of everything
    // before it, those two included. dst is what the footer claims, which a test may make differ
    // from what the commands produce. Call it once, last.
    Bytes finish(const Bytes &src, const Bytes &dst) {
        le32(kilnkit_crc32_compute(src.data(), src.size()));
        le32(kilnkit_crc32_compute(dst.data(), dst.size()));
        le32(kilnkit_crc32_compute(b.data(), b.size()));
        return b;
    }
};

TEST(Bps, AllFourActions) {
    const Bytes src = bytes("ABCDEFGHIJ");
    // "ABC" (source read) + "xy" (target read) + "xyxyx" (target copy from
    // 3, reading what it has just written) + "HIJ" (source copy from 7) +
    // "BC" (source copy moved back to 1) = "ABCxyxyxyxHIJBC".
    const Bytes dst = bytes("ABCxyxyxyxHIJBC");
    BpsWriter w;
    w.header(src.size(), dst.size(), "meta");
    w.command(0, 3);
    w.command(1, 2);
    w.raw(bytes("xy"));
    // The output holds 5 bytes and the copy starts at 3, so only "xy" exists yet. The copy has to
    // go forward one byte at a time; a block copy would read bytes not yet written.
    w.command(3, 5);
    w.relative(3);
    // Source copies keep an offset of their own, which starts at 0 and moves on by the length
    // copied: 7 + 3 = 10 before the next command.
    w.command(2, 3);
    w.relative(7);
    w.command(2, 2);
    w.relative(-9); // source offset 10 -> 1
    Bytes patch = w.finish(src, dst);
    Patched r = apply(bps_apply, src, patch);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.out, dst);
    EXPECT_EQ(apply(rom_patch_apply, src, patch).out, dst);
}

TEST(Bps, Refusals) {
    const Bytes src = bytes("ABCDEFGHIJ");
    struct Case {
        const char *what;
        Bytes patch;
    };
    std::vector<Case> cases;
    // Each case gets a fresh writer and a footer with a correct patch CRC and the CRC of the real
    // source. The refusal therefore has to come from the fault built into the case, not from a
    // damaged checksum.
    auto add = [&](const char *what, auto build, const Bytes &dst) {
        BpsWriter w;
        build(w);
        cases.push_back({what, w.finish(src, dst)});
    };
    add(
        "target copy at the output position",
        [](BpsWriter &w) {
            w.header(10, 4);
            w.command(0, 2);
            // The output stands at 2 and the copy also starts at 2, a byte not written yet. A
            // valid start lies strictly below the output position.
            w.command(3, 2);
            w.relative(2);
        },
        bytes("ABAB"));
    add(
        "copy past the output",
        [](BpsWriter &w) {
            w.header(10, 4);
            w.command(0, 5);
        },
        bytes("ABCD"));
    add(
        "source read past the source",
        [](BpsWriter &w) {
            w.header(10, 12);
            // Source reads use the output position as source offset, so 12 bytes run past the 10
            // there are, although the target has room.
            w.command(0, 12);
        },
        Bytes(12, 0));
    add(
        "source copy before the source",
        [](BpsWriter &w) {
            w.header(10, 2);
            w.command(2, 2);
            w.relative(-1);
        },
        bytes("AB"));
    add(
        "source size differs",
        [](BpsWriter &w) {
            // The declared size is 9 for a source of 10 bytes; the footer's source CRC is right,
            // so only the size check can tell.
            w.header(9, 2);
            w.command(0, 2);
        },
        bytes("AB"));
    add(
        "target crc differs",
        [](BpsWriter &w) {
            w.header(10, 2);
            // The commands produce "AB" while the footer holds the CRC of "AX".
            w.command(0, 2);
        },
        bytes("AX"));
    add(
        "bytes left before the footer",
        [](BpsWriter &w) {
            w.header(10, 2);
            w.command(0, 2);
            w.raw({0x80});
        },
        bytes("AB"));
    add(
        "target read past the footer",
        [](BpsWriter &w) {
            w.header(10, 40);
            // Asks for 40 literal bytes with none following, so only the 12 footer bytes remain,
            // and those must not be taken as data.
            w.command(1, 40);
        },
        Bytes(40, 0));
    add("metadata past the footer",
        [](BpsWriter &w) {
            // The numbers are written by hand because header always appends as many metadata bytes
            // as it declares.
            w.number(10);
            w.number(0);
            w.number(1000); // metadata size
        },
        {});
    // A target size from the patch itself must not reserve gigabytes.
    add(
        "target over the size cap",
        [](BpsWriter &w) {
            w.header(10, uint64_t(kPatchOutputMax) + 1);
            w.command(0, 1);
        },
        bytes("A"));
    add("number overflowing 64 bits",
        [](BpsWriter &w) {
            // Eleven bytes without the end bit carry 77 bits, more than a 64-bit value can hold,
            // before the twelfth ends the number.
            for (int i = 0; i < 11; ++i)
                w.b.push_back(0x7F);
            w.b.push_back(0x80);
        },
        {});
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_FALSE(apply(bps_apply, src, k.patch).ok);
    }

    // A good patch, then spoiled: source CRC, patch CRC, too short.
    BpsWriter w;
    w.header(10, 2);
    w.command(0, 2);
    Bytes good = w.finish(src, bytes("AB"));
    // Checked first: if the patch were not accepted as it stands, the refusals below would prove
    // nothing.
    ASSERT_TRUE(apply(bps_apply, src, good).ok);
    // Only the last byte differs, and the patch copies just the first two. The output would be
    // right, so only the source CRC can refuse it.
    Bytes other = bytes("ABCDEFGHIX");
    EXPECT_FALSE(apply(bps_apply, other, good).ok);
    Bytes bad_crc = good;
    // Bytes 0 to 3 are the marker, 4 is the source size and 5 the target size, 0x82. The flip
    // makes it 0x83, a size of 3, and the patch CRC no longer matches.
    bad_crc[5] ^= 1;
    EXPECT_FALSE(apply(bps_apply, src, bad_crc).ok);
    // 18 bytes, one short of the smallest patch: marker 4, three one-byte numbers and a footer of
    // 12.
    EXPECT_FALSE(apply(bps_apply, src, bytes("BPS1" + std::string(14, '\0'))).ok);
    EXPECT_FALSE(apply(bps_apply, src, bytes("PATCHEOF")).ok);
}

// The smallest valid patch: sizes of zero, no commands, and a footer. Success must still hand back
// a length of 0, not an error.
TEST(Bps, EmptyTarget) {
    BpsWriter w;
    w.header(0, 0);
    Bytes patch = w.finish({}, {});
    Patched r = apply(bps_apply, {}, patch);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.out.empty());
}

// ---- Memory card -------------------------------------------------------------

TEST(Memcard, BlankImage) {
    // Filled with 0x55, a value the blank image has in none of the places checked, so a byte that
    // formatting skipped shows up.
    Bytes card(kMemcardSize, 0x55);
    kilnkit_memcard_format(card.data());
    EXPECT_EQ(card[0], 'M');
    EXPECT_EQ(card[1], 'C');
    for (size_t i = 2; i < 127; ++i)
        ASSERT_EQ(card[i], 0) << i;
    // The first 64 frames of 128 bytes make up the first 8192 bytes. Frame 0 holds the marker, 1
    // to 15 and 16 to 35 have their own patterns, 36 to 62 are zero and 63 repeats frame 0.
    for (int f = 0; f < 64; ++f) {
        SCOPED_TRACE(f);
        const uint8_t *p = card.data() + f * kMemcardFrameSize;
        if (f <= 35 || f == 63) {
            EXPECT_EQ(p[127], kilnkit_memcard_frame_checksum(p));
        }
        if (f >= 1 && f <= 15) {
            EXPECT_EQ(p[0], 0xA0);
            EXPECT_EQ(p[8], 0xFF);
            EXPECT_EQ(p[9], 0xFF);
            for (int i : {1, 2, 3, 4, 5, 6, 7, 10, 11, 126})
                EXPECT_EQ(p[i], 0);
            EXPECT_EQ(p[127], 0xA0); // 0xA0 ^ 0xFF ^ 0xFF
        }
        if (f >= 16 && f <= 35) {
            for (int i : {0, 1, 2, 3, 8, 9})
                EXPECT_EQ(p[i], 0xFF);
            for (int i : {4, 5, 6, 7, 10, 126})
                EXPECT_EQ(p[i], 0);
            // Six bytes of 0xFF cancel out in pairs under XOR, so the checksum is 0.
            EXPECT_EQ(p[127], 0);
        }
        if (f >= 36 && f <= 62) {
            for (size_t i = 0; i < kMemcardFrameSize; ++i)
                ASSERT_EQ(p[i], 0);
        }
    }
    EXPECT_EQ(card[127], 'M' ^ 'C');
    // 8064 is 63 * 128, the start of the last frame of the block.
    EXPECT_EQ(memcmp(card.data(), card.data() + 8064, 128), 0);
    for (size_t i = 8192; i < kMemcardSize; ++i)
        ASSERT_EQ(card[i], 0xFF) << i;
    uint8_t frame[128] = {};
    frame[0] = 1;
    frame[126] = 2;
    frame[127] = 0x80; // the last byte is not part of its own checksum
    // 1 ^ 2 = 3; including the last byte would give 0x83.
    EXPECT_EQ(kilnkit_memcard_frame_checksum(frame), 3);
}

TEST(Memcard, FormatFile) {
    prova::CartellaTemporanea dir;
    std::string f = dir.file("card.mcd");
    ASSERT_EQ(kilnkit_memcard_format_file(f.c_str()), 0);
    std::string written = prova::leggi_file(f);
    Bytes expected(kMemcardSize);
    kilnkit_memcard_format(expected.data());
    // ASSERT, because the comparison below reads kMemcardSize bytes from what was read back.
    ASSERT_EQ(written.size(), kMemcardSize);
    EXPECT_EQ(memcmp(written.data(), expected.data(), kMemcardSize), 0);
    EXPECT_EQ(kilnkit_memcard_format_file(nullptr), -1);
    EXPECT_EQ(kilnkit_memcard_format_file(""), -1);
    // The parent directory does not exist, and the function has to report that rather than create
    // it.
    EXPECT_EQ(kilnkit_memcard_format_file(dir.file("missing/card.mcd").c_str()), -1);
    // /dev/full opens but every write fails.
    struct stat st;
    // Where the device does not exist the check is skipped rather than failed.
    if (stat("/dev/full", &st) == 0) {
        EXPECT_EQ(kilnkit_memcard_format_file("/dev/full"), -1);
    }
}

} // namespace
