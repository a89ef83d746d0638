// Process and CommandLineInterface in guest memory (the AmigaOS 1.3
// layouts, which later versions keep at the same offsets).
#pragma once

#include <cstdint>

#include "os/strutture/msgport.h"
#include "os/strutture/task.h"

namespace processo {
// A Process starts with its Task, so one guest address serves as both and the task offsets apply
// to it unchanged.
constexpr uint32_t pr_Task = 0;
constexpr uint32_t pr_MsgPort = 92; // MsgPort
// Fills the word at 126 (92 + 34) so that the longwords from pr_SegList on start at 128, a
// multiple of 4.
constexpr uint32_t pr_Pad = 126;    // u16
constexpr uint32_t pr_SegList = 128;
constexpr uint32_t pr_StackSize = 132;
constexpr uint32_t pr_GlobVec = 136;
constexpr uint32_t pr_TaskNum = 140;
constexpr uint32_t pr_StackBase = 144;
constexpr uint32_t pr_Result2 = 148;
constexpr uint32_t pr_CurrentDir = 152;
constexpr uint32_t pr_CIS = 156;
constexpr uint32_t pr_COS = 160;
constexpr uint32_t pr_ConsoleTask = 164;
constexpr uint32_t pr_FileSystemTask = 168;
// A BPTR: shifted left by 2 it gives the guest address of the record in namespace cli; 0 when the
// process has no CLI.
constexpr uint32_t pr_CLI = 172;
constexpr uint32_t pr_ReturnAddr = 176;
constexpr uint32_t pr_PktWait = 180;
constexpr uint32_t pr_WindowPtr = 184;
constexpr uint32_t DIM = 188;
static_assert(pr_Task + task::DIM == pr_MsgPort);
static_assert(pr_MsgPort + msgport::DIM == pr_Pad);
static_assert(pr_WindowPtr + 4 == DIM);
} // namespace processo

namespace cli {
// Sixteen longwords in a row, hence the step of 4 and the size of 64.
constexpr uint32_t cli_Result2 = 0;
constexpr uint32_t cli_SetName = 4;
constexpr uint32_t cli_CommandDir = 8;
constexpr uint32_t cli_ReturnCode = 12;
constexpr uint32_t cli_CommandName = 16;
constexpr uint32_t cli_FailLevel = 20;
constexpr uint32_t cli_Prompt = 24;
constexpr uint32_t cli_StandardInput = 28;
constexpr uint32_t cli_CurrentInput = 32;
constexpr uint32_t cli_CommandFile = 36;
constexpr uint32_t cli_Interactive = 40;
constexpr uint32_t cli_Background = 44;
constexpr uint32_t cli_CurrentOutput = 48;
// Counted in longwords, while pr_StackSize is in bytes: 1000 here means 4000 there.
constexpr uint32_t cli_DefaultStack = 52;
constexpr uint32_t cli_StandardOutput = 56;
constexpr uint32_t cli_Module = 60;
constexpr uint32_t DIM = 64;
static_assert(cli_Module + 4 == DIM);
} // namespace cli
