| ULONG chiama_vettore(struct Library *base, LONG offset): calls the
| vector at base + offset with A6 = base and D0 = 99 going in.
	.text
	.globl	chiama_vettore
chiama_vettore:
	move.l	%a6,-(%sp)
	move.l	8(%sp),%a6
	move.l	12(%sp),%a0
	add.l	%a6,%a0
	moveq	#99,%d0
	jsr	(%a0)
	move.l	(%sp)+,%a6
	rts

	.section .note.GNU-stack,"",@progbits
