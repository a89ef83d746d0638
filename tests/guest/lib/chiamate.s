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

| BPTR CreateDir(const char *name /* D1 */)
	.globl	CreateDir
CreateDir:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-120(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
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

| dos.library calls that answer DOSTRUE (-1) on success, and Delay.

| LONG Flush(BPTR file /* D1 */)
	.globl	Flush
Flush:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-360(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG ExamineFH(BPTR file /* D1 */, void *fib /* D2 */)
	.globl	ExamineFH
ExamineFH:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-390(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG ExNext(BPTR lock /* D1 */, void *fib /* D2 */)
	.globl	ExNext
ExNext:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-108(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG Rename(const char *oldName /* D1 */, const char *newName /* D2 */)
	.globl	Rename
Rename:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-78(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG NameFromLock(BPTR lock /* D1 */, char *buffer /* D2 */, LONG length /* D3 */)
	.globl	NameFromLock
NameFromLock:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	16(%sp),%d1
	move.l	20(%sp),%d2
	move.l	24(%sp),%d3
	jsr	-402(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| LONG GetCurrentDirName(char *buffer /* D1 */, LONG length /* D2 */)
	.globl	GetCurrentDirName
GetCurrentDirName:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-564(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG SetCurrentDirName(const char *name /* D1 */)
	.globl	SetCurrentDirName
SetCurrentDirName:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-558(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG GetProgramName(char *buffer /* D1 */, LONG length /* D2 */)
	.globl	GetProgramName
GetProgramName:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-576(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG SetProgramName(const char *name /* D1 */)
	.globl	SetProgramName
SetProgramName:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-570(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG IsFileSystem(const char *name /* D1 */)
	.globl	IsFileSystem
IsFileSystem:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-708(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG PrintFault(LONG code /* D1 */, const char *header /* D2 */)
	.globl	PrintFault
PrintFault:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-474(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG AddPart(char *dirname /* D1 */, const char *filename /* D2 */, ULONG size /* D3 */)
	.globl	AddPart
AddPart:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	16(%sp),%d1
	move.l	20(%sp),%d2
	move.l	24(%sp),%d3
	jsr	-882(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| LONG SetVar(const char *name /* D1 */, const char *buffer /* D2 */, LONG size /* D3 */,
|             ULONG flags /* D4 */)
	.globl	SetVar
SetVar:
	movem.l	%d2-%d4/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	20(%sp),%d1
	move.l	24(%sp),%d2
	move.l	28(%sp),%d3
	move.l	32(%sp),%d4
	jsr	-900(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d4/%a6
	rts

| LONG DeleteVar(const char *name /* D1 */, ULONG flags /* D2 */)
	.globl	DeleteVar
DeleteVar:
	movem.l	%d2/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	12(%sp),%d1
	move.l	16(%sp),%d2
	jsr	-912(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| LONG Execute(const char *command /* D1 */, BPTR input /* D2 */, BPTR output /* D3 */)
	.globl	Execute
Execute:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	16(%sp),%d1
	move.l	20(%sp),%d2
	move.l	24(%sp),%d3
	jsr	-222(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| void Delay(LONG ticks /* D1 */)
	.globl	Delay
Delay:
	move.l	%a6,-(%sp)
	move.l	DOSBase,%a6
	move.l	8(%sp),%d1
	jsr	-198(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ---- graphics.library ----
| LONG BltBitMap(struct BitMap *src /* A0 */, LONG sx /* D0 */, LONG sy /* D1 */,
|               struct BitMap *dst /* A1 */, LONG dx /* D2 */, LONG dy /* D3 */,
|               LONG w /* D4 */, LONG h /* D5 */, ULONG minterm /* D6 */,
|               ULONG mask /* D7 */, UBYTE *temp /* A2 */)
	.globl	BltBitMap
BltBitMap:
	movem.l	%d2-%d7/%a2/%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	36(%sp),%a0
	move.l	40(%sp),%d0
	move.l	44(%sp),%d1
	move.l	48(%sp),%a1
	move.l	52(%sp),%d2
	move.l	56(%sp),%d3
	move.l	60(%sp),%d4
	move.l	64(%sp),%d5
	move.l	68(%sp),%d6
	move.l	72(%sp),%d7
	move.l	76(%sp),%a2
	jsr	-30(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d7/%a2/%a6
	rts

| LONG Text(struct RastPort *rp /* A1 */, const char *string /* A0 */, ULONG count /* D0 */)
	.globl	Text
Text:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%a0
	move.l	16(%sp),%d0
	jsr	-60(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ULONG AskSoftStyle(struct RastPort *rp /* A1 */)
	.globl	AskSoftStyle
AskSoftStyle:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	jsr	-84(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ULONG SetSoftStyle(struct RastPort *rp /* A1 */, ULONG style /* D0 */, ULONG enable /* D1 */)
	.globl	SetSoftStyle
SetSoftStyle:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-90(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void InitRastPort(struct RastPort *rp /* A1 */)
	.globl	InitRastPort
InitRastPort:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	jsr	-198(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void InitVPort(struct ViewPort *vp /* A0 */)
	.globl	InitVPort
InitVPort:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a0
	jsr	-204(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void Move(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	.globl	Move
Move:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-240(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void Draw(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	.globl	Draw
Draw:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-246(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG AreaMove(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	.globl	AreaMove
AreaMove:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-252(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG AreaDraw(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	.globl	AreaDraw
AreaDraw:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-258(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG AreaEnd(struct RastPort *rp /* A1 */)
	.globl	AreaEnd
AreaEnd:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	jsr	-264(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void InitArea(struct AreaInfo *area /* A0 */, void *buffer /* A1 */, LONG max /* D0 */)
	.globl	InitArea
InitArea:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	move.l	16(%sp),%d0
	jsr	-282(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void RectFill(struct RastPort *rp /* A1 */, LONG x0 /* D0 */, LONG y0 /* D1 */,
|              LONG x1 /* D2 */, LONG y1 /* D3 */)
	.globl	RectFill
RectFill:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	16(%sp),%a1
	move.l	20(%sp),%d0
	move.l	24(%sp),%d1
	move.l	28(%sp),%d2
	move.l	32(%sp),%d3
	jsr	-306(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| LONG ReadPixel(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	.globl	ReadPixel
ReadPixel:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-318(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| BOOL Flood(struct RastPort *rp /* A1 */, ULONG mode /* D2 */, LONG x /* D0 */, LONG y /* D1 */)
	.globl	Flood
Flood:
	movem.l	%d2/%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	12(%sp),%a1
	move.l	16(%sp),%d2
	move.l	20(%sp),%d0
	move.l	24(%sp),%d1
	jsr	-330(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2/%a6
	rts

| void SetAPen(struct RastPort *rp /* A1 */, ULONG pen /* D0 */)
	.globl	SetAPen
SetAPen:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	jsr	-342(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void SetBPen(struct RastPort *rp /* A1 */, ULONG pen /* D0 */)
	.globl	SetBPen
SetBPen:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	jsr	-348(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void SetDrMd(struct RastPort *rp /* A1 */, ULONG mode /* D0 */)
	.globl	SetDrMd
SetDrMd:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a1
	move.l	12(%sp),%d0
	jsr	-354(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void ScrollRaster(struct RastPort *rp /* A1 */, LONG dx /* D0 */, LONG dy /* D1 */,
|                  LONG x0 /* D2 */, LONG y0 /* D3 */, LONG x1 /* D4 */, LONG y1 /* D5 */)
	.globl	ScrollRaster
ScrollRaster:
	movem.l	%d2-%d5/%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	24(%sp),%a1
	move.l	28(%sp),%d0
	move.l	32(%sp),%d1
	move.l	36(%sp),%d2
	move.l	40(%sp),%d3
	move.l	44(%sp),%d4
	move.l	48(%sp),%d5
	jsr	-396(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d5/%a6
	rts

| struct TmpRas *InitTmpRas(struct TmpRas *tmpras /* A0 */, void *buffer /* A1 */, LONG size /* D0 */)
	.globl	InitTmpRas
InitTmpRas:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	move.l	16(%sp),%d0
	jsr	-468(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| PLANEPTR AllocRaster(ULONG width /* D0 */, ULONG height /* D1 */)
	.globl	AllocRaster
AllocRaster:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%d0
	move.l	12(%sp),%d1
	jsr	-492(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void FreeRaster(PLANEPTR plane /* A0 */, ULONG width /* D0 */, ULONG height /* D1 */)
	.globl	FreeRaster
FreeRaster:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-498(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct ColorMap *GetColorMap(LONG entries /* D0 */)
	.globl	GetColorMap
GetColorMap:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%d0
	jsr	-570(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void FreeColorMap(struct ColorMap *cm /* A0 */)
	.globl	FreeColorMap
FreeColorMap:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a0
	jsr	-576(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG ReadPixelArray8(struct RastPort *rp /* A0 */, ULONG x0 /* D0 */, ULONG y0 /* D1 */,
|                     ULONG x1 /* D2 */, ULONG y1 /* D3 */, UBYTE *array /* A2 */,
|                     struct RastPort *temprp /* A1 */)
	.globl	ReadPixelArray8
ReadPixelArray8:
	movem.l	%d2-%d3/%a2/%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	20(%sp),%a0
	move.l	24(%sp),%d0
	move.l	28(%sp),%d1
	move.l	32(%sp),%d2
	move.l	36(%sp),%d3
	move.l	40(%sp),%a2
	move.l	44(%sp),%a1
	jsr	-780(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a2/%a6
	rts

| void SetRGB32(struct ViewPort *vp /* A0 */, ULONG n /* D0 */, ULONG r /* D1 */,
|              ULONG g /* D2 */, ULONG b /* D3 */)
	.globl	SetRGB32
SetRGB32:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	16(%sp),%a0
	move.l	20(%sp),%d0
	move.l	24(%sp),%d1
	move.l	28(%sp),%d2
	move.l	32(%sp),%d3
	jsr	-852(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| void GetRGB32(struct ColorMap *cm /* A0 */, ULONG first /* D0 */, ULONG count /* D1 */,
|              ULONG *table /* A1 */)
	.globl	GetRGB32
GetRGB32:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	move.l	20(%sp),%a1
	jsr	-900(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct BitMap *AllocBitMap(ULONG width /* D0 */, ULONG height /* D1 */, ULONG depth /* D2 */,
|                           ULONG flags /* D3 */, struct BitMap *friend /* A0 */)
	.globl	AllocBitMap
AllocBitMap:
	movem.l	%d2-%d3/%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	16(%sp),%d0
	move.l	20(%sp),%d1
	move.l	24(%sp),%d2
	move.l	28(%sp),%d3
	move.l	32(%sp),%a0
	jsr	-918(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%d2-%d3/%a6
	rts

| void FreeBitMap(struct BitMap *bm /* A0 */)
	.globl	FreeBitMap
FreeBitMap:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	move.l	8(%sp),%a0
	jsr	-924(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void WaitTOF(void)
	.globl	WaitTOF
WaitTOF:
	move.l	%a6,-(%sp)
	move.l	GfxBase,%a6
	jsr	-270(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| ---- intuition.library ----

| struct Screen *OpenScreen(struct NewScreen *ns /* A0 */)
	.globl	OpenScreen
OpenScreen:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	jsr	-198(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG CloseScreen(struct Screen *s /* A0 */)
	.globl	CloseScreen
CloseScreen:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	jsr	-66(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct Window *OpenWindow(struct NewWindow *nw /* A0 */)
	.globl	OpenWindow
OpenWindow:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	jsr	-204(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void CloseWindow(struct Window *w /* A0 */)
	.globl	CloseWindow
CloseWindow:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	jsr	-72(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| struct Window *OpenWindowTagList(struct NewWindow *nw /* A0 */, struct TagItem *tags /* A1 */)
	.globl	OpenWindowTagList
OpenWindowTagList:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	jsr	-606(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void ActivateWindow(struct Window *w /* A0 */)
	.globl	ActivateWindow
ActivateWindow:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	jsr	-450(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void MoveWindow(struct Window *w /* A0 */, LONG dx /* D0 */, LONG dy /* D1 */)
	.globl	MoveWindow
MoveWindow:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	jsr	-168(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| LONG SetMenuStrip(struct Window *w /* A0 */, struct Menu *menu /* A1 */)
	.globl	SetMenuStrip
SetMenuStrip:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	jsr	-264(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void ClearMenuStrip(struct Window *w /* A0 */)
	.globl	ClearMenuStrip
ClearMenuStrip:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	jsr	-54(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| UWORD AddGList(struct Window *w /* A0 */, struct Gadget *g /* A1 */, ULONG position /* D0 */, LONG count /* D1 */, struct Requester *r /* A2 */)
	.globl	AddGList
AddGList:
	movem.l	%a2/%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	12(%sp),%a0
	move.l	16(%sp),%a1
	move.l	20(%sp),%d0
	move.l	24(%sp),%d1
	move.l	28(%sp),%a2
	jsr	-438(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%a2/%a6
	rts

| UWORD RemoveGList(struct Window *w /* A0 */, struct Gadget *g /* A1 */, LONG count /* D0 */)
	.globl	RemoveGList
RemoveGList:
	move.l	%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	8(%sp),%a0
	move.l	12(%sp),%a1
	move.l	16(%sp),%d0
	jsr	-444(%a6)
	move.l	%d0,%a0
	move.l	(%sp)+,%a6
	rts

| void RefreshGList(struct Gadget *g /* A0 */, struct Window *w /* A1 */, struct Requester *r /* A2 */, LONG count /* D0 */)
	.globl	RefreshGList
RefreshGList:
	movem.l	%a2/%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	12(%sp),%a0
	move.l	16(%sp),%a1
	move.l	20(%sp),%a2
	move.l	24(%sp),%d0
	jsr	-432(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%a2/%a6
	rts

| LONG ActivateGadget(struct Gadget *g /* A0 */, struct Window *w /* A1 */, struct Requester *r /* A2 */)
	.globl	ActivateGadget
ActivateGadget:
	movem.l	%a2/%a6,-(%sp)
	move.l	IntuitionBase,%a6
	move.l	12(%sp),%a0
	move.l	16(%sp),%a1
	move.l	20(%sp),%a2
	jsr	-462(%a6)
	move.l	%d0,%a0
	movem.l	(%sp)+,%a2/%a6
	rts

	.section .note.GNU-stack,"",@progbits
