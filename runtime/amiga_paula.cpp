#include "runtime/amiga_paula.h"

#include <cstdint>
#include <cstdio>

#include "runtime/amiga_avvio.h"
#include "runtime/ordine_byte.h"

namespace {
// The master volume; the mixer that will use it comes with Paula.
int s_volume = 100;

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
    scrivi_le32(t + 4, s_wav_byte + 36);
    scrivi_le32(t + 16, 16);
    scrivi_le16(t + 20, 1); // PCM
    scrivi_le16(t + 22, 2);
    scrivi_le32(t + 24, 48000);
    scrivi_le32(t + 28, 192000);
    scrivi_le16(t + 32, 4);
    scrivi_le16(t + 34, 16);
    t[36] = 'd';
    t[37] = 'a';
    t[38] = 't';
    t[39] = 'a';
    scrivi_le32(t + 40, s_wav_byte);
    if (fseek(s_wav, 0, SEEK_SET) == 0) fwrite(t, 1, sizeof t, s_wav);
    fclose(s_wav);
    s_wav = nullptr;
}
