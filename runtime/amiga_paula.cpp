#include "runtime/amiga_paula.h"

#include <cstdint>
#include <cstdio>

#include "runtime/amiga_avvio.h"

namespace {
// The master volume; the mixer that will use it comes with Paula.
int s_volume = 100;

void le16(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void le32(uint8_t *p, uint32_t v) {
    le16(p, v & 0xFFFF);
    le16(p + 2, v >> 16);
}
} // namespace

void amiga_paula_volume(int volume) {
    s_volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
}

// TODO(Paula): the channels and the mixer come with their own issue; until
// then no frame is mixed, so nothing reaches the dump or the queue.
void scarica_audio() {}

void chiudi_wav() {
    if (!s_wav) return;
    uint8_t t[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    le32(t + 4, s_wav_byte + 36);
    le32(t + 16, 16);
    le16(t + 20, 1); // PCM
    le16(t + 22, 2);
    le32(t + 24, 48000);
    le32(t + 28, 192000);
    le16(t + 32, 4);
    le16(t + 34, 16);
    t[36] = 'd';
    t[37] = 'a';
    t[38] = 't';
    t[39] = 'a';
    le32(t + 40, s_wav_byte);
    if (fseek(s_wav, 0, SEEK_SET) == 0) fwrite(t, 1, sizeof t, s_wav);
    fclose(s_wav);
    s_wav = nullptr;
}
