| Library-call stubs: gcc passes C arguments on the stack and keeps its
| frame pointer in A6; AmigaOS wants them in the registers each call names
| and the library base in A6. Each stub saves A6 (and any of D2-D7/A2-A5 it
| loads), calls the vector and gives D0 back, in A0 too: the m68k Linux ABI
| the cross compiler follows reads a returned pointer from A0. D0-D1/A0-A1
| are scratch on both sides.

| One stub per call, written by `chiamata NAME, BASE, LVO, REGS...`: BASE is
| the variable holding the library base, LVO the vector's (negative) offset
| and REGS the registers that take the C arguments, in argument order. The
| macro keeps A6 and whichever of D2-D7/A2-A5 REGS names (one MOVEM, or a
| plain move when A6 is all), so the arguments start past the return address
| and the kept registers. Its working symbols are .L ones: assembler-local,
| they stay out of the object's symbol table and so out of the hunk map.

| Adds register \r to the kept set when it is \s. \bit is the register's bit
| in MOVEM's mask to the predecrement stack (D0 bit 15 ... A7 bit 0); the mask
| from the postincrement stack runs the other way. (m68k gas reads '|' as a
| comment, so the masks are summed: each bit is added once.)
	.macro	_chiamata_tieni r, s, bit
	.ifc	\r,\s
	.set	.Lchiamata_pre, .Lchiamata_pre + (1 << (\bit))
	.set	.Lchiamata_post, .Lchiamata_post + (1 << (15 - (\bit)))
	.set	.Lchiamata_tenuti, .Lchiamata_tenuti + 1
	.endif
	.endm

	.macro	chiamata nome, base, lvo, registri:vararg
	.globl	\nome
\nome:
	| A6 is always kept (bit 1 to the stack, bit 14 back).
	.set	.Lchiamata_pre, 1 << 1
	.set	.Lchiamata_post, 1 << 14
	.set	.Lchiamata_tenuti, 1
	.irp	r, \registri
	.irp	n, 2,3,4,5,6,7
	_chiamata_tieni \r, %d\n, 15-\n
	.endr
	.irp	n, 2,3,4,5
	_chiamata_tieni \r, %a\n, 7-\n
	.endr
	.endr
	.if	.Lchiamata_tenuti == 1
	move.l	%a6,-(%sp)
	.else
	movem.l	#.Lchiamata_pre,-(%sp)
	.endif
	move.l	\base,%a6
	.set	.Lchiamata_posto, 4 + 4 * .Lchiamata_tenuti
	.irp	r, \registri
	.ifnb	\r
	move.l	.Lchiamata_posto(%sp),\r
	.set	.Lchiamata_posto, .Lchiamata_posto + 4
	.endif
	.endr
	jsr	\lvo(%a6)
	move.l	%d0,%a0
	.if	.Lchiamata_tenuti == 1
	move.l	(%sp)+,%a6
	.else
	movem.l	(%sp)+,#.Lchiamata_post
	.endif
	rts
	.endm

	.text

| struct Library *OpenLibrary(const char *name /* A1 */, ULONG version /* D0 */)
	chiamata	OpenLibrary, SysBase, -552, %a1, %d0

| void CloseLibrary(struct Library *library /* A1 */)
	chiamata	CloseLibrary, SysBase, -414, %a1

| void *AllocMem(ULONG size /* D0 */, ULONG requirements /* D1 */)
	chiamata	AllocMem, SysBase, -198, %d0, %d1

| void FreeMem(void *memory /* A1 */, ULONG size /* D0 */)
	chiamata	FreeMem, SysBase, -210, %a1, %d0

| APTR RawDoFmt(const char *format /* A0 */, const void *data /* A1 */,
|               void (*putch)(void) /* A2 */, void *putchdata /* A3 */)
	chiamata	RawDoFmt, SysBase, -522, %a0, %a1, %a2, %a3

| The usual PutChProc for RawDoFmt: stores D0's byte at A3 and moves on.
	.globl	ospite_metti_carattere
ospite_metti_carattere:
	move.b	%d0,(%a3)+
	rts

| struct Task *FindTask(const char *name /* A1 */)
	chiamata	FindTask, SysBase, -294, %a1

| BPTR Output(void)
	chiamata	Output, DOSBase, -60

| BPTR Open(const char *name /* D1 */, LONG mode /* D2 */)
	chiamata	Open, DOSBase, -30, %d1, %d2

| LONG Close(BPTR file /* D1 */)
	chiamata	Close, DOSBase, -36, %d1

| LONG Read(BPTR file /* D1 */, void *buffer /* D2 */, LONG length /* D3 */)
	chiamata	Read, DOSBase, -42, %d1, %d2, %d3

| LONG Write(BPTR file /* D1 */, const void *buffer /* D2 */, LONG length /* D3 */)
	chiamata	Write, DOSBase, -48, %d1, %d2, %d3


| exec.library: tasks, signals, ports, interrupts, devices and I/O,
| semaphores and processor state (StackSwap has no stub: it moves the
| caller's own stack, so only assembly can call it).

| void AddHead(struct List *list /* A0 */, struct Node *node /* A1 */)
	chiamata	AddHead, SysBase, -240, %a0, %a1

| void AddTail(struct List *list /* A0 */, struct Node *node /* A1 */)
	chiamata	AddTail, SysBase, -246, %a0, %a1

| void Remove(struct Node *node /* A1 */)
	chiamata	Remove, SysBase, -252, %a1

| void Enqueue(struct List *list /* A0 */, struct Node *node /* A1 */)
	chiamata	Enqueue, SysBase, -270, %a0, %a1

| struct Library *MakeLibrary(const void *vectors /* A0 */, const void *structure /* A1 */,
|                             ULONG (*init)(void) /* A2 */, ULONG dataSize /* D0 */,
|                             BPTR segList /* D1 */)
	chiamata	MakeLibrary, SysBase, -84, %a0, %a1, %a2, %d0, %d1

| struct Task *AddTask(struct Task *task /* A1 */, void *initialPC /* A2 */, void *finalPC /* A3 */)
	chiamata	AddTask, SysBase, -282, %a1, %a2, %a3

| void RemTask(struct Task *task /* A1 */)
	chiamata	RemTask, SysBase, -288, %a1

| ULONG SetSignal(ULONG newSignals /* D0 */, ULONG mask /* D1 */)
	chiamata	SetSignal, SysBase, -306, %d0, %d1

| ULONG Wait(ULONG signals /* D0 */)
	chiamata	Wait, SysBase, -318, %d0

| void Signal(struct Task *task /* A1 */, ULONG signals /* D0 */)
	chiamata	Signal, SysBase, -324, %a1, %d0

| LONG AllocSignal(LONG bit /* D0 */)
	chiamata	AllocSignal, SysBase, -330, %d0

| void FreeSignal(LONG bit /* D0 */)
	chiamata	FreeSignal, SysBase, -336, %d0

| void PutMsg(struct MsgPort *port /* A0 */, struct Message *message /* A1 */)
	chiamata	PutMsg, SysBase, -366, %a0, %a1

| struct Message *GetMsg(struct MsgPort *port /* A0 */)
	chiamata	GetMsg, SysBase, -372, %a0

| void ReplyMsg(struct Message *message /* A1 */)
	chiamata	ReplyMsg, SysBase, -378, %a1

| struct Message *WaitPort(struct MsgPort *port /* A0 */)
	chiamata	WaitPort, SysBase, -384, %a0

| void AddIntServer(ULONG number /* D0 */, struct Interrupt *interrupt /* A1 */)
	chiamata	AddIntServer, SysBase, -168, %d0, %a1

| void RemIntServer(ULONG number /* D0 */, struct Interrupt *interrupt /* A1 */)
	chiamata	RemIntServer, SysBase, -174, %d0, %a1

| BYTE OpenDevice(const char *name /* A0 */, ULONG unit /* D0 */, struct IORequest *request /* A1 */, ULONG flags /* D1 */)
	chiamata	OpenDevice, SysBase, -444, %a0, %d0, %a1, %d1

| void CloseDevice(struct IORequest *request /* A1 */)
	chiamata	CloseDevice, SysBase, -450, %a1

| BYTE DoIO(struct IORequest *request /* A1 */)
	chiamata	DoIO, SysBase, -456, %a1

| void SendIO(struct IORequest *request /* A1 */)
	chiamata	SendIO, SysBase, -462, %a1

| struct IORequest *CheckIO(struct IORequest *request /* A1 */)
	chiamata	CheckIO, SysBase, -468, %a1

| BYTE WaitIO(struct IORequest *request /* A1 */)
	chiamata	WaitIO, SysBase, -474, %a1

| void AbortIO(struct IORequest *request /* A1 */)
	chiamata	AbortIO, SysBase, -480, %a1

| void InitSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	chiamata	InitSemaphore, SysBase, -558, %a0

| void ObtainSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	chiamata	ObtainSemaphore, SysBase, -564, %a0

| void ReleaseSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	chiamata	ReleaseSemaphore, SysBase, -570, %a0

| ULONG AttemptSemaphore(struct SignalSemaphore *semaphore /* A0 */)
	chiamata	AttemptSemaphore, SysBase, -576, %a0

| struct IORequest *CreateIORequest(struct MsgPort *port /* A0 */, ULONG size /* D0 */)
	chiamata	CreateIORequest, SysBase, -654, %a0, %d0

| void DeleteIORequest(struct IORequest *request /* A0 */)
	chiamata	DeleteIORequest, SysBase, -660, %a0

| struct MsgPort *CreateMsgPort(void)
	chiamata	CreateMsgPort, SysBase, -666

| void DeleteMsgPort(struct MsgPort *port /* A0 */)
	chiamata	DeleteMsgPort, SysBase, -672, %a0

| ULONG SetSR(ULONG newSR /* D0 */, ULONG mask /* D1 */)
	chiamata	SetSR, SysBase, -144, %d0, %d1

| void *SuperState(void)
	chiamata	SuperState, SysBase, -150

| void UserState(void *sysStack /* D0 */)
	chiamata	UserState, SysBase, -156, %d0

| void Supervisor(void (*routine)(void) /* A5 */)
	chiamata	Supervisor, SysBase, -30, %a5

| LONG Seek(BPTR file /* D1 */, LONG position /* D2 */, LONG mode /* D3 */)
	chiamata	Seek, DOSBase, -66, %d1, %d2, %d3

| BPTR Lock(const char *name /* D1 */, LONG mode /* D2 */)
	chiamata	Lock, DOSBase, -84, %d1, %d2

| void UnLock(BPTR lock /* D1 */)
	chiamata	UnLock, DOSBase, -90, %d1

| LONG Examine(BPTR lock /* D1 */, void *fib /* D2 */)
	chiamata	Examine, DOSBase, -102, %d1, %d2

| BPTR CreateDir(const char *name /* D1 */)
	chiamata	CreateDir, DOSBase, -120, %d1

| LONG DeleteFile(const char *name /* D1 */)
	chiamata	DeleteFile, DOSBase, -72, %d1

| LONG VPrintf(const char *format /* D1 */, const void *arguments /* D2 */)
	chiamata	VPrintf, DOSBase, -954, %d1, %d2

| dos.library calls that answer DOSTRUE (-1) on success, and Delay.

| LONG Flush(BPTR file /* D1 */)
	chiamata	Flush, DOSBase, -360, %d1

| LONG ExamineFH(BPTR file /* D1 */, void *fib /* D2 */)
	chiamata	ExamineFH, DOSBase, -390, %d1, %d2

| LONG ExNext(BPTR lock /* D1 */, void *fib /* D2 */)
	chiamata	ExNext, DOSBase, -108, %d1, %d2

| LONG Rename(const char *oldName /* D1 */, const char *newName /* D2 */)
	chiamata	Rename, DOSBase, -78, %d1, %d2

| LONG NameFromLock(BPTR lock /* D1 */, char *buffer /* D2 */, LONG length /* D3 */)
	chiamata	NameFromLock, DOSBase, -402, %d1, %d2, %d3

| LONG GetCurrentDirName(char *buffer /* D1 */, LONG length /* D2 */)
	chiamata	GetCurrentDirName, DOSBase, -564, %d1, %d2

| LONG SetCurrentDirName(const char *name /* D1 */)
	chiamata	SetCurrentDirName, DOSBase, -558, %d1

| LONG GetProgramName(char *buffer /* D1 */, LONG length /* D2 */)
	chiamata	GetProgramName, DOSBase, -576, %d1, %d2

| LONG SetProgramName(const char *name /* D1 */)
	chiamata	SetProgramName, DOSBase, -570, %d1

| LONG IsFileSystem(const char *name /* D1 */)
	chiamata	IsFileSystem, DOSBase, -708, %d1

| LONG PrintFault(LONG code /* D1 */, const char *header /* D2 */)
	chiamata	PrintFault, DOSBase, -474, %d1, %d2

| LONG AddPart(char *dirname /* D1 */, const char *filename /* D2 */, ULONG size /* D3 */)
	chiamata	AddPart, DOSBase, -882, %d1, %d2, %d3

| LONG SetVar(const char *name /* D1 */, const char *buffer /* D2 */, LONG size /* D3 */,
|             ULONG flags /* D4 */)
	chiamata	SetVar, DOSBase, -900, %d1, %d2, %d3, %d4

| LONG DeleteVar(const char *name /* D1 */, ULONG flags /* D2 */)
	chiamata	DeleteVar, DOSBase, -912, %d1, %d2

| LONG Execute(const char *command /* D1 */, BPTR input /* D2 */, BPTR output /* D3 */)
	chiamata	Execute, DOSBase, -222, %d1, %d2, %d3

| void Delay(LONG ticks /* D1 */)
	chiamata	Delay, DOSBase, -198, %d1

| ---- graphics.library ----
| LONG BltBitMap(struct BitMap *src /* A0 */, LONG sx /* D0 */, LONG sy /* D1 */,
|               struct BitMap *dst /* A1 */, LONG dx /* D2 */, LONG dy /* D3 */,
|               LONG w /* D4 */, LONG h /* D5 */, ULONG minterm /* D6 */,
|               ULONG mask /* D7 */, UBYTE *temp /* A2 */)
	chiamata	BltBitMap, GfxBase, -30, %a0, %d0, %d1, %a1, %d2, %d3, %d4, %d5, %d6, %d7, %a2

| LONG Text(struct RastPort *rp /* A1 */, const char *string /* A0 */, ULONG count /* D0 */)
	chiamata	Text, GfxBase, -60, %a1, %a0, %d0

| ULONG AskSoftStyle(struct RastPort *rp /* A1 */)
	chiamata	AskSoftStyle, GfxBase, -84, %a1

| ULONG SetSoftStyle(struct RastPort *rp /* A1 */, ULONG style /* D0 */, ULONG enable /* D1 */)
	chiamata	SetSoftStyle, GfxBase, -90, %a1, %d0, %d1

| void InitRastPort(struct RastPort *rp /* A1 */)
	chiamata	InitRastPort, GfxBase, -198, %a1

| void InitVPort(struct ViewPort *vp /* A0 */)
	chiamata	InitVPort, GfxBase, -204, %a0

| void Move(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	chiamata	Move, GfxBase, -240, %a1, %d0, %d1

| void Draw(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	chiamata	Draw, GfxBase, -246, %a1, %d0, %d1

| LONG AreaMove(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	chiamata	AreaMove, GfxBase, -252, %a1, %d0, %d1

| LONG AreaDraw(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	chiamata	AreaDraw, GfxBase, -258, %a1, %d0, %d1

| LONG AreaEnd(struct RastPort *rp /* A1 */)
	chiamata	AreaEnd, GfxBase, -264, %a1

| void InitArea(struct AreaInfo *area /* A0 */, void *buffer /* A1 */, LONG max /* D0 */)
	chiamata	InitArea, GfxBase, -282, %a0, %a1, %d0

| void RectFill(struct RastPort *rp /* A1 */, LONG x0 /* D0 */, LONG y0 /* D1 */,
|              LONG x1 /* D2 */, LONG y1 /* D3 */)
	chiamata	RectFill, GfxBase, -306, %a1, %d0, %d1, %d2, %d3

| LONG ReadPixel(struct RastPort *rp /* A1 */, LONG x /* D0 */, LONG y /* D1 */)
	chiamata	ReadPixel, GfxBase, -318, %a1, %d0, %d1

| BOOL Flood(struct RastPort *rp /* A1 */, ULONG mode /* D2 */, LONG x /* D0 */, LONG y /* D1 */)
	chiamata	Flood, GfxBase, -330, %a1, %d2, %d0, %d1

| void SetAPen(struct RastPort *rp /* A1 */, ULONG pen /* D0 */)
	chiamata	SetAPen, GfxBase, -342, %a1, %d0

| void SetBPen(struct RastPort *rp /* A1 */, ULONG pen /* D0 */)
	chiamata	SetBPen, GfxBase, -348, %a1, %d0

| void SetDrMd(struct RastPort *rp /* A1 */, ULONG mode /* D0 */)
	chiamata	SetDrMd, GfxBase, -354, %a1, %d0

| void ScrollRaster(struct RastPort *rp /* A1 */, LONG dx /* D0 */, LONG dy /* D1 */,
|                  LONG x0 /* D2 */, LONG y0 /* D3 */, LONG x1 /* D4 */, LONG y1 /* D5 */)
	chiamata	ScrollRaster, GfxBase, -396, %a1, %d0, %d1, %d2, %d3, %d4, %d5

| struct TmpRas *InitTmpRas(struct TmpRas *tmpras /* A0 */, void *buffer /* A1 */, LONG size /* D0 */)
	chiamata	InitTmpRas, GfxBase, -468, %a0, %a1, %d0

| PLANEPTR AllocRaster(ULONG width /* D0 */, ULONG height /* D1 */)
	chiamata	AllocRaster, GfxBase, -492, %d0, %d1

| void FreeRaster(PLANEPTR plane /* A0 */, ULONG width /* D0 */, ULONG height /* D1 */)
	chiamata	FreeRaster, GfxBase, -498, %a0, %d0, %d1

| struct ColorMap *GetColorMap(LONG entries /* D0 */)
	chiamata	GetColorMap, GfxBase, -570, %d0

| void FreeColorMap(struct ColorMap *cm /* A0 */)
	chiamata	FreeColorMap, GfxBase, -576, %a0

| LONG ReadPixelArray8(struct RastPort *rp /* A0 */, ULONG x0 /* D0 */, ULONG y0 /* D1 */,
|                     ULONG x1 /* D2 */, ULONG y1 /* D3 */, UBYTE *array /* A2 */,
|                     struct RastPort *temprp /* A1 */)
	chiamata	ReadPixelArray8, GfxBase, -780, %a0, %d0, %d1, %d2, %d3, %a2, %a1

| void SetRGB32(struct ViewPort *vp /* A0 */, ULONG n /* D0 */, ULONG r /* D1 */,
|              ULONG g /* D2 */, ULONG b /* D3 */)
	chiamata	SetRGB32, GfxBase, -852, %a0, %d0, %d1, %d2, %d3

| void GetRGB32(struct ColorMap *cm /* A0 */, ULONG first /* D0 */, ULONG count /* D1 */,
|              ULONG *table /* A1 */)
	chiamata	GetRGB32, GfxBase, -900, %a0, %d0, %d1, %a1

| struct BitMap *AllocBitMap(ULONG width /* D0 */, ULONG height /* D1 */, ULONG depth /* D2 */,
|                           ULONG flags /* D3 */, struct BitMap *friend /* A0 */)
	chiamata	AllocBitMap, GfxBase, -918, %d0, %d1, %d2, %d3, %a0

| void FreeBitMap(struct BitMap *bm /* A0 */)
	chiamata	FreeBitMap, GfxBase, -924, %a0

| void WaitTOF(void)
	chiamata	WaitTOF, GfxBase, -270

| ---- intuition.library ----

| struct Screen *OpenScreen(struct NewScreen *ns /* A0 */)
	chiamata	OpenScreen, IntuitionBase, -198, %a0

| LONG CloseScreen(struct Screen *s /* A0 */)
	chiamata	CloseScreen, IntuitionBase, -66, %a0

| struct Window *OpenWindow(struct NewWindow *nw /* A0 */)
	chiamata	OpenWindow, IntuitionBase, -204, %a0

| void CloseWindow(struct Window *w /* A0 */)
	chiamata	CloseWindow, IntuitionBase, -72, %a0

| struct Screen *OpenScreenTagList(struct NewScreen *ns /* A0 */, struct TagItem *tags /* A1 */)
	chiamata	OpenScreenTagList, IntuitionBase, -612, %a0, %a1

| struct Window *OpenWindowTagList(struct NewWindow *nw /* A0 */, struct TagItem *tags /* A1 */)
	chiamata	OpenWindowTagList, IntuitionBase, -606, %a0, %a1

| void ActivateWindow(struct Window *w /* A0 */)
	chiamata	ActivateWindow, IntuitionBase, -450, %a0

| void MoveWindow(struct Window *w /* A0 */, LONG dx /* D0 */, LONG dy /* D1 */)
	chiamata	MoveWindow, IntuitionBase, -168, %a0, %d0, %d1

| LONG SetMenuStrip(struct Window *w /* A0 */, struct Menu *menu /* A1 */)
	chiamata	SetMenuStrip, IntuitionBase, -264, %a0, %a1

| void ClearMenuStrip(struct Window *w /* A0 */)
	chiamata	ClearMenuStrip, IntuitionBase, -54, %a0

| UWORD AddGList(struct Window *w /* A0 */, struct Gadget *g /* A1 */, ULONG position /* D0 */, LONG count /* D1 */, struct Requester *r /* A2 */)
	chiamata	AddGList, IntuitionBase, -438, %a0, %a1, %d0, %d1, %a2

| UWORD RemoveGList(struct Window *w /* A0 */, struct Gadget *g /* A1 */, LONG count /* D0 */)
	chiamata	RemoveGList, IntuitionBase, -444, %a0, %a1, %d0

| void RefreshGList(struct Gadget *g /* A0 */, struct Window *w /* A1 */, struct Requester *r /* A2 */, LONG count /* D0 */)
	chiamata	RefreshGList, IntuitionBase, -432, %a0, %a1, %a2, %d0

| LONG ActivateGadget(struct Gadget *g /* A0 */, struct Window *w /* A1 */, struct Requester *r /* A2 */)
	chiamata	ActivateGadget, IntuitionBase, -462, %a0, %a1, %a2

| ---- iffparse.library ----

| struct IFFHandle *AllocIFF(void)
	chiamata	AllocIFF, IFFParseBase, -30

| LONG OpenIFF(struct IFFHandle *iff /* A0 */, LONG mode /* D0 */)
	chiamata	OpenIFF, IFFParseBase, -36, %a0, %d0

| LONG ParseIFF(struct IFFHandle *iff /* A0 */, LONG control /* D0 */)
	chiamata	ParseIFF, IFFParseBase, -42, %a0, %d0

| void CloseIFF(struct IFFHandle *iff /* A0 */)
	chiamata	CloseIFF, IFFParseBase, -48, %a0

| void FreeIFF(struct IFFHandle *iff /* A0 */)
	chiamata	FreeIFF, IFFParseBase, -54, %a0

| LONG StopChunks(struct IFFHandle *iff /* A0 */, const LONG *propArray /* A1 */, LONG numPairs /* D0 */)
	chiamata	StopChunks, IFFParseBase, -132, %a0, %a1, %d0

| struct ContextNode *CurrentChunk(struct IFFHandle *iff /* A0 */)
	chiamata	CurrentChunk, IFFParseBase, -174, %a0

| void InitIFF(struct IFFHandle *iff /* A0 */, LONG flags /* D0 */, void *streamHook /* A1 */)
	chiamata	InitIFF, IFFParseBase, -228, %a0, %d0, %a1

| void InitIFFasDOS(struct IFFHandle *iff /* A0 */)
	chiamata	InitIFFasDOS, IFFParseBase, -234, %a0

	.section .note.GNU-stack,"",@progbits
