// elf2hunk: turns a statically linked big-endian m68k ELF32 executable,
// linked with relocations kept (-Wl,-q), into an AmigaOS hunk executable,
// and writes beside it a map from sections and symbols to hunks.
//
//   elf2hunk INPUT.elf OUTPUT [MAP]
//
// Allocated sections are grouped by kind into hunks, in this order: code,
// data, bss, chip data, chip bss. A section whose name begins with
// ".data_chip" or ".bss_chip" goes to a chip hunk (size longword bit 30).
// Every R_68K_32 relocation in an allocated section becomes a HUNK_RELOC32
// entry against the hunk of its symbol; PC-relative relocations are kept
// resolved when both ends lie in one hunk, and refused otherwise, since
// hunks load at unrelated addresses.
//
// The ELF is outside input: it is read through the bounded reader only.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/formato_hunk.h"
#include "runtime/ordine_byte.h"
#include "runtime/lettore.h"

namespace {

// Converts an ELF wholly in memory and then writes the result. Main reads the headers, gathers
// loaded sections into hunks, copies their bytes, reads the symbols, and rewrites relocated
// longwords as offsets into their target hunks. The order matters: section names help choose the
// hunks, and relocations need both the hunk addresses and the symbol indices. One reader is moved
// from record to record throughout. A failed check ends the process through fallisci, so later
// steps build on the earlier ones, and a refused ELF leaves no new output.
constexpr uint32_t SHT_SYMTAB = 2;
constexpr uint32_t SHT_RELA = 4;
constexpr uint32_t SHT_NOBITS = 8;
constexpr uint32_t SHT_REL = 9;
constexpr uint32_t SHF_ALLOC = 2;
constexpr uint32_t SHF_EXECINSTR = 4;
constexpr uint16_t SHN_UNDEF = 0;
// Section indices from here up have special meanings and must not be used to index the section
// table.
constexpr uint16_t SHN_LORESERVE = 0xFF00;
constexpr uint16_t SHN_ABS = 0xFFF1;
constexpr uint16_t EM_68K = 4;

constexpr uint32_t R_68K_NONE = 0;
constexpr uint32_t R_68K_32 = 1;
constexpr uint32_t R_68K_16 = 2;
constexpr uint32_t R_68K_8 = 3;
constexpr uint32_t R_68K_PC32 = 4;
constexpr uint32_t R_68K_PC16 = 5;
constexpr uint32_t R_68K_PC8 = 6;

constexpr uint8_t STT_SECTION = 3;
constexpr uint8_t STT_FILE = 4;

// Main walks these values in order, so they fix the order of the hunks. Code comes first because
// the program is entered at the first hunk.
enum Tipo { CODICE, DATI, BSS, DATI_CHIP, BSS_CHIP, N_TIPI };
const char *const NOMI_TIPO[N_TIPI] = {"CODE", "DATA", "BSS", "DATA", "BSS"};

struct Sezione {
    std::string nome;
    uint32_t scarto_nome; // into the section name table
    // The meaning of link and info depends on tipo: a symbol table's link is its string table, and
    // a relocation section's info is the section it patches.
    uint32_t tipo, flag, indirizzo, posizione, dimensione, link, info, passo;
    int hunk = -1; // -1: not loaded
};

struct Simbolo {
    std::string nome;
    uint32_t valore;
    uint8_t info;
    uint16_t sezione;
};

struct Hunk {
    Tipo tipo;
    // Subtracting this from an ELF address gives the offset in the hunk, both for stored values
    // and for the map.
    uint32_t indirizzo = 0; // ELF address of its first byte
    uint32_t dimensione = 0;
    // Stays empty for the two bss kinds; later steps tell a bss hunk by that.
    std::vector<uint8_t> byte;
    std::map<uint32_t, std::vector<uint32_t>> rilocazioni; // target hunk -> offsets
};

// Has to be set before the first call of fallisci, which puts it in front of the message.
const char *g_ingresso = "";

[[noreturn]] void fallisci(const char *formato, ...) __attribute__((format(printf, 1, 2)));
void fallisci(const char *formato, ...) {
    va_list a;
    va_start(a, formato);
    fprintf(stderr, "elf2hunk: %s: ", g_ingresso);
    vfprintf(stderr, formato, a);
    fputc('\n', stderr);
    va_end(a);
    exit(1);
}

std::vector<uint8_t> leggi_tutto(const char *percorso) {
    FILE *f = fopen(percorso, "rb");
    if (!f) fallisci("cannot open: %s", strerror(errno));
    std::vector<uint8_t> v;
    uint8_t blocco[65536];
    size_t n;
    while ((n = fread(blocco, 1, sizeof blocco, f)) > 0) v.insert(v.end(), blocco, blocco + n);
    // A read of zero bytes means either the end or an error, and the stream can tell which only
    // until it is closed.
    bool errore = ferror(f);
    fclose(f);
    if (errore) fallisci("read error");
    return v;
}

// An offset past the table gives an empty name, and a name without a final zero is cut at the
// table's end.
std::string nome_da(const std::vector<uint8_t> &elf, const Sezione &tabella, uint32_t scarto) {
    if (scarto >= tabella.dimensione) return {};
    size_t inizio = size_t(tabella.posizione) + scarto;
    size_t fine = size_t(tabella.posizione) + tabella.dimensione;
    std::string s;
    for (size_t i = inizio; i < fine && elf[i]; i++) s += char(elf[i]);
    return s;
}

void metti_be32(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

bool inizia(const std::string &s, const char *prefisso) { return s.rfind(prefisso, 0) == 0; }

} // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: elf2hunk INPUT.elf OUTPUT [MAP]\n");
        // Wrong usage returns 2, so that it can be told from a refused input, which exits with 1.
        return 2;
    }
    g_ingresso = argv[1];
    std::vector<uint8_t> elf = leggi_tutto(argv[1]);
    Lettore l = lettore_crea(elf.data(), elf.size());

    // ELF header: 32-bit, big-endian, m68k, an executable.
    const uint8_t *ident = lettore_prendi(&l, 16);
    if (!ident || memcmp(ident, "\x7f" "ELF", 4) != 0) fallisci("not an ELF file");
    // Class 1 is 32-bit and data encoding 2 is big-endian. The fields that follow are read on that
    // assumption, so this comes first.
    if (ident[4] != 1 || ident[5] != 2) fallisci("not a big-endian ELF32 file");
    uint16_t tipo_file = lettore_be16(&l);
    uint16_t macchina = lettore_be16(&l);
    lettore_be32(&l); // version
    uint32_t ingresso = lettore_be32(&l);
    lettore_be32(&l); // program headers
    uint32_t tab_sezioni = lettore_be32(&l);
    lettore_be32(&l); // flags
    lettore_be16(&l); // header size
    lettore_be16(&l);
    lettore_be16(&l);
    uint16_t dim_sezione = lettore_be16(&l);
    uint16_t n_sezioni = lettore_be16(&l);
    uint16_t sez_nomi = lettore_be16(&l);
    // One check stands for the whole run of reads above, which relies on the reader keeping its
    // error flag set.
    if (l.errore) fallisci("truncated ELF header");
    if (macchina != EM_68K) fallisci("not an m68k ELF file (machine %u)", macchina);
    if (tipo_file != 2) fallisci("not a linked executable (ELF type %u); link it first", tipo_file);
    // The ten fields read below take 40 bytes. Larger entries are accepted, since the table is
    // stepped by the size the header gives.
    if (dim_sezione < 40) fallisci("bad section header size %u", dim_sezione);

    std::vector<Sezione> sezioni(n_sezioni);
    for (uint16_t i = 0; i < n_sezioni; i++) {
        lettore_vai(&l, size_t(tab_sezioni) + size_t(i) * dim_sezione);
        Sezione &s = sezioni[i];
        uint32_t nome = lettore_be32(&l);
        s.tipo = lettore_be32(&l);
        s.flag = lettore_be32(&l);
        s.indirizzo = lettore_be32(&l);
        s.posizione = lettore_be32(&l);
        s.dimensione = lettore_be32(&l);
        s.link = lettore_be32(&l);
        s.info = lettore_be32(&l);
        s.passo = lettore_be32(&l);
        s.scarto_nome = nome;
        if (l.errore) fallisci("truncated section header %u", i);
        // A NOBITS section has a size but no bytes in the file. The sum is made in 64 bits because
        // 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and pass.
        if (s.tipo != SHT_NOBITS && uint64_t(s.posizione) + s.dimensione > elf.size())
            fallisci("section %u lies outside the file", i);
    }
    if (sez_nomi >= n_sezioni) fallisci("no section name table");
    // Names wait until the headers have been read, because the name table can come after the
    // sections that use it.
    for (Sezione &s : sezioni) s.nome = nome_da(elf, sezioni[sez_nomi], s.scarto_nome);

    // Hunks: one per kind of allocated section, in a fixed order.
    std::vector<Hunk> hunk;
    // A kind with no sections makes no hunk, so hunk numbers are not Tipo values: with just code
    // and bss, the bss is hunk 1 although BSS is 2.
    for (int t = 0; t < N_TIPI; t++) {
        uint32_t minimo = UINT32_MAX;
        uint64_t massimo = 0;
        for (Sezione &s : sezioni) {
            // Empty sections keep hunk -1, so they and the symbols in them are left out of the
            // map.
            if (!(s.flag & SHF_ALLOC) || s.dimensione == 0) continue;
            bool chip = inizia(s.nome, ".data_chip") || inizia(s.nome, ".bss_chip");
            // The executable flag outweighs the name and the section type; chip names count for
            // data and bss alone.
            Tipo k = (s.flag & SHF_EXECINSTR) ? CODICE
                     : s.tipo == SHT_NOBITS  ? (chip ? BSS_CHIP : BSS)
                                             : (chip ? DATI_CHIP : DATI);
            if (k != t) continue;
            // The hunk spans from the lowest to the highest address of its sections, gaps
            // included, so the distances fixed by the linker don't change.
            minimo = std::min(minimo, s.indirizzo);
            massimo = std::max(massimo, uint64_t(s.indirizzo) + s.dimensione);
            // This is the index the hunk will get when it is pushed at the end of this pass.
            s.hunk = int(hunk.size());
        }
        if (minimo == UINT32_MAX) continue;
        if (hunk.size() == MAX_HUNK) fallisci("too many hunks");
        Hunk h;
        h.tipo = Tipo(t);
        h.indirizzo = minimo;
        // Sizes are stored in longwords, so the span is rounded up: 0x2000 to 0x2015 is 0x15 bytes
        // and becomes 0x18.
        uint64_t byte = (massimo - minimo + 3) & ~uint64_t(3);
        // Keeps the longword count clear of the top bits of the size word, where the chip flag
        // goes.
        if (byte > 0x3FFFFFFFu) fallisci("%s hunk too large", NOMI_TIPO[t]);
        h.dimensione = uint32_t(byte);
        if (t != BSS && t != BSS_CHIP) h.byte.assign(h.dimensione, 0);
        hunk.push_back(std::move(h));
    }
    if (hunk.empty() || hunk[0].tipo != CODICE) fallisci("no code section");
    // A hunk file has no field for an entry point; AmigaDOS jumps to the start of the first hunk.
    if (ingresso != hunk[0].indirizzo)
        fallisci("entry point 0x%x is not the start of the code hunk (0x%x); put _start first",
                 ingresso, hunk[0].indirizzo);
    for (const Sezione &s : sezioni) {
        if (s.hunk < 0 || hunk[s.hunk].byte.empty()) continue;
        Hunk &h = hunk[s.hunk];
        // An executable NOBITS section lands in the code hunk, which has bytes, but it has none of
        // its own to copy.
        if (s.tipo == SHT_NOBITS) continue; // zeros, already there
        memcpy(h.byte.data() + (s.indirizzo - h.indirizzo), elf.data() + s.posizione, s.dimensione);
    }

    // Symbols.
    std::vector<Simbolo> simboli;
    for (const Sezione &s : sezioni) {
        if (s.tipo != SHT_SYMTAB) continue;
        if (s.link >= n_sezioni) fallisci("symbol table without a string table");
        const Sezione &stringhe = sezioni[s.link];
        for (uint32_t k = 0; k + 16 <= s.dimensione; k += 16) {
            lettore_vai(&l, size_t(s.posizione) + k);
            uint32_t nome = lettore_be32(&l);
            Simbolo y;
            y.valore = lettore_be32(&l);
            lettore_be32(&l); // size
            y.info = lettore_u8(&l);
            lettore_u8(&l);
            y.sezione = lettore_be16(&l);
            if (l.errore) fallisci("truncated symbol table");
            y.nome = nome_da(elf, stringhe, nome);
            // Nameless entries are kept too, because relocations name a symbol by its position in
            // this table.
            simboli.push_back(y);
        }
        break;
    }
    // Gives -1 for undefined and reserved indices, and also for symbols whose section is not
    // loaded.
    auto hunk_del_simbolo = [&](const Simbolo &y) -> int {
        if (y.sezione == SHN_UNDEF || y.sezione >= SHN_LORESERVE) return -1;
        if (y.sezione >= n_sezioni) fallisci("symbol %s names section %u", y.nome.c_str(), y.sezione);
        return sezioni[y.sezione].hunk;
    };

    // Relocations of loaded sections.
    for (const Sezione &r : sezioni) {
        if (r.tipo != SHT_RELA && r.tipo != SHT_REL) continue;
        if (r.info >= n_sezioni) continue;
        const Sezione &dove = sezioni[r.info];
        if (dove.hunk < 0) continue; // debug information and the like
        // REL entries carry no addend of their own, while the code below reads one from each
        // entry.
        if (r.tipo == SHT_REL) fallisci("REL relocations in %s are not supported", r.nome.c_str());
        Hunk &h = hunk[dove.hunk];
        if (h.byte.empty()) fallisci("relocations in bss section %s", dove.nome.c_str());
        for (uint32_t k = 0; k + 12 <= r.dimensione; k += 12) {
            lettore_vai(&l, size_t(r.posizione) + k);
            uint32_t scarto_elf = lettore_be32(&l);
            uint32_t info = lettore_be32(&l);
            uint32_t addendo = lettore_be32(&l);
            if (l.errore) fallisci("truncated relocations in %s", r.nome.c_str());
            // The low byte is the type and the rest the symbol index: 0x501 is type 1 against
            // symbol 5.
            uint32_t tipo = info & 0xFF;
            uint32_t indice = info >> 8;
            if (tipo == R_68K_NONE) continue;
            if (indice >= simboli.size()) fallisci("relocation names symbol %u", indice);
            const Simbolo &y = simboli[indice];
            // The lower bound is tested first, so the subtraction after it can't wrap.
            if (scarto_elf < dove.indirizzo || scarto_elf - dove.indirizzo >= dove.dimensione)
                fallisci("relocation at 0x%x outside %s", scarto_elf, dove.nome.c_str());
            // Counted from the start of the hunk, not of the section, since that is what the
            // loader patches.
            uint32_t scarto = scarto_elf - h.indirizzo;
            int bersaglio = hunk_del_simbolo(y);
            // Section symbols usually have no name, so messages show the section's name instead.
            const char *nome = y.nome.empty() && y.sezione < n_sezioni ? sezioni[y.sezione].nome.c_str()
                                                                        : y.nome.c_str();
            switch (tipo) {
            case R_68K_32:
                if (scarto + 4 > h.dimensione) fallisci("relocation at 0x%x runs past its hunk", scarto_elf);
                if (bersaglio < 0) {
                    // Absolute or undefined weak: the linked value stands.
                    if (y.sezione == SHN_ABS || y.sezione == SHN_UNDEF) break;
                    fallisci("R_68K_32 at 0x%x against %s, which is in no hunk", scarto_elf, nome);
                }
                // Replaces the linked address with an offset in the target hunk: a symbol at
                // 0x3010 with addend 8, in a hunk at 0x3000, stores 0x18. Negative addends work
                // through unsigned wraparound. The loader later adds the hunk's real address.
                scrivi_be32(h.byte.data() + scarto, y.valore + addendo - hunk[bersaglio].indirizzo);
                h.rilocazioni[uint32_t(bersaglio)].push_back(scarto);
                break;
            case R_68K_PC32:
            case R_68K_PC16:
            case R_68K_PC8:
                // The linker stored a distance between two places, which holds only while both
                // move together.
                if (bersaglio >= 0 && bersaglio != dove.hunk)
                    fallisci("PC-relative relocation %s at %s+0x%x refers to %s in another hunk "
                             "(%s hunk %d -> %s hunk %d); hunks load at unrelated addresses, so "
                             "it cannot be expressed",
                             tipo == R_68K_PC32 ? "R_68K_PC32" : tipo == R_68K_PC16 ? "R_68K_PC16" : "R_68K_PC8",
                             dove.nome.c_str(), scarto_elf - dove.indirizzo, nome,
                             NOMI_TIPO[h.tipo], dove.hunk, NOMI_TIPO[hunk[bersaglio].tipo], bersaglio);
                // The target stays put while the code moves, so the linked distance would be wrong
                // after loading.
                if (bersaglio < 0 && y.sezione != SHN_UNDEF)
                    fallisci("PC-relative relocation at 0x%x to absolute symbol %s", scarto_elf, nome);
                break; // same hunk: the linker's value stays right wherever the hunk goes
            case R_68K_16:
            case R_68K_8:
                // An absolute constant doesn't depend on where hunks load, so the linked value
                // stays valid even in a narrow field.
                if (bersaglio < 0 && y.sezione == SHN_ABS) break;
                fallisci("%u-bit absolute relocation at 0x%x against %s cannot be expressed in a hunk",
                         tipo == R_68K_16 ? 16 : 8, scarto_elf, nome);
            default:
                fallisci("unsupported relocation type %u at 0x%x", tipo, scarto_elf);
            }
        }
    }

    // The hunk file.
    std::vector<uint8_t> out;
    metti_be32(out, HUNK_HEADER);
    // An empty list of resident library names, which a hunk header has before its hunk count.
    metti_be32(out, 0);
    metti_be32(out, uint32_t(hunk.size()));
    metti_be32(out, 0);
    metti_be32(out, uint32_t(hunk.size() - 1));
    for (const Hunk &h : hunk) {
        bool chip = h.tipo == DATI_CHIP || h.tipo == BSS_CHIP;
        // A chip hunk of 20 bytes is written as 5 with the chip flag set.
        metti_be32(out, (h.dimensione / 4) | (chip ? HUNKF_CHIP : 0));
    }
    for (Hunk &h : hunk) {
        // A bss hunk is just its size; the loader provides the memory.
        if (h.byte.empty()) {
            metti_be32(out, HUNK_BSS);
            metti_be32(out, h.dimensione / 4);
        } else {
            metti_be32(out, h.tipo == CODICE ? HUNK_CODE : HUNK_DATA);
            metti_be32(out, h.dimensione / 4);
            out.insert(out.end(), h.byte.begin(), h.byte.end());
        }
        if (!h.rilocazioni.empty()) {
            metti_be32(out, HUNK_RELOC32);
            for (auto &[bersaglio, scarti] : h.rilocazioni) {
                // Offsets were gathered in the order of the relocation sections, which need not be
                // ascending.
                std::sort(scarti.begin(), scarti.end());
                metti_be32(out, uint32_t(scarti.size()));
                metti_be32(out, bersaglio);
                for (uint32_t s : scarti) metti_be32(out, s);
            }
            // A count of zero ends the groups, so it is written only when the block was opened.
            metti_be32(out, 0);
        }
        metti_be32(out, HUNK_END);
    }

    FILE *f = fopen(argv[2], "wb");
    // The result of fclose counts as well, because buffered data may fail to reach the disk only
    // then.
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0)
        fallisci("cannot write %s", argv[2]);

    // The map: one "name hunk offset" line per loaded section and symbol,
    // offsets in hex; '#' lines describe the hunks.
    std::string percorso_mappa = argc == 4 ? argv[3] : std::string(argv[2]) + ".map";
    FILE *m = fopen(percorso_mappa.c_str(), "w");
    if (!m) fallisci("cannot write %s", percorso_mappa.c_str());
    fprintf(m, "# elf2hunk map of %s: name hunk offset\n", argv[1]);
    for (size_t i = 0; i < hunk.size(); i++)
        fprintf(m, "# hunk %zu %s%s 0x%x\n", i, NOMI_TIPO[hunk[i].tipo],
                hunk[i].tipo == DATI_CHIP || hunk[i].tipo == BSS_CHIP ? " chip" : "", hunk[i].dimensione);
    for (const Sezione &s : sezioni)
        if (s.hunk >= 0) fprintf(m, "%s %d 0x%x\n", s.nome.c_str(), s.hunk, s.indirizzo - hunk[s.hunk].indirizzo);
    for (const Simbolo &y : simboli) {
        uint8_t t = y.info & 0xF;
        // The low four bits of info are the symbol's type. Section and file symbols name no place
        // in the program that the map doesn't already give.
        if (y.nome.empty() || t == STT_SECTION || t == STT_FILE) continue;
        int h = hunk_del_simbolo(y);
        // Absolute and undefined symbols have no hunk, so no offset can be given for them.
        if (h < 0) continue;
        fprintf(m, "%s %d 0x%x\n", y.nome.c_str(), h, y.valore - hunk[h].indirizzo);
    }
    if (fclose(m) != 0) fallisci("cannot write %s", percorso_mappa.c_str());
    return 0;
}
