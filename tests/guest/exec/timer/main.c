/* timer.device over the emulated clock (20,000 us a frame): a request of
   1 us ends at the next frame, one of 30,000 us two frames on; the Amiga
   time read with TR_GETSYSTIME moves by whole frames. Returns 0, or the
   number of the check that failed. */
#include "../exec_ospite.h"

static int aspetta(struct timerequest *r, ULONG micro, uint64_t *passati) {
    struct timerequest ora;
    memcpy(&ora, r, sizeof ora);
    ora.tr_node.io_Message.mn_ReplyPort = 0;
    const uint64_t prima = adesso_us(&ora);
    r->tr_node.io_Command = TR_ADDREQUEST;
    r->tv_secs = 0;
    r->tv_micro = micro;
    SendIO(&r->tr_node);
    if (CheckIO(&r->tr_node)) return 0;
    if (WaitIO(&r->tr_node) != 0) return 0;
    *passati = adesso_us(&ora) - prima;
    return 1;
}

int main(void) {
    struct MsgPort *porta = CreateMsgPort();
    if (!porta) return 1;
    struct timerequest *r =
        (struct timerequest *)CreateIORequest(porta, sizeof(struct timerequest));
    if (!r) return 2;
    if (OpenDevice("timer.device", 0, &r->tr_node, 0) != 0) return 3;
    uint64_t passati = 0;
    if (!aspetta(r, 1, &passati)) return 4;
    if (passati != 20000) return 5;
    if (!aspetta(r, 30000, &passati)) return 6;
    if (passati != 40000) return 7;
    if (GetMsg(porta) != 0) return 8; /* WaitIO took the reply off the port */
    /* Two readings within one frame agree. */
    struct timerequest a, b;
    memcpy(&a, r, sizeof a);
    memcpy(&b, r, sizeof b);
    a.tr_node.io_Message.mn_ReplyPort = b.tr_node.io_Message.mn_ReplyPort = 0;
    if (adesso_us(&a) != adesso_us(&b)) return 9;
    CloseDevice(&r->tr_node);
    DeleteIORequest(&r->tr_node);
    DeleteMsgPort(porta);
    return 0;
}
