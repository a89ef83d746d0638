/* audio.device's AbortIO and ADCMD_SETPREC from the guest.

   SETPREC: a channel held at precedence 50 is not taken by an allocation at
   20; once SETPREC lowers it to -10, the same allocation takes it.

   AbortIO: a write playing at the head of its channel's queue, a write
   queued behind another, a pending ADCMD_WAITCYCLE and a pending
   ADCMD_LOCK each come back at once with IOERR_ABORTED; a request that is
   nowhere (already done) is left alone.

   Returns 0, or the number of the first check that failed. */
#include "../audio_ospite.h"

#define ADCMD_SETPREC 10
#define ADCMD_LOCK 13
#define ADCMD_WAITCYCLE 14
#define ADCMD_ALLOCATE 32
#define ADIOF_NOWAIT 0x40
#define IOERR_ABORTED (-2)
#define ADIOERR_ALLOCFAILED (-10)

static struct IOAudio *copia(struct MsgPort *porta, const struct IOAudio *da) {
    struct IOAudio *r = (struct IOAudio *)CreateIORequest(porta, sizeof(struct IOAudio));
    if (r) {
        memcpy(r, da, sizeof *r);
        r->ioa_Request.io_Message.mn_ReplyPort = porta;
    }
    return r;
}

int main(void) {
    struct MsgPort *porta = CreateMsgPort();
    if (!porta) return 1;
    struct IOAudio *a = (struct IOAudio *)CreateIORequest(porta, sizeof(struct IOAudio));
    if (!a) return 2;
    static UBYTE sinistro[] = {1};
    a->ioa_Data = sinistro;
    a->ioa_Length = sizeof sinistro;
    a->ioa_Request.io_Message.mn_Node.ln_Pri = 0;
    if (OpenDevice("audio.device", 0, &a->ioa_Request, 0) != 0) return 3;
    if ((ULONG)a->ioa_Request.io_Unit != 1) return 4;

    /* SETPREC up to 50: an allocation at 20 of the same channel fails. */
    a->ioa_Request.io_Command = ADCMD_SETPREC;
    a->ioa_Request.io_Message.mn_Node.ln_Pri = 50;
    if (DoIO(&a->ioa_Request) != 0) return 5;
    struct IOAudio *b = (struct IOAudio *)CreateIORequest(porta, sizeof(struct IOAudio));
    if (!b) return 6;
    b->ioa_Request.io_Device = a->ioa_Request.io_Device;
    b->ioa_Request.io_Command = ADCMD_ALLOCATE;
    b->ioa_Request.io_Flags = ADIOF_NOWAIT;
    b->ioa_Request.io_Message.mn_Node.ln_Pri = 20;
    b->ioa_Data = sinistro;
    b->ioa_Length = sizeof sinistro;
    if (DoIO(&b->ioa_Request) != ADIOERR_ALLOCFAILED) return 7;
    /* SETPREC down to -10: now it is taken. */
    a->ioa_Request.io_Command = ADCMD_SETPREC;
    a->ioa_Request.io_Message.mn_Node.ln_Pri = -10;
    if (DoIO(&a->ioa_Request) != 0) return 8;
    b->ioa_Request.io_Command = ADCMD_ALLOCATE;
    b->ioa_Request.io_Flags = ADIOF_NOWAIT;
    b->ioa_Request.io_Message.mn_Node.ln_Pri = 20;
    if (DoIO(&b->ioa_Request) != 0) return 9;
    if ((ULONG)b->ioa_Request.io_Unit != 1) return 10;

    /* Two long writes on b's channel: the first plays, the second waits. */
    enum { LUNGHEZZA = 4096 };
    BYTE *campione = AllocMem(LUNGHEZZA, MEMF_CHIP | MEMF_CLEAR);
    if (!campione) return 11;
    b->ioa_Request.io_Command = CMD_WRITE;
    b->ioa_Request.io_Flags = ADIOF_PERVOL;
    b->ioa_Data = (UBYTE *)campione;
    b->ioa_Length = LUNGHEZZA;
    b->ioa_Period = 500;
    b->ioa_Volume = 64;
    b->ioa_Cycles = 100;
    struct IOAudio *w1 = copia(porta, b), *w2 = copia(porta, b);
    struct IOAudio *ciclo = copia(porta, b), *blocco = copia(porta, b);
    if (!w1 || !w2 || !ciclo || !blocco) return 12;
    SendIO(&w1->ioa_Request);
    SendIO(&w2->ioa_Request);
    if (CheckIO(&w1->ioa_Request) || CheckIO(&w2->ioa_Request)) return 13;
    ciclo->ioa_Request.io_Command = ADCMD_WAITCYCLE;
    SendIO(&ciclo->ioa_Request);
    if (CheckIO(&ciclo->ioa_Request)) return 14;
    blocco->ioa_Request.io_Command = ADCMD_LOCK;
    SendIO(&blocco->ioa_Request);
    if (CheckIO(&blocco->ioa_Request)) return 15;

    /* The queued one first, then the one playing, then the waits. */
    AbortIO(&w2->ioa_Request);
    if (WaitIO(&w2->ioa_Request) != IOERR_ABORTED) return 16;
    if (CheckIO(&w1->ioa_Request)) return 17;
    AbortIO(&w1->ioa_Request);
    if (WaitIO(&w1->ioa_Request) != IOERR_ABORTED) return 18;
    AbortIO(&ciclo->ioa_Request);
    if (WaitIO(&ciclo->ioa_Request) != IOERR_ABORTED) return 19;
    AbortIO(&blocco->ioa_Request);
    if (WaitIO(&blocco->ioa_Request) != IOERR_ABORTED) return 20;
    /* Done already: AbortIO leaves its error alone. */
    AbortIO(&w1->ioa_Request);
    if (w1->ioa_Request.io_Error != IOERR_ABORTED) return 21;
    if (GetMsg(porta) != 0) return 22;
    return 0;
}
