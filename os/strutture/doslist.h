// DosLibrary, RootNode, DosInfo and the DosList node in guest memory
// (AmigaOS layouts, the fields this system fills).
#pragma once

#include <cstdint>

#include "os/strutture/libreria.h"

namespace doslibrary {
constexpr uint32_t dl_lib = 0;
constexpr uint32_t dl_Root = 34; // byte address of the RootNode, not a BPTR
constexpr uint32_t dl_GV = 38;
constexpr uint32_t dl_A2 = 42;
constexpr uint32_t dl_A5 = 46;
constexpr uint32_t dl_A6 = 50;
constexpr uint32_t dl_Errors = 54;
constexpr uint32_t dl_TimeReq = 58;
constexpr uint32_t dl_UtilityBase = 62;
constexpr uint32_t dl_IntuitionBase = 66;
constexpr uint32_t DIM = 70;
static_assert(dl_lib + libreria::DIM == dl_Root);
static_assert(dl_IntuitionBase + 4 == DIM);
} // namespace doslibrary

namespace rootnode {
constexpr uint32_t rn_TaskArray = 0;
constexpr uint32_t rn_ConsoleSegment = 4;
constexpr uint32_t rn_Time = 8; // DateStamp
constexpr uint32_t rn_RestartSeg = 20;
constexpr uint32_t rn_Info = 24; // BPTR of the DosInfo
constexpr uint32_t rn_FileHandlerSegment = 28;
constexpr uint32_t rn_CliList = 32; // MinList
constexpr uint32_t rn_BootProc = 44;
constexpr uint32_t rn_ShellSegment = 48;
constexpr uint32_t rn_Flags = 52;
constexpr uint32_t DIM = 56;
static_assert(rn_Flags + 4 == DIM);
} // namespace rootnode

namespace dosinfo {
constexpr uint32_t di_McName = 0;
constexpr uint32_t di_DevInfo = 4; // BPTR of the first DosList node
constexpr uint32_t di_Devices = 8;
constexpr uint32_t di_Handlers = 12;
constexpr uint32_t di_NetHand = 16;
constexpr uint32_t di_DevLock = 20; // the three semaphores are not kept
constexpr uint32_t DIM = 24;
} // namespace dosinfo

namespace doslist {
constexpr uint32_t dol_Next = 0; // BPTR
constexpr uint32_t dol_Type = 4;
constexpr uint32_t dol_Task = 8;
constexpr uint32_t dol_Lock = 12;
constexpr uint32_t dol_Misc = 16; // 24 bytes of type-dependent fields
constexpr uint32_t dol_Name = 40; // BPTR of a BCPL string
constexpr uint32_t DIM = 44;
static_assert(dol_Name + 4 == DIM);

constexpr int32_t DLT_DEVICE = 0;
constexpr int32_t DLT_DIRECTORY = 1; // an assign
constexpr int32_t DLT_VOLUME = 2;
// The longest BCPL name a node carries.
constexpr uint32_t MAX_NOME = 30;
} // namespace doslist
