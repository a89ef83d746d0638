#include "os/device.h"

// TODO(devices): the devices come with their own issue; until then no
// request waits and no reply is deferred.
void os_device_quadro() {}

void os_device_risposte_audio() {}
