| A fixed amount of work, then a return with D0 = 42: 170,000 rounds of
| SUBQ.L (8 cycles) and a taken BNE (10 cycles), about 3,060,000 cycles:
| 21.5 frames at CPU factor 1, 1.8 at factor 12, 0.54 at factor 40.

	.text
	.globl	main
main:
	move.l	#170000,%d0
1:	subq.l	#1,%d0
	bne.s	1b
	moveq	#42,%d0
	rts

	.section .note.GNU-stack,"",@progbits
