/* audio.device's request as the audio test programs use it, in the
   AmigaOS layout, and the flag they all play with. */
#ifndef AUDIO_OSPITE_H
#define AUDIO_OSPITE_H

#include "../exec/exec_ospite.h"

struct IOAudio {
    struct IORequest ioa_Request;
    UWORD ioa_AllocKey;
    UBYTE *ioa_Data;
    ULONG ioa_Length;
    UWORD ioa_Period, ioa_Volume, ioa_Cycles;
    struct Message ioa_WriteMsg;
};
_Static_assert(sizeof(struct IOAudio) == 68, "IOAudio");

/* A write with it sets the channel's period and volume from the request;
   without it they stay as they were. */
#define ADIOF_PERVOL 0x10

#endif
