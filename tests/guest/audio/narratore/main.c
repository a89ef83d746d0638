/* narrator.device from a guest program: one phoneme text spoken with DoIO,
   which returns once the speech has been heard. Returns 7, or the number
   of the check that failed. */
#include "../../exec/exec_ospite.h"

/* AmigaOS narrator_rb: the IORequest's standard part, then the voice. */
struct narrator_rb {
    struct IORequest message;
    ULONG io_Actual, io_Length;
    void *io_Data;
    ULONG io_Offset;
    UWORD rate, pitch, mode, sex;
    UBYTE *ch_masks;
    UWORD nm_masks, volume, sampfreq;
    UBYTE mouths, chanmask, numchan, pad;
};
_Static_assert(sizeof(struct narrator_rb) == 70, "narrator_rb");

static char fonemi[] = "DHAX KAE5T SAE4T AA1N DHAX MAE5T.";

int main(void) {
    struct MsgPort *porta = CreateMsgPort();
    if (!porta) return 1;
    struct narrator_rb *n =
        (struct narrator_rb *)CreateIORequest(porta, sizeof(struct narrator_rb));
    if (!n) return 2;
    if (OpenDevice("narrator.device", 0, &n->message, 0) != 0) return 3;
    n->message.io_Command = CMD_WRITE;
    n->io_Data = fonemi;
    n->io_Length = sizeof fonemi - 1;
    n->rate = 150;
    n->sex = 0;
    if (DoIO(&n->message) != 0) return 4;
    if (n->io_Actual != sizeof fonemi - 1) return 5;
    CloseDevice(&n->message);
    return 7;
}
