| ULONG chiama(struct Library *base, LONG offset, ULONG a0, ULONG a1,
| ULONG d1): calls the vector at base + offset with A6 = base, the three
| registers given and A2 = 0 (MapRawKey's keymap: the default).
	.text
	.globl	chiama
chiama:
	movem.l	%a2/%a6,-(%sp)
	move.l	12(%sp),%a6
	move.l	16(%sp),%d0
	move.l	20(%sp),%a0
	move.l	24(%sp),%a1
	move.l	28(%sp),%d1
	sub.l	%a2,%a2
	jsr	0(%a6,%d0.l)
	movem.l	(%sp)+,%a2/%a6
	rts

	.section .note.GNU-stack,"",@progbits
