// The host-object table behind guest FileHandles and FileLocks, the
// FileInfoBlock from host file data, and Amiga dates from host time.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/dos.h"
#include "os/exec.h"
#include "os/strutture/filehandle.h"
#include "os/strutture/fileinfoblock.h"
#include "os/strutture/filelock.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_memoria.h"

// Ties guest FileHandles and FileLocks to host records and turns host file data into guest
// structures. nuovo_lock and nuovo_handle allocate a guest block, claim a free record under its
// byte address and return that address divided by 4; os_dos_file multiplies by 4 again to find the
// record. A key of 0 marks a free record, so address 0 is refused before the search, or it would
// match one. ogg_libera gives the record back to the table but does not free the guest block.
OggettoDos *ogg_di(uint32_t indirizzo) {
    if (indirizzo == 0) return nullptr;
    for (OggettoDos &o : s_dos.oggetti)
        if (o.chiave == indirizzo) return &o;
    return nullptr;
}

void ogg_svuota(OggettoDos *o) {
    o->chiave = 0;
    o->flusso = nullptr;
    o->interattivo = 0;
    o->lock = 0;
    o->ultima = 0;
    o->percorso[0] = 0;
    o->enumerazione = false;
    o->voci = nullptr;
    o->n_voci = 0;
    o->prossima = 0;
}

OggettoDos *ogg_nuovo(uint32_t indirizzo) {
    for (OggettoDos &o : s_dos.oggetti) {
        if (o.chiave != 0) continue;
        ogg_svuota(&o);
        o.chiave = indirizzo;
        return &o;
    }
    return nullptr;
}

void ogg_chiudi_enumerazione(OggettoDos *o) {
    // Without a listing n_voci is 0 and voci is null, so nothing is freed; the resets below make a
    // second call harmless.
    for (int32_t i = 0; i < o->n_voci; i++)
        free(o->voci[i]);
    free(o->voci);
    o->voci = nullptr;
    o->n_voci = 0;
    o->prossima = 0;
    o->enumerazione = false;
}

void ogg_libera(OggettoDos *o) {
    if (!o) return;
    if (o->flusso) fclose(o->flusso);
    o->flusso = nullptr;
    ogg_chiudi_enumerazione(o);
    o->percorso[0] = 0;
    o->interattivo = 0;
    o->lock = 0;
    o->ultima = 0;
    o->chiave = 0;
}

uint32_t nuovo_lock(const char *host) {
    const uint32_t lock = os_alloca(filelock::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    if (lock == 0) return 0;
    OggettoDos *o = ogg_nuovo(lock);
    if (!o) {
        // With the table full no lookup could ever find this lock, so its guest block is given
        // back.
        os_libera(lock, filelock::DIM);
        return 0;
    }
    o->lock = 1;
    snprintf(o->percorso, sizeof o->percorso, "%s", host);
    m68k_write32(lock + filelock::fl_Access, uint32_t(filelock::SHARED_LOCK));
    return lock / 4;
}

uint32_t nuovo_handle(FILE *flusso, const char *host, int32_t interattivo) {
    const uint32_t fh = os_alloca(filehandle::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    if (fh == 0) return 0;
    OggettoDos *o = ogg_nuovo(fh);
    if (!o) {
        os_libera(fh, filehandle::DIM);
        return 0;
    }
    o->flusso = flusso;
    o->interattivo = interattivo;
    snprintf(o->percorso, sizeof o->percorso, "%s", host);
    return fh / 4;
}

const char *nome_finale(const char *host) {
    const char *barra = strrchr(host, '/');
    const char *rovescia = strrchr(host, '\\');
    // Both pointers lie in the same string, so the later separator wins: "a/b\c" gives "c". A path
    // that ends in a separator gives an empty name.
    if (rovescia && (!barra || rovescia > barra)) barra = rovescia;
    return barra ? barra + 1 : host;
}

FILE *os_dos_file(uint32_t handle) {
    const OggettoDos *o = ogg_di(handle * 4);
    if (!o || o->interattivo) return nullptr;
    return o->flusso;
}

FILE *os_dos_apri_host(const char *amiga, const char *modo) {
    char host[DIM_USCITA_PERCORSO];
    if (!percorso_host(amiga, host, sizeof host)) return nullptr;
    return lp_fopen(host, modo);
}

void scrivi_stringa(uint32_t indirizzo, uint32_t dimensione, const char *testo) {
    if (indirizzo == 0 || dimensione == 0) return;
    uint32_t i = 0;
    // The i + 1 keeps room for the NUL: with dimensione 4, "abcdef" is written as "abc" and a 0.
    for (; i + 1 < dimensione && testo[i]; i++)
        m68k_write8(indirizzo + i, uint8_t(testo[i]));
    m68k_write8(indirizzo + i, 0);
}

uint32_t secondi_amiga(int64_t t) {
    // Seconds from 1 January 1970 to 1 January 1978.
    constexpr int64_t DA_1970_A_1978 = 252460800;
    // The local offset: t against its own UTC broken-down time read back
    // as local time (the host decides daylight saving).
    const time_t tt = time_t(t);
    struct tm utc;
    gmtime_r(&tt, &utc);
    utc.tm_isdst = -1;
    // At one hour east of UTC, t = 252460800 breaks down to 00:00 UTC; read back as local time
    // that is t - 3600, so scarto is 3600 and the result is 3600, one in the morning local time.
    const int64_t come_locale = int64_t(mktime(&utc));
    const int64_t scarto = t - come_locale;
    return uint32_t(t + scarto - DA_1970_A_1978);
}

uint32_t os_secondi_amiga() {
    // The variable's value goes through secondi_amiga like the host clock's, so it counts as UTC
    // seconds since 1970 and gets the local offset too.
    const char *ora = getenv("AMIGA_ORA");
    int64_t t;
    if (ora)
        t = strtoll(ora, nullptr, 10) + int64_t(os_microsecondi() / 1000000u);
    else
        t = int64_t(time(nullptr));
    return secondi_amiga(t);
}

bool riempi_fib(uint32_t fib, const char *host, const char *nome) {
    // Cleared before lp_stat, so a false answer leaves a block of zeros and not old data.
    for (uint32_t i = 0; i < fileinfoblock::DIM; i++)
        m68k_write8(fib + i, 0);
    struct stat st;
    if (lp_stat(host, &st) != 0) return false;
    const bool cartella = S_ISDIR(st.st_mode);
    const int32_t tipo = cartella ? fileinfoblock::ST_USERDIR : fileinfoblock::ST_FILE;
    m68k_write32(fib + fileinfoblock::fib_DirEntryType, uint32_t(tipo));
    m68k_write32(fib + fileinfoblock::fib_EntryType, uint32_t(tipo));
    scrivi_stringa(fib + fileinfoblock::fib_FileName, fileinfoblock::MAX_NOME + 1, nome);
    const uint64_t dimensione = uint64_t(st.st_size);
    m68k_write32(fib + fileinfoblock::fib_Size, cartella ? 0 : uint32_t(dimensione));
    // Rounds up: one byte takes one block, an empty file none.
    m68k_write32(
        fib + fileinfoblock::fib_NumBlocks,
        uint32_t((dimensione + fileinfoblock::BYTE_BLOCCO - 1) / fileinfoblock::BYTE_BLOCCO));
    // A time before 1978 comes back wrapped to a large unsigned value; read as signed it is
    // negative and is held at day 0.
    int64_t secondi = int32_t(secondi_amiga(int64_t(st.st_mtime)));
    if (secondi < 0) secondi = 0;
    // The date is three longs: days, minutes of the day, and fiftieths of a second within the
    // minute. 90061 seconds give 1, 61 and 50.
    m68k_write32(fib + fileinfoblock::fib_Date + 0, uint32_t(secondi / 86400));
    m68k_write32(fib + fileinfoblock::fib_Date + 4, uint32_t(secondi % 86400 / 60));
    m68k_write32(fib + fileinfoblock::fib_Date + 8, uint32_t(secondi % 60 * 50));
    return true;
}
