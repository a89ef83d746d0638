| A stand-in for one of the game's disk libraries: a hunk file small
| enough to leave the next one at the following 4 KB boundary. The start
| hook registers it and nothing opens it.

	.text
	.globl	main
main:
	moveq	#0,%d0
	rts

	.section .note.GNU-stack,"",@progbits
