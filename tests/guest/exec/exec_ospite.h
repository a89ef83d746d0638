/* exec's records as the exec test programs use them, in the AmigaOS
   layouts (the m68k ABI aligns longwords to 2 bytes, as AmigaOS does), and
   the helpers those programs share. */
#ifndef EXEC_OSPITE_H
#define EXEC_OSPITE_H

#include "ospite.h"

/* Mirrors exec's records in memory so that test programs can fill them in and pass them to the
   system's calls, with assertions pinning the sizes and offsets. Larger records embed a Node or a
   Message as their first member, which lets one address serve as both. The two helpers at the end
   prepare a task for AddTask and read the clock through a timer request. */
struct Node {
    struct Node *ln_Succ, *ln_Pred;
    UBYTE ln_Type;
    BYTE ln_Pri;
    char *ln_Name;
};
/* The three pointers double as end nodes: lh_Tail stays 0 and stops a walk along ln_Succ. An empty
   list has lh_Head pointing at lh_Tail and lh_TailPred at lh_Head. */
struct List {
    struct Node *lh_Head, *lh_Tail, *lh_TailPred;
    UBYTE lh_Type, l_pad;
};
struct Task {
    struct Node tc_Node;
    UBYTE tc_Flags, tc_State;
    BYTE tc_IDNestCnt, tc_TDNestCnt;
    ULONG tc_SigAlloc, tc_SigWait, tc_SigRecvd, tc_SigExcept;
    UWORD tc_TrapAlloc, tc_TrapAble;
    void *tc_ExceptData, *tc_ExceptCode, *tc_TrapData, *tc_TrapCode;
    void *tc_SPReg, *tc_SPLower, *tc_SPUpper;
    void *tc_Switch, *tc_Launch;
    struct List tc_MemEntry;
    void *tc_UserData;
};
/* 14 bytes of Node, 4 of flags and counts, 16 of signals, 4 of traps and 16 of pointers make 54. */
_Static_assert(__builtin_offsetof(struct Task, tc_SPReg) == 54, "Task");
_Static_assert(sizeof(struct Task) == 92, "Task");
struct MsgPort {
    struct Node mp_Node;
    UBYTE mp_Flags, mp_SigBit;
    struct Task *mp_SigTask;
    struct List mp_MsgList;
};
_Static_assert(sizeof(struct MsgPort) == 34, "MsgPort");
struct Message {
    struct Node mn_Node;
    struct MsgPort *mn_ReplyPort;
    UWORD mn_Length;
};
struct IORequest {
    struct Message io_Message;
    void *io_Device, *io_Unit;
    UWORD io_Command;
    UBYTE io_Flags;
    BYTE io_Error;
};
_Static_assert(sizeof(struct IORequest) == 32, "IORequest");
struct timerequest {
    struct IORequest tr_node;
    ULONG tv_secs, tv_micro;
};
struct Interrupt {
    struct Node is_Node;
    void *is_Data;
    void (*is_Code)(void);
};
struct SignalSemaphore {
    struct Node ss_Link;
    WORD ss_NestCount;
    struct Node *ss_WaitQueue[3];
    struct Node *ss_MultipleLink[3];
    struct Task *ss_Owner;
    WORD ss_QueueCount;
};
_Static_assert(__builtin_offsetof(struct SignalSemaphore, ss_Owner) == 40, "SignalSemaphore");
_Static_assert(sizeof(struct SignalSemaphore) == 46, "SignalSemaphore");

void AddHead(struct List *list, struct Node *node);
void AddTail(struct List *list, struct Node *node);
void Remove(struct Node *node);
void Enqueue(struct List *list, struct Node *node);
struct Library *MakeLibrary(const void *vectors, const void *structure, ULONG (*init)(void),
                            ULONG dataSize, BPTR segList);

#define CMD_WRITE 3
#define TR_ADDREQUEST 9
#define TR_GETSYSTIME 10
#define INTB_VERTB 5
#define NT_REPLYMSG 7
#define NT_FREEMSG 6

/* A Task with a stack of its own, ready for AddTask. */
static inline struct Task *nuovo_task(const char *nome, ULONG pila) {
    struct Task *t = AllocMem(sizeof(struct Task), MEMF_PUBLIC | MEMF_CLEAR);
    char *basso = AllocMem(pila, MEMF_PUBLIC | MEMF_CLEAR);
    if (!t || !basso) return 0;
    /* Only the pointer is stored, so the name must outlive the task. */
    t->tc_Node.ln_Name = (char *)nome;
    t->tc_SPLower = basso;
    t->tc_SPUpper = basso + pila;
    /* The 68000 stack grows downwards, so it starts at the upper bound. */
    t->tc_SPReg = basso + pila;
    return t;
}

/* The Amiga time in microseconds, from timer.device's TR_GETSYSTIME. */
static inline uint64_t adesso_us(struct timerequest *r) {
    /* The request must already be open on timer.device; its command and time fields are
       overwritten. */
    r->tr_node.io_Command = TR_GETSYSTIME;
    DoIO(&r->tr_node);
    /* Widening before the product matters: 5000 seconds already exceed 32 bits in microseconds. */
    return (uint64_t)r->tv_secs * 1000000u + r->tv_micro;
}

#endif
