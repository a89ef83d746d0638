// asl.library: the file requester.
#pragma once

// The file requester's per-frame step.
void os_asl_quadro();
