| A fixture the hunk tool must refuse: code that reaches data in the data
| hunk PC-relatively. Hunks load at unrelated addresses, so no hunk file
| can express the distance.

	.text
	.globl	main
main:
	lea	dato(%pc),%a0
	move.l	(%a0),%d0
	rts

	.data
dato:
	.long	42

	.section .note.GNU-stack,"",@progbits
