/* A vertical-blank server that waits: it sends a 30,000 us timer request
   and Waits for its reply from inside the frame. The wait ends because the
   frame clock moves on inside the frame (two frames here, seen through
   TR_GETSYSTIME), instead of spinning for ever. Returns 0, or the number
   of the check that failed. */
#include "../exec_ospite.h"

static struct MsgPort *porta;
static struct timerequest *richiesta;
static struct timerequest ora;
static volatile int chiamate;
static volatile ULONG ricevuti;
static volatile uint64_t passati;

static void server(void) {
    if (chiamate++) return;
    const uint64_t prima = adesso_us(&ora);
    richiesta->tr_node.io_Command = TR_ADDREQUEST;
    richiesta->tv_secs = 0;
    richiesta->tv_micro = 30000;
    SendIO(&richiesta->tr_node);
    ricevuti = Wait(1UL << porta->mp_SigBit);
    passati = adesso_us(&ora) - prima;
}

int main(void) {
    porta = CreateMsgPort();
    if (!porta) return 1;
    richiesta = (struct timerequest *)CreateIORequest(porta, sizeof(struct timerequest));
    if (!richiesta) return 2;
    if (OpenDevice("timer.device", 0, &richiesta->tr_node, 0) != 0) return 3;
    memcpy(&ora, richiesta, sizeof ora);
    ora.tr_node.io_Message.mn_ReplyPort = 0;

    struct Interrupt is;
    memset(&is, 0, sizeof is);
    is.is_Node.ln_Name = "aspetta";
    is.is_Code = server;
    AddIntServer(INTB_VERTB, &is);
    /* Five frames pass while the main program waits. */
    struct timerequest pausa;
    memcpy(&pausa, &ora, sizeof pausa);
    pausa.tr_node.io_Command = TR_ADDREQUEST;
    pausa.tv_micro = 100000;
    DoIO(&pausa.tr_node);
    RemIntServer(INTB_VERTB, &is);

    if (chiamate < 1) return 4;
    if (ricevuti != 1UL << porta->mp_SigBit) return 5;
    if (passati != 40000) return 6;
    if (GetMsg(porta) != &richiesta->tr_node.io_Message) return 7;
    return 0;
}
