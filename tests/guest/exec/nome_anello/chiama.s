| struct Node *FindName(struct List *list /* A0 */, const char *name /* A1 */)
	.text
	.globl	FindName
FindName:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	jsr	-276(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

	.section .note.GNU-stack,"",@progbits
