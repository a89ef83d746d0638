/* DoIO and WaitIO on requests without a reply port return: ReplyMsg
   finishes such a request as a freed message, and that counts as done.
   Returns 0, or the number of the check that failed. */
#include "../exec_ospite.h"

int main(void) {
    struct timerequest r;
    memset(&r, 0, sizeof r);
    if (OpenDevice("timer.device", 0, &r.tr_node, 0) != 0) return 1;
    r.tr_node.io_Command = TR_ADDREQUEST;
    r.tv_micro = 30000;
    if (DoIO(&r.tr_node) != 0) return 2;
    if (r.tr_node.io_Message.mn_Node.ln_Type != NT_FREEMSG) return 3;
    r.tv_micro = 1;
    SendIO(&r.tr_node);
    if (WaitIO(&r.tr_node) != 0) return 4;
    if (!CheckIO(&r.tr_node)) return 5;
    /* input.device is done at once. */
    struct IORequest in;
    memset(&in, 0, sizeof in);
    if (OpenDevice("keyboard.device", 0, &in, 0) != 0) return 6;
    in.io_Command = 9;
    if (DoIO(&in) != 0) return 7;
    if (OpenDevice("serial.device", 0, &in, 0) != -1) return 8;
    return 0;
}
