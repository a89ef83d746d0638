// Paula's audio and the way its output leaves the program: the SDL audio
// queue and the WAV dump.
#pragma once

// The master volume, 0-100 (start-up sets it from the settings).
void amiga_paula_volume(int volume);
// Once per frame: the frames mixed since the last call go to the WAV dump
// and, while fewer than 38,400 bytes are queued, to the SDL audio device.
void scarica_audio();
// Completes the WAV dump's 44-byte header and closes it.
void chiudi_wav();
