/* A message round trip between two tasks: the second makes its port and
   waits on it, the first sends a message and waits for the reply, which
   comes back changed. Returns 0, or the number of the check that failed. */
#include "../exec_ospite.h"

struct Lettera {
    struct Message m;
    ULONG valore;
};

static struct MsgPort *volatile porta_b;

static void ricevente(void) {
    porta_b = CreateMsgPort();
    WaitPort(porta_b);
    struct Lettera *l = (struct Lettera *)GetMsg(porta_b);
    l->valore = l->valore * 2 + 1;
    ReplyMsg(&l->m);
}

int main(void) {
    struct MsgPort *risposta = CreateMsgPort();
    if (!risposta) return 1;
    struct Task *b = nuovo_task("ricevente", 4096);
    if (!b) return 2;
    AddTask(b, (void *)ricevente, 0);
    if (!porta_b) return 3;
    if (porta_b->mp_SigTask != b) return 4;
    struct Lettera l;
    memset(&l, 0, sizeof l);
    l.m.mn_ReplyPort = risposta;
    l.m.mn_Length = sizeof l;
    l.valore = 20;
    PutMsg(porta_b, &l.m);
    if (WaitPort(risposta) != &l.m) return 5;
    if (GetMsg(risposta) != &l.m) return 6;
    if (l.valore != 41) return 7;
    if (l.m.mn_Node.ln_Type != NT_REPLYMSG) return 8;
    if (GetMsg(risposta) != 0) return 9;
    DeleteMsgPort(risposta);
    return 0;
}
