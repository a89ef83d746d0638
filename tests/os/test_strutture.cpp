// The AmigaOS structure offsets the guest sees, against the public layouts.
#include <gtest/gtest.h>

#include "os/strutture/execbase.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "os/strutture/processo.h"
#include "os/strutture/task.h"

namespace {

// Checks the byte offsets and sizes in the emulator's structure headers against literal numbers.
// Each row pairs a constant from those headers with the value that guest programs have built into
// their own code, and a single loop compares the two. A mismatch would make the emulator and a
// guest program read different fields at the same address.
struct Campo {
    // Used only in the failure message, where it tells which row is wrong.
    const char *nome;
    // Bytes from the start of the structure, or its whole size for the rows named "size".
    uint32_t offset;
    // Written as a number and not derived from the headers, because an expectation computed from
    // the same constants could never fail.
    uint32_t atteso;
};

TEST(Strutture, OffsetsMatchTheAmigaOsLayouts) {
    // The rows also confirm one another. A MsgPort's list starts at 20 and a List is 14 bytes,
    // hence the size of 34. The system lists in ExecBase follow one another 14 bytes apart, as
    // with PortList at 392, TaskReady at 406 and TaskWait at 420. A Process begins with a whole
    // Task, so pr_MsgPort lies at 92, the Task size. When a structure gains a field, add its row
    // here with the published offset.
    const Campo campi[] = {
        {"ln_Succ", nodo::ln_Succ, 0},
        {"ln_Pred", nodo::ln_Pred, 4},
        {"ln_Type", nodo::ln_Type, 8},
        {"ln_Pri", nodo::ln_Pri, 9},
        {"ln_Name", nodo::ln_Name, 10},
        {"Node size", nodo::DIM, 14},
        {"lh_Head", lista::lh_Head, 0},
        {"lh_Tail", lista::lh_Tail, 4},
        {"lh_TailPred", lista::lh_TailPred, 8},
        {"List size", lista::DIM, 14},
        {"MinList size", lista::DIM_MIN, 12},
        {"mp_Flags", msgport::mp_Flags, 14},
        {"mp_SigBit", msgport::mp_SigBit, 15},
        {"mp_SigTask", msgport::mp_SigTask, 16},
        {"mp_MsgList", msgport::mp_MsgList, 20},
        {"MsgPort size", msgport::DIM, 34},
        {"mn_ReplyPort", messaggio::mn_ReplyPort, 14},
        {"mn_Length", messaggio::mn_Length, 18},
        {"Message size", messaggio::DIM, 20},
        {"io_Device", iorequest::io_Device, 20},
        {"io_Error", iorequest::io_Error, 31},
        {"tc_State", task::tc_State, 15},
        {"tc_SigAlloc", task::tc_SigAlloc, 18},
        {"tc_SigWait", task::tc_SigWait, 22},
        {"tc_SigRecvd", task::tc_SigRecvd, 26},
        {"tc_SPLower", task::tc_SPLower, 58},
        {"tc_SPUpper", task::tc_SPUpper, 62},
        {"tc_MemEntry", task::tc_MemEntry, 74},
        {"Task size", task::DIM, 92},
        {"lib_Flags", libreria::lib_Flags, 14},
        {"lib_NegSize", libreria::lib_NegSize, 16},
        {"lib_PosSize", libreria::lib_PosSize, 18},
        {"lib_Version", libreria::lib_Version, 20},
        {"lib_Revision", libreria::lib_Revision, 22},
        {"lib_IdString", libreria::lib_IdString, 24},
        {"lib_OpenCnt", libreria::lib_OpenCnt, 32},
        {"Library size", libreria::DIM, 34},
        {"rt_MatchTag", romtag::rt_MatchTag, 2},
        {"rt_Version", romtag::rt_Version, 11},
        {"rt_Type", romtag::rt_Type, 12},
        {"rt_Name", romtag::rt_Name, 14},
        {"rt_IdString", romtag::rt_IdString, 18},
        {"SoftVer", execbase::SoftVer, 34},
        {"MaxLocMem", execbase::MaxLocMem, 62},
        {"MaxExtMem", execbase::MaxExtMem, 78},
        {"ThisTask", execbase::ThisTask, 276},
        {"IDNestCnt", execbase::IDNestCnt, 294},
        {"TDNestCnt", execbase::TDNestCnt, 295},
        {"AttnFlags", execbase::AttnFlags, 296},
        {"MemList", execbase::MemList, 322},
        {"ResourceList", execbase::ResourceList, 336},
        {"DeviceList", execbase::DeviceList, 350},
        {"IntrList", execbase::IntrList, 364},
        {"LibList", execbase::LibList, 378},
        {"PortList", execbase::PortList, 392},
        {"TaskReady", execbase::TaskReady, 406},
        {"TaskWait", execbase::TaskWait, 420},
        {"VBlankFrequency", execbase::VBlankFrequency, 530},
        {"PowerSupplyFrequency", execbase::PowerSupplyFrequency, 531},
        {"SemaphoreList", execbase::SemaphoreList, 532},
        {"ExecBase positive size", execbase::DIM, 632},
        {"is_Data", interrupt::is_Data, 14},
        {"is_Code", interrupt::is_Code, 18},
        {"pr_MsgPort", processo::pr_MsgPort, 92},
        {"pr_SegList", processo::pr_SegList, 128},
        {"pr_StackSize", processo::pr_StackSize, 132},
        {"pr_TaskNum", processo::pr_TaskNum, 140},
        {"pr_Result2", processo::pr_Result2, 148},
        {"pr_CurrentDir", processo::pr_CurrentDir, 152},
        {"pr_CIS", processo::pr_CIS, 156},
        {"pr_COS", processo::pr_COS, 160},
        {"pr_CLI", processo::pr_CLI, 172},
        {"Process size", processo::DIM, 188},
        {"cli_CommandName", cli::cli_CommandName, 16},
        {"cli_DefaultStack", cli::cli_DefaultStack, 52},
        {"cli_Module", cli::cli_Module, 60},
        {"CommandLineInterface size", cli::DIM, 64},
    };
    // EXPECT and not ASSERT, so one run reports every wrong row instead of stopping at the first.
    for (const Campo &c : campi)
        EXPECT_EQ(c.offset, c.atteso) << c.nome;
}

} // namespace
