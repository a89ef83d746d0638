/* Switch tables: a small stack machine whose dense opcode switch the
   compiler turns into a jump table, running a program that sums the
   primes below a bound and the digits of a factorial-like product. */
#include "../differenziale.h"

/* The slots are not cleared between runs, and popped values stay in them, so the final contents
   depend on both programs and their order. */
uint32_t scelte_pila[64];
uint32_t scelte_stato[4];

/* The values run from 0 without gaps, and the bytecode stores them directly as 16-bit words. */
enum {
    OP_SPINGI, OP_DUP, OP_SCAMBIA, OP_SOPRA, OP_TOGLI, OP_SOMMA, OP_SOTTRAI, OP_MOLT,
    OP_DIVIDI, OP_RESTO, OP_MINORE, OP_UGUALE, OP_SALTA, OP_SALTA_SE_ZERO, OP_CARICA, OP_SALVA,
    OP_FINE, OP_NEG, OP_E, OP_O,
};

/* Runs the n words at p, with var as the variables. Operands follow their opcode in the same
   array, and sp is the next free slot, so the top is at sp - 1. The program itself must keep its
   depth within the 64 slots. Returns the number of instructions executed, or -1 for an unknown
   opcode. */
static int32_t scelte_esegui(const int16_t *p, int n, uint32_t *var) {
    int pc = 0, sp = 0, passi = 0;
    /* The step limit ends a program that loops for ever; it then returns the count just as a
       normal end does. */
    while (pc < n && passi < 200000) {
        passi++;
        int op = p[pc++];
        uint32_t a, b;
        switch (op) {
        /* The 16-bit operand is sign-extended before it becomes unsigned, so -1 would push
           0xFFFFFFFF. */
        case OP_SPINGI: scelte_pila[sp++] = (uint32_t)p[pc++]; break;
        /* The increment is a separate statement because reading sp - 1 and changing sp in one
           assignment would be undefined. */
        case OP_DUP: scelte_pila[sp] = scelte_pila[sp - 1]; sp++; break;
        case OP_SCAMBIA: a = scelte_pila[sp - 1]; scelte_pila[sp - 1] = scelte_pila[sp - 2]; scelte_pila[sp - 2] = a; break;
        case OP_SOPRA: scelte_pila[sp] = scelte_pila[sp - 2]; sp++; break;
        case OP_TOGLI: sp--; break;
        case OP_SOMMA: b = scelte_pila[--sp]; scelte_pila[sp - 1] += b; break;
        /* The top is the right-hand operand: pushing 7 and then 5 leaves 7 - 5 = 2. The other
           two-operand opcodes follow the same order. */
        case OP_SOTTRAI: b = scelte_pila[--sp]; scelte_pila[sp - 1] -= b; break;
        case OP_MOLT: b = scelte_pila[--sp]; scelte_pila[sp - 1] *= b; break;
        /* Division by zero yields 0 here, and so does the remainder below, so neither machine
           traps. */
        case OP_DIVIDI: b = scelte_pila[--sp]; scelte_pila[sp - 1] = b ? scelte_pila[sp - 1] / b : 0; break;
        case OP_RESTO: b = scelte_pila[--sp]; scelte_pila[sp - 1] = b ? scelte_pila[sp - 1] % b : 0; break;
        case OP_MINORE: b = scelte_pila[--sp]; scelte_pila[sp - 1] = scelte_pila[sp - 1] < b; break;
        case OP_UGUALE: b = scelte_pila[--sp]; scelte_pila[sp - 1] = scelte_pila[sp - 1] == b; break;
        /* Targets are absolute word indexes from the start of the program, so inserting a word
           means renumbering the jumps past it. */
        case OP_SALTA: pc = p[pc]; break;
        /* The tested value is popped either way. When it is not zero, pc + 1 steps over the target
           word. */
        case OP_SALTA_SE_ZERO: a = scelte_pila[--sp]; pc = a ? pc + 1 : p[pc]; break;
        case OP_CARICA: scelte_pila[sp++] = var[p[pc++]]; break;
        case OP_SALVA: var[p[pc++]] = scelte_pila[--sp]; break;
        case OP_FINE: return passi;
        case OP_NEG: scelte_pila[sp - 1] = (uint32_t)0 - scelte_pila[sp - 1]; break;
        case OP_E: b = scelte_pila[--sp]; scelte_pila[sp - 1] &= b; break;
        case OP_O: b = scelte_pila[--sp]; scelte_pila[sp - 1] |= b; break;
        default: return -1;
        }
    }
    return passi;
}

/* A second, sparse switch: classes of characters. */
static int classe(int c) {
    switch (c) {
    case ' ': case '\t': return 1;
    case '.': case ',': case ';': case ':': return 2;
    case '(': case ')': case '[': case ']': return 3;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': return 4;
    case '+': case '-': case '*': case '/': return 5;
    /* Letters are tested as a range instead of listed as cases. Capitals, such as the Z in the
       test string, fall to class 0. */
    default: return (c >= 'a' && c <= 'z') ? 6 : 0;
    }
}

uint32_t diff_scelte(void) {
    /* The prime sieve, by trial division, written out as bytecode. */
    /* Variables: 0 n, 1 d, 2 sum, 3 bound. */
    static const int16_t primi[] = {
        OP_SPINGI, 2, OP_SALVA, 0,                                   /* 0: n = 2 */
        OP_SPINGI, 0, OP_SALVA, 2,                                   /* 4: sum = 0 */
        OP_CARICA, 0, OP_CARICA, 3, OP_MINORE, OP_SALTA_SE_ZERO, 63, /* 8: while n < bound */
        OP_SPINGI, 2, OP_SALVA, 1,                                   /* 15: d = 2 */
        OP_CARICA, 0, OP_CARICA, 1, OP_DUP, OP_MOLT, OP_MINORE,      /* 19: n < d*d ? */
        OP_SALTA_SE_ZERO, 38,                                        /* 26: no: test d */
        OP_CARICA, 2, OP_CARICA, 0, OP_SOMMA, OP_SALVA, 2,           /* 28: sum += n */
        OP_SALTA, 54,                                                /* 35: next n */
        OP_FINE,                                                     /* 37: unused */
        OP_CARICA, 0, OP_CARICA, 1, OP_RESTO, OP_SALTA_SE_ZERO, 54,  /* 38: n % d == 0: next n */
        OP_CARICA, 1, OP_SPINGI, 1, OP_SOMMA, OP_SALVA, 1,           /* 45: d++ */
        OP_SALTA, 19,                                                /* 52 */
        OP_CARICA, 0, OP_SPINGI, 1, OP_SOMMA, OP_SALVA, 0,           /* 54: n++ */
        OP_SALTA, 8,                                                 /* 61 */
        OP_FINE,                                                     /* 63 */
    };
    /* The bound is 400, so d never has to pass 20: 20 * 20 exceeds every n tried. For n = 5, 5 % 2
       is 1, then 5 < 3 * 3 adds 5 to the sum; n = 4 is dropped at 4 % 2 == 0. At 15 instructions
       per divisor the run reaches OP_FINE well before the step limit. */
    uint32_t var[4] = {0, 0, 0, 400};
    int32_t passi = scelte_esegui(primi, (int)(sizeof primi / sizeof primi[0]), var);
    scelte_stato[0] = var[2];
    scelte_stato[1] = (uint32_t)passi;
    /* Every opcode once more, on a little stack program of its own. */
    static const int16_t misto[] = {
        OP_SPINGI, 100, OP_SPINGI, 7, OP_SOPRA, OP_SCAMBIA, OP_DIVIDI, OP_SOMMA, OP_SPINGI, 9,
        OP_RESTO, OP_NEG, OP_SPINGI, 0x0FF0, OP_E, OP_SPINGI, 3, OP_O, OP_SPINGI, 5, OP_SOTTRAI,
        OP_DUP, OP_UGUALE, OP_SPINGI, 4, OP_TOGLI, OP_SALVA, 0, OP_FINE,
    };
    uint32_t var2[4] = {0, 0, 0, 0};
    /* Traced: 100 / 7 = 14, plus 100 is 114, % 9 is 6, negated 0xFFFFFFFA, & 0x0FF0 is 0x0FF0, | 3
       is 0x0FF3, - 5 is 0x0FEE. Compared with its own copy that gives 1, which is saved in
       variable 0 after 21 instructions. */
    scelte_stato[2] = (uint32_t)scelte_esegui(misto, (int)(sizeof misto / sizeof misto[0]), var2);
    scelte_stato[3] = var2[0];
    uint32_t h = 0;
    for (int i = 0; i < 4; i++) h = diff_mescola(h, scelte_stato[i]);
    const char *s = "a+(b*3), c[4]: d/2; 9-x.\tZ";
    /* The cast keeps the character in 0..255 whether char is signed or not. */
    for (int i = 0; s[i]; i++) h = diff_mescola(h, (uint32_t)classe((uint8_t)s[i]));
    return h;
}

DIFF_PROGRAMMA(diff_scelte)
