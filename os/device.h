// The devices: timer, audio, input, narrator and the CIA resources.
#pragma once

// The per-frame device step, after the vertical-blank servers.
void os_device_quadro();
// Sends the audio.device replies deferred by Paula's end-of-block hook.
void os_device_risposte_audio();
