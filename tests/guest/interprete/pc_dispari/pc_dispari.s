| A jump to an odd address: the 68020 takes an address error on the fetch,
| so the program must stop there (exit status 3) and never reach the code
| after the target, which would end it with D0 = 1.

	.text
	.globl	main
main:
	move.l	#bersaglio+1,%a0
	jmp	(%a0)

	.globl	bersaglio
bersaglio:
	nop
	nop
	moveq	#1,%d0
	rts

	.section .note.GNU-stack,"",@progbits
