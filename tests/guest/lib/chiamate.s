| Library-call stubs: gcc passes C arguments on the stack and keeps its
| frame pointer in A6; AmigaOS wants them in the registers each call names
| and the library base in A6. Each stub saves A6 (and any of D2-D7/A2-A5 it
| loads), calls the vector and gives D0 back. D0-D1/A0-A1 are scratch on
| both sides. gcc for this target takes a returned pointer from A0 and a
| returned integer from D0, so every stub copies the library's D0 to A0.

	.text

| struct Library *OpenLibrary(const char *name /* A1 */, ULONG version /* D0 */)
	.globl	OpenLibrary
OpenLibrary:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	jsr	-552(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void CloseLibrary(struct Library *library /* A1 */)
	.globl	CloseLibrary
CloseLibrary:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-414(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void *AllocMem(ULONG size /* D0 */, ULONG requirements /* D1 */)
	.globl	AllocMem
AllocMem:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	move.l	12(%sp),%d1
	jsr	-198(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void FreeMem(void *memory /* A1 */, ULONG size /* D0 */)
	.globl	FreeMem
FreeMem:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	jsr	-210(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| APTR RawDoFmt(const char *format /* A0 */, const void *data /* A1 */,
|               void (*putch)(void) /* A2 */, void *putchdata /* A3 */)
	.globl	RawDoFmt
RawDoFmt:
	movem.l	%a2-%a3/%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	16(%sp),%a0
	move.l	20(%sp),%a1
	move.l	24(%sp),%a2
	move.l	28(%sp),%a3
	jsr	-522(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%a2-%a3/%a6
	rts

| The usual PutChProc for RawDoFmt: stores D0's byte at A3 and moves on.
	.globl	ospite_metti_carattere
ospite_metti_carattere:
	move.b	%d0,(%a3)+
	rts

| struct Task *FindTask(const char *name /* A1 */)
	.globl	FindTask
FindTask:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-294(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| BPTR Output(void)
	.globl	Output
Output:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	jsr	-60(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| BPTR Open(const char *name /* D1 */, LONG mode /* D2 */)
	.globl	Open
Open:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-30(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG Close(BPTR file /* D1 */)
	.globl	Close
Close:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-36(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG Read(BPTR file /* D1 */, void *buffer /* D2 */, LONG length /* D3 */)
	.globl	Read
Read:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	16(%sp),%d1
	move.l	20(%sp),%d2
	move.l	24(%sp),%d3
	jsr	-42(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| LONG Write(BPTR file /* D1 */, const void *buffer /* D2 */, LONG length /* D3 */)
	.globl	Write
Write:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	16(%sp),%d1
	move.l	20(%sp),%d2
	move.l	24(%sp),%d3
	jsr	-48(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

	.section .note.GNU-stack,"",@progbits
