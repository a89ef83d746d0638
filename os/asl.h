// asl.library's file requester, answered by the game's own requester
// routine, by AMIGA_ASL_FILE in headless runs, or by the host's file
// dialog (zenity); and the native override of req.library's
// FileRequester with the quick save.
#pragma once

#include <cstdint>

// FileRequester in guest memory (the AmigaOS offsets this library uses and
// its own fields after them).
namespace filerequester {
constexpr uint32_t fr_File = 4;     // u32, the file buffer
constexpr uint32_t fr_Drawer = 8;   // u32, the drawer buffer
constexpr uint32_t fr_Pattern = 52; // u32, the pattern buffer
constexpr uint32_t BUF_FILE = 128;
constexpr uint32_t BUF_DRAWER = 384;
constexpr uint32_t BUF_PATTERN = 640;
constexpr uint32_t DIM_BUF = 256;
constexpr uint32_t TITOLO = 116;    // u32, the title text or 0
constexpr uint32_t SALVA = 120;     // u32, 1 save mode, 0 open mode
constexpr uint32_t TIPO = 124;      // u32, the type given at allocation
constexpr uint32_t DIM = 896;
static_assert(BUF_PATTERN + DIM_BUF == DIM);
} // namespace filerequester

// Tags read.
constexpr uint32_t ASLFR_TitleText = 0x80080001;
constexpr uint32_t ASLFR_InitialFile = 0x80080008;
constexpr uint32_t ASLFR_InitialDrawer = 0x80080009;
constexpr uint32_t ASLFR_InitialPattern = 0x8008000A;
constexpr uint32_t ASLFR_Flags1 = 0x80080014;
constexpr uint32_t ASLFR_DoSaveMode = 0x8008002C;
constexpr uint32_t FRF_DOSAVEMODE = 1u << 5;

// The game's requester block (fixed addresses of the game's program).
namespace req_gioco {
constexpr uint32_t INGRESSO = 0x2C0CCE;  // the routine; used while it holds FIRMA
constexpr uint16_t FIRMA = 0x206F;
constexpr uint32_t BLOCCO = 0x44F7CE;    // its parameter block
constexpr uint32_t DIM_BLOCCO = 768;
constexpr uint32_t PUNT_TITOLO = 0x44F7D0;
constexpr uint32_t PUNT_CARTELLA = 0x44F7D4;  // not 0 while the block is live
constexpr uint32_t PUNT_FILE = 0x44F7D8;
constexpr uint32_t PUNT_QUARTO = 0x44F7DC;
constexpr uint32_t FINESTRA = 0x44F7E0;
constexpr uint32_t FLAG = 0x44F7EC;      // u32
constexpr uint32_t SCHEMA_1 = 0x44F846;  // 32 bytes
constexpr uint32_t SCHEMA_2 = 0x44F866;  // 32 bytes
constexpr uint32_t DIM_SCHEMA = 32;
constexpr uint32_t A4 = 0x4C8F68;
constexpr uint32_t FLAG_SALVA = 0x8C4;
constexpr uint32_t FLAG_APRI = 0x44;
} // namespace req_gioco

// req.library's ReqFileRequester fields used.
namespace reqfilerequester {
constexpr uint32_t Dir = 6;       // u32 string
constexpr uint32_t File = 10;     // u32 string
constexpr uint32_t PathName = 14; // u32 string
constexpr uint32_t Flags = 30;    // u32
constexpr uint32_t FRQSAVING = 0x800;
} // namespace reqfilerequester

// Creates asl.library and resets the requester state (start hook).
void os_asl_init();
// Installs the native FileRequester (LVO -84) of req.library, which must
// be registered already (start hook).
void os_req_aggancia();
// The file requester's per-frame step.
void os_asl_quadro();

// The game's requester over an asl request: 1 chosen, 0 cancelled, -1 not
// available.
int req_del_gioco(uint32_t richiesta, const char *titolo, const char *cartella, const char *file,
                  int salva);
// Writes a chosen host path back into the requester's file and drawer.
void risposta(uint32_t richiesta, const char *host);
// Writes at most 31 characters of the text and NULs up to 32 bytes.
void scrivi_schema(uint32_t indirizzo, const char *testo);
// req.library's FileRequester: A0 the ReqFileRequester; D0.
void r_filerequester();
