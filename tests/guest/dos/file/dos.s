| The dos calls this program needs beyond the guest library's stubs, in the
| same convention: C arguments from the stack into the registers the call
| names, DOSBase in A6, D2-D3 and A6 kept, and the library's D0 copied to
| A0, where gcc for this target takes a returned pointer.

	.text

| LONG Seek(BPTR file /* D1 */, LONG position /* D2 */, LONG mode /* D3 */)
	.globl	Seek
Seek:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	16(%sp),%d1
	move.l	20(%sp),%d2
	move.l	24(%sp),%d3
	jsr	-66(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| BPTR Lock(const char *name /* D1 */, LONG mode /* D2 */)
	.globl	Lock
Lock:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-84(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| void UnLock(BPTR lock /* D1 */)
	.globl	UnLock
UnLock:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-90(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG Examine(BPTR lock /* D1 */, void *fib /* D2 */)
	.globl	Examine
Examine:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-102(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG DeleteFile(const char *name /* D1 */)
	.globl	DeleteFile
DeleteFile:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-72(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG VPrintf(const char *format /* D1 */, const void *arguments /* D2 */)
	.globl	VPrintf
VPrintf:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-954(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

	.section .note.GNU-stack,"",@progbits
