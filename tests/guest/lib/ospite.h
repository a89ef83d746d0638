/* What guest test programs may use: fixed-size types, the tiny C library
   of ours, and the AmigaOS calls the stubs cover. No floating point: the
   core runs no FPU instructions. */
#ifndef OSPITE_H
#define OSPITE_H

/* The compiler's own predefined macros supply the exact widths, so a guest program needs no system
   header, and size_t matches the one gcc assumes when it emits calls to memcpy and its kin. */
typedef __UINT8_TYPE__ uint8_t;
typedef __INT8_TYPE__ int8_t;
typedef __UINT16_TYPE__ uint16_t;
typedef __INT16_TYPE__ int16_t;
typedef __UINT32_TYPE__ uint32_t;
typedef __INT32_TYPE__ int32_t;
typedef __UINT64_TYPE__ uint64_t;
typedef __INT64_TYPE__ int64_t;
typedef __SIZE_TYPE__ size_t;

/* Programs also carry addresses in a ULONG, as in a tag's ti_Data or the offset macros' results,
   which works only while a pointer is 32 bits wide. */
typedef uint32_t ULONG;
typedef int32_t LONG;
/* A plain integer on purpose: AmigaOS's BPTR is an address divided by four, so it must be shifted
   left by two before anything looks behind it. */
typedef uint32_t BPTR;
typedef int8_t BYTE;
typedef uint8_t UBYTE;
typedef int16_t WORD;
typedef uint16_t UWORD;
/* Counts in bytes, not words, so the distance between two planes is a byte count: the interleaved
   320-pixel screen has Planes[1] at Planes[0] + 40. */
typedef uint8_t *PLANEPTR;
struct Library;
struct Task;
/* Laid out in exec/exec_ospite.h for the programs that look inside them. */
struct MsgPort;
struct Message;
struct IORequest;
struct Interrupt;
struct SignalSemaphore;

/* Memory requirements for AllocMem. */
#define MEMF_ANY 0UL
#define MEMF_PUBLIC (1UL << 0)
#define MEMF_CHIP (1UL << 1)
#define MEMF_FAST (1UL << 2)
#define MEMF_24BITDMA (1UL << 9)
#define MEMF_CLEAR (1UL << 16)

/* Open modes for dos Open. */
#define MODE_OLDFILE 1005
#define MODE_NEWFILE 1006

/* Data or buffers that must sit in chip memory: the tool puts these
   sections in hunks of their own with the chip flag. */
#define OSPITE_CHIP __attribute__((section(".data_chip")))
#define OSPITE_CHIP_BSS __attribute__((section(".bss_chip")))

/* Set by the start-up file from address 4. */
extern struct Library *SysBase;
/* Set by the program from OpenLibrary("dos.library", ...). */
extern struct Library *DOSBase;

/* The version is the lowest one accepted. A result of 0 means the library did not open, and calls
   through its base must not follow. */
struct Library *OpenLibrary(const char *name, ULONG version);
void CloseLibrary(struct Library *library);
void *AllocMem(ULONG size, ULONG requirements);
/* The size must be the one given to AllocMem, since exec keeps no record of it with the block. */
void FreeMem(void *memory, ULONG size);
struct Task *FindTask(const char *name);
/* The arguments are read from memory at data, not from the C argument list: a plain %d takes a
   16-bit word and %ld a longword, so data must be packed to match the format. The closing zero
   goes through putch too, so the buffer needs room for it. */
void *RawDoFmt(const char *format, const void *data, void (*putch)(void), void *putchdata);
/* A PutChProc for RawDoFmt that stores each character at putchdata. */
void ospite_metti_carattere(void);

struct Task *AddTask(struct Task *task, void *initialPC, void *finalPC);
void RemTask(struct Task *task);
/* Only the bits in mask change, and the result is the signals as they were before. With 0x3000
   pending, SetSignal(0, 0x1000) returns 0x3000 and leaves 0x2000; SetSignal(0, 0) just reads. */
ULONG SetSignal(ULONG newSignals, ULONG mask);
/* Returns the awaited signals that arrived and clears them. A signal is one bit and does not
   count, so a single wake-up may stand for several messages. */
ULONG Wait(ULONG signals);
void Signal(struct Task *task, ULONG signals);
/* Takes and returns a bit number, while Wait and Signal take masks: bit 20 is awaited as 1 << 20.
   Passing -1 asks for whichever bit is free, and a result of -1 means none was. */
LONG AllocSignal(LONG bit);
void FreeSignal(LONG bit);
void PutMsg(struct MsgPort *port, struct Message *message);
struct Message *GetMsg(struct MsgPort *port);
void ReplyMsg(struct Message *message);
/* Leaves the message on the port; GetMsg must still take it off, until it returns 0 for an empty
   port. */
struct Message *WaitPort(struct MsgPort *port);
struct MsgPort *CreateMsgPort(void);
void DeleteMsgPort(struct MsgPort *port);
void AddIntServer(ULONG number, struct Interrupt *interrupt);
void RemIntServer(ULONG number, struct Interrupt *interrupt);
/* Returns an error code, so 0 is success here, the reverse of OpenLibrary. */
BYTE OpenDevice(const char *name, ULONG unit, struct IORequest *request, ULONG flags);
void CloseDevice(struct IORequest *request);
BYTE DoIO(struct IORequest *request);
/* Returns without waiting for the device, so the request and its buffer must stay untouched until
   WaitIO has collected it. DoIO does both halves in one call. */
void SendIO(struct IORequest *request);
struct IORequest *CheckIO(struct IORequest *request);
BYTE WaitIO(struct IORequest *request);
void AbortIO(struct IORequest *request);
struct IORequest *CreateIORequest(struct MsgPort *port, ULONG size);
void DeleteIORequest(struct IORequest *request);
void InitSemaphore(struct SignalSemaphore *semaphore);
void ObtainSemaphore(struct SignalSemaphore *semaphore);
void ReleaseSemaphore(struct SignalSemaphore *semaphore);
ULONG AttemptSemaphore(struct SignalSemaphore *semaphore);
ULONG SetSR(ULONG newSR, ULONG mask);
/* The result is the old system stack pointer and must be handed to UserState to get back to user
   mode. */
void *SuperState(void);
void UserState(void *sysStack);
void Supervisor(void (*routine)(void));

BPTR Output(void);
BPTR Open(const char *name, LONG mode);
LONG Close(BPTR file);
LONG Read(BPTR file, void *buffer, LONG length);
LONG Write(BPTR file, const void *buffer, LONG length);
/* Returns the position before the move, not the new one, and -1 on failure. */
LONG Seek(BPTR file, LONG position, LONG mode);
BPTR Lock(const char *name, LONG mode);
void UnLock(BPTR lock);
LONG Examine(BPTR lock, void *fib);
LONG DeleteFile(const char *name);
BPTR CreateDir(const char *name);
LONG VPrintf(const char *format, const void *arguments);
/* dos's booleans: success is DOSTRUE, -1. */
#define DOSTRUE (-1L)
#define DOSFALSE 0L
LONG Flush(BPTR file);
LONG ExamineFH(BPTR file, void *fib);
/* Goes on from the entry left in fib, so Examine on the same lock must fill that same fib first.
   DOSFALSE also marks the plain end of the directory. */
LONG ExNext(BPTR lock, void *fib);
LONG Rename(const char *oldName, const char *newName);
LONG NameFromLock(BPTR lock, char *buffer, LONG length);
LONG GetCurrentDirName(char *buffer, LONG length);
LONG SetCurrentDirName(const char *name);
LONG GetProgramName(char *buffer, LONG length);
LONG SetProgramName(const char *name);
LONG IsFileSystem(const char *name);
LONG PrintFault(LONG code, const char *header);
LONG AddPart(char *dirname, const char *filename, ULONG size);
LONG SetVar(const char *name, const char *buffer, LONG size, ULONG flags);
LONG DeleteVar(const char *name, ULONG flags);
LONG Execute(const char *command, BPTR input, BPTR output);
void Delay(LONG ticks);

/* ---- graphics.library ---- */

/* Set by the program from OpenLibrary("graphics.library", ...). */
extern struct Library *GfxBase;

/* AmigaOS layouts, as graphics.library reads them. */
struct BitMap {
    /* BytesPerRow is the step from one row to the next in a plane, not always the width of the
       picture: interleaved 320 pixels in 2 planes give 40 * 2 = 80. */
    UWORD BytesPerRow, Rows;
    UBYTE Flags, Depth;
    UWORD pad;
    PLANEPTR Planes[8];
};
struct TmpRas {
    UBYTE *RasPtr;
    LONG Size;
};
struct AreaInfo {
    WORD *VctrTbl, *VctrPtr;
    int8_t *FlagTbl, *FlagPtr;
    WORD Count, MaxCount, FirstX, FirstY;
};
/* The layout counts on m68k's 2-byte alignment: RP_User falls at offset 66, and aligning it to 4
   would shift the rest of the structure. */
struct RastPort {
    void *Layer;
    struct BitMap *BitMap;
    UWORD *AreaPtrn;
    struct TmpRas *TmpRas;
    struct AreaInfo *AreaInfo;
    void *GelsInfo;
    UBYTE Mask, FgPen, BgPen, AOlPen, DrawMode;
    int8_t AreaPtSz, linpatcnt, dummy;
    UWORD Flags, LinePtrn;
    WORD cp_x, cp_y;
    UBYTE minterms[8];
    WORD PenWidth, PenHeight;
    void *Font;
    UBYTE AlgoStyle, TxFlags;
    UWORD TxHeight, TxWidth, TxBaseline;
    WORD TxSpacing;
    void *RP_User;
    ULONG longreserved[2];
    UWORD wordreserved[7];
    UBYTE reserved[8];
};
struct ColorMap;
struct ViewPort {
    struct ViewPort *Next;
    struct ColorMap *ColorMap;
    void *DspIns, *SprIns, *ClrIns, *UCopIns;
    WORD DWidth, DHeight, DxOffset, DyOffset;
    UWORD Modes;
    UBYTE SpritePriorities, ExtendedModes;
    struct RasInfo *RasInfo;
};
/* These stop the build when pointer size or alignment differs from AmigaOS's. BitMap, for one, is
   8 bytes of header plus 8 pointers of 4, which is 40. */
_Static_assert(sizeof(struct BitMap) == 40, "BitMap");
_Static_assert(sizeof(struct AreaInfo) == 24, "AreaInfo");
_Static_assert(sizeof(struct RastPort) == 100, "RastPort");
_Static_assert(sizeof(struct ViewPort) == 40, "ViewPort");

/* DrawMode, AlgoStyle and RastPort Flags bits. */
#define JAM1 0
#define JAM2 1
#define COMPLEMENT 2
#define INVERSVID 4
#define FSF_UNDERLINED 1
#define FSF_BOLD 2
#define FSF_ITALIC 4
#define FRST_DOT 0x01
/* AllocBitMap flags. */
#define BMF_CLEAR 1
/* Bytes of one plane of a raster. */
#define RASSIZE(w, h) ((ULONG)(h) * ((((ULONG)(w) + 15) >> 3) & 0xFFFE))

/* AmigaOS's SetDrPt is a macro over the RastPort, not a library vector. */
static inline void SetDrPt(struct RastPort *rp, UWORD pattern) {
    rp->LinePtrn = pattern;
    /* Or'd in so that the other Flags bits survive; it marks the next line as starting the pattern
       afresh. */
    rp->Flags |= FRST_DOT;
    /* The pattern is 16 bits long and is used from its top bit, number 15, downwards. */
    rp->linpatcnt = 15;
}

LONG BltBitMap(struct BitMap *src, LONG sx, LONG sy, struct BitMap *dst, LONG dx, LONG dy,
               LONG w, LONG h, ULONG minterm, ULONG mask, UBYTE *temp);
LONG Text(struct RastPort *rp, const char *string, ULONG count);
ULONG AskSoftStyle(struct RastPort *rp);
ULONG SetSoftStyle(struct RastPort *rp, ULONG style, ULONG enable);
void InitRastPort(struct RastPort *rp);
void InitVPort(struct ViewPort *vp);
void Move(struct RastPort *rp, LONG x, LONG y);
void Draw(struct RastPort *rp, LONG x, LONG y);
LONG AreaMove(struct RastPort *rp, LONG x, LONG y);
LONG AreaDraw(struct RastPort *rp, LONG x, LONG y);
/* Closes and fills the outline that AreaMove and AreaDraw collected, so the RastPort needs both
   its AreaInfo and a TmpRas large enough for the shape. */
LONG AreaEnd(struct RastPort *rp);
/* The buffer holds five bytes for each of max vertices: two words of coordinates and one flag
   byte. For 10 vertices that is 50 bytes. */
void InitArea(struct AreaInfo *area, void *buffer, LONG max);
/* Both corners are included, so x0 = 0 and x1 = 9 fill ten columns. */
void RectFill(struct RastPort *rp, LONG x0, LONG y0, LONG x1, LONG y1);
LONG ReadPixel(struct RastPort *rp, LONG x, LONG y);
LONG Flood(struct RastPort *rp, ULONG mode, LONG x, LONG y);
void SetAPen(struct RastPort *rp, ULONG pen);
void SetBPen(struct RastPort *rp, ULONG pen);
void SetDrMd(struct RastPort *rp, ULONG mode);
void ScrollRaster(struct RastPort *rp, LONG dx, LONG dy, LONG x0, LONG y0, LONG x1, LONG y1);
struct TmpRas *InitTmpRas(struct TmpRas *tmpras, void *buffer, LONG size);
PLANEPTR AllocRaster(ULONG width, ULONG height);
/* Width and height must be those given to AllocRaster, because the size is worked out from them
   again: 320 x 200 is 40 * 200 = 8000 bytes. */
void FreeRaster(PLANEPTR plane, ULONG width, ULONG height);
struct ColorMap *GetColorMap(LONG entries);
void FreeColorMap(struct ColorMap *cm);
LONG ReadPixelArray8(struct RastPort *rp, ULONG x0, ULONG y0, ULONG x1, ULONG y1, UBYTE *array,
                     struct RastPort *temprp);
void SetRGB32(struct ViewPort *vp, ULONG n, ULONG r, ULONG g, ULONG b);
/* Writes three longwords for each colour, so table needs 3 * count of them. Each gun sits at the
   top of its longword: a red of 0x12 is read with a shift right by 24. */
void GetRGB32(struct ColorMap *cm, ULONG first, ULONG count, ULONG *table);
struct BitMap *AllocBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags,
                           struct BitMap *friend_bitmap);
void FreeBitMap(struct BitMap *bm);

void WaitTOF(void);

/* ---- intuition.library ---- */

/* Set by the program from OpenLibrary("intuition.library", ...). */
extern struct Library *IntuitionBase;

struct Screen;
struct Window;
/* An extended NewScreen has its tag list pointer straight after these fields, at offset 32, so
   nothing may be added at the end. */
struct NewScreen {
    WORD LeftEdge, TopEdge, Width, Height, Depth;
    UBYTE DetailPen, BlockPen;
    UWORD ViewModes, Type;
    void *Font;
    const char *DefaultTitle;
    void *Gadgets;
    struct BitMap *CustomBitMap;
};
/* Programs fill this by position, so the order of the fields matters as much as their offsets.
   IDCMPFlags falls at offset 10, which needs 2-byte alignment. */
struct NewWindow {
    WORD LeftEdge, TopEdge, Width, Height;
    UBYTE DetailPen, BlockPen;
    ULONG IDCMPFlags, Flags;
    void *FirstGadget, *CheckMark;
    const char *Title;
    struct Screen *Screen;
    struct BitMap *BitMap;
    WORD MinWidth, MinHeight;
    UWORD MaxWidth, MaxHeight, Type;
};
/* ti_Data is a number or an address cast to ULONG, depending on the tag. When a tag appears twice,
   the later one wins. */
struct TagItem {
    ULONG ti_Tag, ti_Data;
};
/* An IntuiMessage: its Message (20 bytes), then the event. */
struct IntuiMessage {
    /* Kept first and as raw bytes, so the pointer GetMsg returns can be cast to an IntuiMessage
       and the same pointer given back to ReplyMsg. */
    UBYTE ExecMessage[20];
    ULONG Class;
    UWORD Code, Qualifier;
    void *IAddress;
    WORD MouseX, MouseY;
    ULONG Seconds, Micros;
    struct Window *IDCMPWindow;
    void *SpecialLink;
};
_Static_assert(sizeof(struct NewScreen) == 32, "NewScreen");
_Static_assert(sizeof(struct NewWindow) == 48, "NewWindow");
_Static_assert(sizeof(struct IntuiMessage) == 52, "IntuiMessage");

/* The Screen and Window fields programs read, at their AmigaOS offsets. */
#define SCHERMO_BITMAP(s) ((struct BitMap *)((UBYTE *)(s) + 184))
/* The RastPort lies inside the Screen, so this is an address and not a loaded pointer; its 100
   bytes end at 184, where the BitMap begins. FINESTRA_RPORT, by contrast, loads a pointer stored
   in the Window. */
#define SCHERMO_RASTPORT(s) ((struct RastPort *)((UBYTE *)(s) + 84))
#define FINESTRA_RPORT(w) (*(struct RastPort **)((UBYTE *)(w) + 50))
#define FINESTRA_USERPORT(w) (*(struct MsgPort **)((UBYTE *)(w) + 86))
#define FINESTRA_FLAGS(w) (*(ULONG *)((UBYTE *)(w) + 24))

/* Fills the whole four-bit type field of a screen's Type, so it is compared after masking with
   0xF; the bits above are separate flags. */
#define CUSTOMSCREEN 0x000F
#define HIRES 0x8000
#define LACE 0x0004
#define WFLG_DRAGBAR 0x2
#define WFLG_CLOSEGADGET 0x8
#define WFLG_SIMPLE_REFRESH 0x40
#define WFLG_BORDERLESS 0x800
#define WFLG_ACTIVATE 0x1000
/* A state intuition sets by itself, so a comparison of a window's flags has to mask it out first. */
#define WFLG_WINDOWACTIVE 0x2000
#define IDCMP_REFRESHWINDOW 0x4
#define IDCMP_ACTIVEWINDOW 0x40000
#define TAG_DONE 0
/* Window and screen tags have the top bit set, which keeps them apart from TAG_DONE and the other
   small numbers that steer the walk through the list. */
#define WA_Left 0x80000064
#define WA_Top 0x80000065
#define WA_Width 0x80000066
#define WA_Height 0x80000067
#define WA_IDCMP 0x8000006A
#define WA_CustomScreen 0x80000070
#define WA_Borderless 0x80000088
#define WA_SimpleRefresh 0x8000008C

/* Gadgets, their string record, texts and menus, as intuition reads them. */
struct IntuiText {
    UBYTE FrontPen, BackPen, DrawMode;
    UBYTE pad;
    WORD LeftEdge, TopEdge;
    void *ITextFont;
    const char *IText;
    struct IntuiText *NextText;
};
struct Gadget {
    struct Gadget *NextGadget;
    WORD LeftEdge, TopEdge, Width, Height;
    UWORD Flags, Activation, GadgetType;
    void *GadgetRender, *SelectRender;
    struct IntuiText *GadgetText;
    LONG MutualExclude;
    void *SpecialInfo;
    UWORD GadgetID;
    void *UserData;
};
/* MaxChars counts the closing zero as well, so a buffer of 8 bytes holds 7 characters. */
struct StringInfo {
    UBYTE *Buffer, *UndoBuffer;
    WORD BufferPos, MaxChars, DispPos, UndoPos, NumChars, DispCount, CLeft, CTop;
    void *Extension;
    LONG LongInt;
    void *AltKeyMap;
};
struct MenuItem {
    struct MenuItem *NextItem;
    WORD LeftEdge, TopEdge, Width, Height;
    UWORD Flags;
    LONG MutualExclude;
    void *ItemFill, *SelectFill;
    BYTE Command;
    BYTE pad;
    struct MenuItem *SubItem;
    /* Links the items picked in one go by their menu numbers; the chain ends at MENUNULL. */
    UWORD NextSelect;
};
struct Menu {
    struct Menu *NextMenu;
    WORD LeftEdge, TopEdge, Width, Height;
    UWORD Flags;
    const char *MenuName;
    struct MenuItem *FirstItem;
    WORD JazzX, JazzY, BeatX, BeatY;
};
struct Requester;
_Static_assert(sizeof(struct IntuiText) == 20, "IntuiText");
_Static_assert(sizeof(struct Gadget) == 44, "Gadget");
_Static_assert(sizeof(struct StringInfo) == 36, "StringInfo");
_Static_assert(sizeof(struct MenuItem) == 34, "MenuItem");
_Static_assert(sizeof(struct Menu) == 30, "Menu");

#define GADGHCOMP 0x0000
#define GACT_RELVERIFY 0x0001
#define GTYP_BOOLGADGET 0x0001
#define GTYP_STRGADGET 0x0004
#define MENUENABLED 0x0001
#define ITEMTEXT 0x0002
#define ITEMENABLED 0x0010
#define HIGHCOMP 0x0040
#define MENUNULL 0xFFFF
#define IDCMP_GADGETUP 0x40
#define IDCMP_MENUPICK 0x100
#define IDCMP_VANILLAKEY 0x200000

struct Screen *OpenScreen(struct NewScreen *ns);
/* The windows on a screen must be closed before the screen itself. */
LONG CloseScreen(struct Screen *s);
struct Window *OpenWindow(struct NewWindow *nw);
void CloseWindow(struct Window *w);
/* nw may be 0, leaving the tags to describe the window; where both are given, the tags override
   nw's fields. */
struct Window *OpenWindowTagList(struct NewWindow *nw, struct TagItem *tags);
struct Screen *OpenScreenTagList(struct NewScreen *ns, struct TagItem *tags);
void ActivateWindow(struct Window *w);
void MoveWindow(struct Window *w, LONG dx, LONG dy);
LONG SetMenuStrip(struct Window *w, struct Menu *menu);
/* Needed before the window closes or its menus are changed, since intuition goes on using the
   program's own structures while the strip is attached. */
void ClearMenuStrip(struct Window *w);
UWORD AddGList(struct Window *w, struct Gadget *g, ULONG position, LONG count, struct Requester *r);
UWORD RemoveGList(struct Window *w, struct Gadget *g, LONG count);
/* The gadget comes before the window here and in ActivateGadget, while AddGList and RemoveGList
   take the window first. */
void RefreshGList(struct Gadget *g, struct Window *w, struct Requester *r, LONG count);
LONG ActivateGadget(struct Gadget *g, struct Window *w, struct Requester *r);

/* ---- iffparse.library ---- */

/* Set by the program from OpenLibrary("iffparse.library", ...). */
extern struct Library *IFFParseBase;

/* For a DOS file the program stores the BPTR from Open in iff_Stream itself and then calls
   InitIFFasDOS, both before OpenIFF. */
struct IFFHandle {
    ULONG iff_Stream, iff_Flags;
    LONG iff_Depth;
};
struct ContextNode {
    void *cn_Succ, *cn_Pred;
    LONG cn_ID, cn_Type, cn_Size, cn_Scan;
};
#define IFFF_READ 0
#define IFFPARSE_SCAN 0
/* Negative like the real errors, yet this is how ParseIFF reports that the whole file has been
   read. */
#define IFFERR_EOF (-1)
#define IFFERR_EOC (-2)

struct IFFHandle *AllocIFF(void);
LONG OpenIFF(struct IFFHandle *iff, LONG mode);
LONG ParseIFF(struct IFFHandle *iff, LONG control);
/* Comes before FreeIFF and leaves the stream open, so the program still has to Close its file. */
void CloseIFF(struct IFFHandle *iff);
void FreeIFF(struct IFFHandle *iff);
/* numPairs counts pairs of type and identifier, not longwords: 2 pairs are 4 LONGs in propArray. */
LONG StopChunks(struct IFFHandle *iff, const LONG *propArray, LONG numPairs);
struct ContextNode *CurrentChunk(struct IFFHandle *iff);
void InitIFF(struct IFFHandle *iff, LONG flags, void *streamHook);
void InitIFFasDOS(struct IFFHandle *iff);

/* Copies upwards one byte at a time, so overlapping blocks with d above s overwrite bytes not yet
   read; those need memmove. */
void *memcpy(void *d, const void *s, size_t n);
/* Copies upwards when d is below s and from the last byte down otherwise, so "abc" moved up by one
   byte arrives whole and not as "aaa". */
void *memmove(void *d, const void *s, size_t n);
void *memset(void *d, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
size_t strlen(const char *s);
/* Bytes are compared as unsigned, so characters from 0x80 up sort after ASCII. Only the sign of
   the result has meaning. */
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
char *strcpy(char *d, const char *s);
/* The closing zero counts as part of the string: searching for 0 returns its address, and 0 comes
   back only when c is absent. */
char *strchr(const char *s, int c);

#endif
