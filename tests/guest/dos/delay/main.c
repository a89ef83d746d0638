/* Delay through the tasks' frame wait. A secondary task's Delay(10) parks
   it frame by frame while the main task, calling Delay(1) in a loop, ends
   those frames and counts them: the secondary sees the main task's count
   move on during its wait, and its wait spans exactly ten frames. Then a
   vertical-blank server calls Delay from inside the frame: the clock moves
   on there (seen through TR_GETSYSTIME), and a Delay longer than a Wait
   there may go stops after 50 frames. Returns 0, or the number of the
   check that failed. */
#include "../../exec/exec_ospite.h"

static struct Task *principale;
static volatile ULONG vb;
static volatile int contati, visti, fatto;
static volatile ULONG inizio, fine;

static struct timerequest ora;
static volatile int chiamate;
static volatile uint64_t breve, lungo;

static void conta(void) {
    vb++;
}

static void secondo(void) {
    inizio = vb;
    Delay(10);
    fine = vb;
    visti = contati;
    fatto = 1;
}

static void server(void) {
    if (chiamate++) return;
    uint64_t prima = adesso_us(&ora);
    Delay(3);
    breve = adesso_us(&ora) - prima;
    prima = adesso_us(&ora);
    Delay(200);
    lungo = adesso_us(&ora) - prima;
}

int main(void) {
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 1;
    principale = FindTask(0);

    struct Interrupt vbi;
    memset(&vbi, 0, sizeof vbi);
    vbi.is_Node.ln_Name = "conta";
    vbi.is_Code = conta;
    AddIntServer(INTB_VERTB, &vbi);

    struct Task *b = nuovo_task("ritardo", 4096);
    if (!b) return 2;
    AddTask(b, (void *)secondo, 0);
    /* The secondary parked at its first tick and the main task runs. */
    if (fatto) return 3;
    while (!fatto) {
        Delay(1);
        if (++contati > 100) return 4;
    }
    if (fine - inizio != 10) return 5;
    if (visti != 9) return 6;
    if (contati != 10) return 7;
    RemIntServer(INTB_VERTB, &vbi);

    /* Delay from inside the frame. */
    struct timerequest *richiesta =
        (struct timerequest *)CreateIORequest(CreateMsgPort(), sizeof(struct timerequest));
    if (!richiesta) return 8;
    if (OpenDevice("timer.device", 0, &richiesta->tr_node, 0) != 0) return 9;
    memcpy(&ora, richiesta, sizeof ora);
    ora.tr_node.io_Message.mn_ReplyPort = 0;
    struct Interrupt is;
    memset(&is, 0, sizeof is);
    is.is_Node.ln_Name = "ritarda";
    is.is_Code = server;
    AddIntServer(INTB_VERTB, &is);
    while (!chiamate)
        Delay(1);
    RemIntServer(INTB_VERTB, &is);
    if (breve != 3 * 20000) return 10;
    if (lungo != 50 * 20000) return 11;

    CloseLibrary(DOSBase);
    return 0;
}
