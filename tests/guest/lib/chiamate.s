| Library-call stubs: gcc passes C arguments on the stack and keeps its
| frame pointer in A6; AmigaOS wants them in the registers each call names
| and the library base in A6. Each stub saves A6 (and any of D2-D7/A2-A5 it
| loads), calls the vector and gives D0 back, in A0 too: the m68k Linux ABI
| the cross compiler follows reads a returned pointer from A0. D0-D1/A0-A1
| are scratch on both sides.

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


| exec.library: tasks, signals, ports, interrupts, devices and I/O,
| semaphores and processor state (StackSwap has no stub: it moves the
| caller's own stack, so only assembly can call it).

| struct Task *AddTask(struct Task *task /* A1 */, void *initialPC /* A2 */, void *finalPC /* A3 */)
	.globl	AddTask
AddTask:
	movem.l	%a2/%a3/%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	16(%sp),%a1
	move.l	20(%sp),%a2
	move.l	24(%sp),%a3
	jsr	-282(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%a2/%a3/%a6
	rts

| void RemTask(struct Task *task /* A1 */)
	.globl	RemTask
RemTask:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-288(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ULONG SetSignal(ULONG newSignals /* D0 */, ULONG mask /* D1 */)
	.globl	SetSignal
SetSignal:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	move.l	12(%sp),%d1
	jsr	-306(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ULONG Wait(ULONG signals /* D0 */)
	.globl	Wait
Wait:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	jsr	-318(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void Signal(struct Task *task /* A1 */, ULONG signals /* D0 */)
	.globl	Signal
Signal:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	jsr	-324(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG AllocSignal(LONG bit /* D0 */)
	.globl	AllocSignal
AllocSignal:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	jsr	-330(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void FreeSignal(LONG bit /* D0 */)
	.globl	FreeSignal
FreeSignal:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	jsr	-336(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void PutMsg(struct MsgPort *port /* A0 */, struct Message *message /* A1 */)
	.globl	PutMsg
PutMsg:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	jsr	-366(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct Message *GetMsg(struct MsgPort *port /* A0 */)
	.globl	GetMsg
GetMsg:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-372(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void ReplyMsg(struct Message *message /* A1 */)
	.globl	ReplyMsg
ReplyMsg:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-378(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct Message *WaitPort(struct MsgPort *port /* A0 */)
	.globl	WaitPort
WaitPort:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-384(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void AddIntServer(ULONG number /* D0 */, struct Interrupt *interrupt /* A1 */)
	.globl	AddIntServer
AddIntServer:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	move.l	12(%sp),%a1
	jsr	-168(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void RemIntServer(ULONG number /* D0 */, struct Interrupt *interrupt /* A1 */)
	.globl	RemIntServer
RemIntServer:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	move.l	12(%sp),%a1
	jsr	-174(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| BYTE OpenDevice(const char *name /* A0 */, ULONG unit /* D0 */, struct IORequest *request /* A1 */, ULONG flags /* D1 */)
	.globl	OpenDevice
OpenDevice:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%d0
	move.l	16(%sp),%a1
	move.l	20(%sp),%d1
	jsr	-444(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void CloseDevice(struct IORequest *request /* A1 */)
	.globl	CloseDevice
CloseDevice:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-450(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| BYTE DoIO(struct IORequest *request /* A1 */)
	.globl	DoIO
DoIO:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-456(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void SendIO(struct IORequest *request /* A1 */)
	.globl	SendIO
SendIO:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-462(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct IORequest *CheckIO(struct IORequest *request /* A1 */)
	.globl	CheckIO
CheckIO:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-468(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| BYTE WaitIO(struct IORequest *request /* A1 */)
	.globl	WaitIO
WaitIO:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-474(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void AbortIO(struct IORequest *request /* A1 */)
	.globl	AbortIO
AbortIO:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a1
	jsr	-480(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void InitSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	.globl	InitSemaphore
InitSemaphore:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-558(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void ObtainSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	.globl	ObtainSemaphore
ObtainSemaphore:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-564(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void ReleaseSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	.globl	ReleaseSemaphore
ReleaseSemaphore:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-570(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ULONG AttemptSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	.globl	AttemptSemaphore
AttemptSemaphore:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-576(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct IORequest *CreateIORequest(struct MsgPort *port /* A0 */, ULONG size /* D0 */)
	.globl	CreateIORequest
CreateIORequest:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%d0
	jsr	-654(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void DeleteIORequest(struct IORequest *request /* A0 */)
	.globl	DeleteIORequest
DeleteIORequest:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-660(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct MsgPort *CreateMsgPort(void)
	.globl	CreateMsgPort
CreateMsgPort:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	jsr	-666(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void DeleteMsgPort(struct MsgPort *port /* A0 */)
	.globl	DeleteMsgPort
DeleteMsgPort:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%a0
	jsr	-672(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ULONG SetSR(ULONG newSR /* D0 */, ULONG mask /* D1 */)
	.globl	SetSR
SetSR:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	move.l	12(%sp),%d1
	jsr	-144(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void *SuperState(void)
	.globl	SuperState
SuperState:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	jsr	-150(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void UserState(void *sysStack /* D0 */)
	.globl	UserState
UserState:
	move.l	%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	8(%sp),%d0
	jsr	-156(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void Supervisor(void (*routine)(void) /* A5 */)
	.globl	Supervisor
Supervisor:
	movem.l	%a5/%a6,-(%sp)
	move.l	SysBase,%a6
	move.l	12(%sp),%a5
	jsr	-30(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%a5/%a6
	rts

	.section .note.GNU-stack,"",@progbits
