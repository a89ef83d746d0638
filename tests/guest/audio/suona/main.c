/* audio.device heard through the WAV dump: a channel allocated with the
   open, a known sample played once with DoIO, then frames of silence until
   the runner's frame limit ends the run. Returns (only on a failure) the
   number of the check that failed. */
#include "../audio_ospite.h"

/* The sample the test expects: 256 bytes, value (i * 37) mod 201 - 100,
   never 0 at its start. */
#define LUNGHEZZA 256
#define PERIODO 200
#define VOLUME 50

int main(void) {
    struct MsgPort *porta = CreateMsgPort();
    if (!porta) return 1;
    struct IOAudio *a = (struct IOAudio *)CreateIORequest(porta, sizeof(struct IOAudio));
    if (!a) return 2;
    static UBYTE mappa[] = {1, 2, 4, 8};
    a->ioa_Data = mappa;
    a->ioa_Length = sizeof mappa;
    if (OpenDevice("audio.device", 0, &a->ioa_Request, 0) != 0) return 3;
    if ((ULONG)a->ioa_Request.io_Unit != 1 || a->ioa_AllocKey == 0) return 4;

    BYTE *campione = AllocMem(LUNGHEZZA, MEMF_CHIP);
    if (!campione) return 5;
    for (int i = 0; i < LUNGHEZZA; i++)
        campione[i] = (BYTE)((i * 37) % 201 - 100);
    campione[0] = 90;
    a->ioa_Request.io_Command = CMD_WRITE;
    a->ioa_Request.io_Flags = ADIOF_PERVOL;
    a->ioa_Data = (UBYTE *)campione;
    a->ioa_Length = LUNGHEZZA;
    a->ioa_Period = PERIODO;
    a->ioa_Volume = VOLUME;
    a->ioa_Cycles = 1;
    if (DoIO(&a->ioa_Request) != 0) return 6;

    /* Silence from here to the end of the run. */
    struct timerequest *t =
        (struct timerequest *)CreateIORequest(porta, sizeof(struct timerequest));
    if (!t || OpenDevice("timer.device", 0, &t->tr_node, 0) != 0) return 7;
    for (;;) {
        t->tr_node.io_Command = TR_ADDREQUEST;
        t->tv_secs = 0;
        t->tv_micro = 20000;
        DoIO(&t->tr_node);
    }
}
