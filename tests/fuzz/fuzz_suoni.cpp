// The sample command's reader over hostile sound files: vxsound, only
// loading (AMIGA_SOLO_CARICA), on a file made from the input, on a fresh
// exec and dos each time. An input whose first byte is odd becomes a
// TEXTLINK file (the header then the rest), which may link to a small valid
// 8SVX beside it, to itself, or anywhere. What is loaded is reported with
// an even length no longer than the file, a rate and a volume within range;
// loaded or not, the chip memory is all free again afterwards.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_fuzz.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os_fuzz.h"
#include "runtime/amiga_memoria.h"

namespace {

void be32(std::vector<uint8_t> &v, uint32_t x) {
    for (int i = 3; i >= 0; i--)
        v.push_back(uint8_t(x >> (8 * i)));
}

// A FORM 8SVX of 16 bytes of sound at 8000 Hz, full volume.
std::vector<uint8_t> svx_valido() {
    std::vector<uint8_t> c = {'V', 'H', 'D', 'R'};
    be32(c, 20);
    be32(c, 16);
    be32(c, 0);
    be32(c, 0);
    for (uint8_t b : {0x1F, 0x40, 1, 0})
        c.push_back(b);
    be32(c, 0x10000);
    for (char b : std::string("BODY"))
        c.push_back(uint8_t(b));
    be32(c, 16);
    for (int i = 0; i < 16; i++)
        c.push_back(uint8_t(i * 8));
    std::vector<uint8_t> f = {'F', 'O', 'R', 'M'};
    be32(f, uint32_t(c.size() + 4));
    for (char b : std::string("8SVX"))
        f.push_back(uint8_t(b));
    f.insert(f.end(), c.begin(), c.end());
    return f;
}

bool prepara() {
    if (!amiga_memoria_alloca()) return false;
    setenv("AMIGA_SOLO_CARICA", "1", 1);
    const std::vector<uint8_t> v = svx_valido();
    return fuzz::metti_file("valido", v.data(), v.size());
}

void avvia() {
    shell_suoni_azzera();
    fuzz::avvia_os(fuzz::g_cartella);
}

// What vxsound printed on the standard error stream while it ran.
std::string detto(char **arg, int n) {
    fflush(stderr);
    FILE *cattura = tmpfile();
    if (!cattura) abort();
    const int salvato = dup(2);
    dup2(fileno(cattura), 2);
    shell_vxsound(arg, n, false);
    fflush(stderr);
    dup2(salvato, 2);
    close(salvato);
    std::string s;
    rewind(cattura);
    char buf[512];
    size_t k;
    while ((k = fread(buf, 1, sizeof buf, cattura)) > 0)
        s.append(buf, k);
    fclose(cattura);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static const bool pronto = prepara();
    if (!pronto) abort();
    if (n == 0) return 0;
    std::vector<uint8_t> file;
    if (dati[0] & 1)
        for (char b : std::string("TEXTLINK\n"))
            file.push_back(uint8_t(b));
    file.insert(file.end(), dati + 1, dati + n);
    if (!fuzz::metti_file("campione", file.data(), file.size())) abort();
    avvia();
    const uint32_t libere = os_disponibile(MEMF_CHIP);
    char comando[] = "vxsound", nome[] = "campione";
    char *arg[] = {comando, nome};
    const std::string uscita = detto(arg, 2);
    if (os_disponibile(MEMF_CHIP) != libere) abort();
    const size_t ok = uscita.find("[prova] ok vxsound \"campione\" -> \"");
    if (ok == std::string::npos) return 0;
    const size_t dopo = uscita.find("\" ", ok + 35);
    unsigned byte = 0, hz = 0, volume = 0;
    if (dopo == std::string::npos ||
        sscanf(uscita.c_str() + dopo, "\" %u byte %u Hz vol %u", &byte, &hz, &volume) != 3)
        abort();
    // The longest sample is the longest file a link can reach: the input's
    // or the valid one beside it.
    const size_t valido = svx_valido().size();
    const size_t massimo = file.size() > valido ? file.size() : valido;
    if (byte == 0 || byte % 2 || byte > massimo || hz == 0 || hz > 65535 || volume > 64) abort();
    return 0;
}
