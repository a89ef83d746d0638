| Start-up of every guest test program: the first bytes of the code hunk.
| Takes ExecBase from address 4, calls main() and returns its value in D0
| to whoever started the program, with the registers AmigaOS expects a
| program to keep (D2-D7/A2-A6) as they were.

	.section .text.start,"ax",@progbits
	.globl	_start
_start:
	movem.l	%d2-%d7/%a2-%a6,-(%sp)
	move.l	4.w,SysBase
	| AmigaDOS passes the argument line in A0 and its length in D0.
	move.l	%d0,-(%sp)
	move.l	%a0,-(%sp)
	jsr	main
	addq.l	#8,%sp
	movem.l	(%sp)+,%d2-%d7/%a2-%a6
	rts

	.section .bss
	.globl	SysBase
	.globl	DOSBase
	.align	4
SysBase:
	.skip	4
| Set by the program when it opens dos.library; the dos stubs use it.
DOSBase:
	.skip	4
| Set by the program when it opens graphics.library; the graphics stubs
| use it.
	.globl	GfxBase
GfxBase:
	.skip	4
| Set by the program when it opens intuition.library; the intuition stubs
| use it.
	.globl	IntuitionBase
IntuitionBase:
	.skip	4
| Set by the program when it opens iffparse.library; the iffparse stubs
| use it.
	.globl	IFFParseBase
IFFParseBase:
	.skip	4

	.section .note.GNU-stack,"",@progbits
