/* exec's list vectors from the guest: AddHead, AddTail, Remove and
   Enqueue (by priority, after the nodes of the same priority), each list
   checked through both directions of its links; then MakeLibrary refusing
   a vector table that never ends, which must return 0 instead of running
   over memory. Returns 0, or the number of the first check that failed. */
#include "../exec_ospite.h"

static void nuova_lista(struct List *l) {
    l->lh_Head = (struct Node *)&l->lh_Tail;
    l->lh_Tail = 0;
    l->lh_TailPred = (struct Node *)&l->lh_Head;
}

/* The list's priorities, head to tail, as a string of letters (the node's
   name), checked backwards too. */
static int uguale(struct List *l, const char *attese) {
    int n = 0;
    struct Node *ultimo = (struct Node *)&l->lh_Head;
    for (struct Node *x = l->lh_Head; x->ln_Succ; x = x->ln_Succ, n++) {
        if (attese[n] != x->ln_Name[0] || x->ln_Pred != ultimo) return 0;
        ultimo = x;
    }
    if (attese[n] != 0 || l->lh_TailPred != ultimo) return 0;
    return 1;
}

int main(void) {
    struct List l;
    nuova_lista(&l);
    static struct Node n[6];
    static char nomi[6][2] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; i++) {
        memset(&n[i], 0, sizeof n[i]);
        n[i].ln_Name = nomi[i];
    }

    AddTail(&l, &n[0]);
    AddHead(&l, &n[1]);
    AddTail(&l, &n[2]);
    if (!uguale(&l, "bac")) return 1;
    Remove(&n[0]); /* the middle */
    if (!uguale(&l, "bc")) return 2;
    Remove(&n[1]); /* the head */
    Remove(&n[2]); /* the last */
    if (!uguale(&l, "")) return 3;

    /* Enqueue: higher priority nearer the head; an equal priority goes
       after those already there. */
    const BYTE pri[6] = {0, 5, -3, 5, 10, 0};
    for (int i = 0; i < 6; i++) {
        n[i].ln_Pri = pri[i];
        Enqueue(&l, &n[i]);
    }
    if (!uguale(&l, "ebdafc")) return 4;
    Remove(&n[4]);
    AddHead(&l, &n[4]);
    if (!uguale(&l, "ebdafc")) return 5;

    /* MakeLibrary: a table of 16-bit offsets (first word $FFFF) and a table
       of addresses, neither with its end mark, must be refused. Memory
       past the tables is filled so that no end mark can be found. */
    const ULONG n_parole = 40000;
    UWORD *relativa = AllocMem(n_parole * 2, 0);
    if (!relativa) return 6;
    for (ULONG i = 0; i < n_parole; i++) relativa[i] = 0x0010;
    relativa[0] = 0xFFFF;
    if (MakeLibrary(relativa, 0, 0, 34, 0) != 0) return 7;
    ULONG *assoluta = AllocMem(n_parole * 4, 0);
    if (!assoluta) return 8;
    for (ULONG i = 0; i < n_parole; i++) assoluta[i] = 0x00F00000;
    if (MakeLibrary(assoluta, 0, 0, 34, 0) != 0) return 9;
    /* The same tables with their end marks make a library. */
    relativa[3] = 0xFFFF;
    struct Library *b = MakeLibrary(relativa, 0, 0, 34, 0);
    if (!b) return 10;
    if (*(UWORD *)((UBYTE *)b + 16) != 12 || *(UWORD *)((UBYTE *)b - 6) != 0x4EF9) return 11;
    FreeMem(assoluta, n_parole * 4);
    FreeMem(relativa, n_parole * 2);
    return 0;
}
