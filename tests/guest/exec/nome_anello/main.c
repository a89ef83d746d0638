/* FindName over a list whose only node links to itself and whose name
   never matches: exec walks it for ever, as AmigaOS would. Only the
   watchdog ends the program; when FindName ever came back the program
   returns 1. */
#include "ospite.h"

struct Node {
    struct Node *ln_Succ, *ln_Pred;
    UBYTE ln_Type;
    BYTE ln_Pri;
    const char *ln_Name;
};
struct List {
    struct Node *lh_Head, *lh_Tail, *lh_TailPred;
    UBYTE lh_Type, l_pad;
};
_Static_assert(sizeof(struct Node) == 14, "Node");

struct Node *FindName(struct List *list, const char *name);

static struct Node nodo;
static struct List lista;

int main(void) {
    nodo.ln_Succ = &nodo;
    nodo.ln_Pred = &nodo;
    nodo.ln_Name = "anello";
    lista.lh_Head = &nodo;
    lista.lh_TailPred = &nodo;
    FindName(&lista, "altro");
    return 1;
}
