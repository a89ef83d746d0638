// The device front, timer.device over the emulated clock, input.device,
// the I/O vectors (DoIO, SendIO, CheckIO, WaitIO, AbortIO), the vectors
// below the devices' short tables, and waits from inside a frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "os/dos.h"
#include "prova_exec.h"

namespace {

using namespace ospite_exec;
using prova_exec::Exec;
using prova_exec::g_quadri_fatti;

uint32_t nome(const char *testo) {
    return os_stringa(testo);
}

// The helpers that call a vector do it as a guest program would: arguments go into the registers
// of g_cpu, chiama runs the vector, and the answer comes back in D0. They overwrite those
// registers, so a result has to be read before the next helper is called.
class Device : public Exec {
  protected:
    // A timerequest with a reply port of the main task's own.
    uint32_t richiesta_timer(uint32_t porta) {
        const uint32_t r = os_alloca(timerequest::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write32(r + messaggio::mn_ReplyPort, porta);
        EXPECT_EQ(apri("timer.device", r), 0u);
        return r;
    }
    uint32_t apri(const char *nome_device, uint32_t r, uint32_t unita = 0) {
        g_cpu.A[0] = nome(nome_device);
        g_cpu.D[0] = unita;
        g_cpu.A[1] = r;
        g_cpu.D[1] = 0;
        chiama(444);
        return g_cpu.D[0];
    }
    static void attesa(uint32_t r, uint32_t secondi, uint32_t micro) {
        m68k_write16(r + iorequest::io_Command, TR_ADDREQUEST);
        m68k_write32(r + timerequest::tv_secs, secondi);
        m68k_write32(r + timerequest::tv_micro, micro);
    }
    static void io(int lvo, uint32_t r) {
        g_cpu.A[1] = r;
        chiama(lvo);
    }
    // CheckIO answers with the request itself once it is finished. It does not take the reply off
    // the port, so a request can be asked about again and again, and WaitIO or GetMsg is still
    // needed to empty the port.
    static bool fatto(uint32_t r) {
        io(468, r); // CheckIO
        return g_cpu.D[0] == r;
    }
    uint32_t porta() {
        chiama(666);
        return g_cpu.D[0];
    }
};

TEST_F(Device, OpenDeviceByName) {
    struct Caso {
        const char *nome;
        uint32_t base;
    };
    const Caso casi[] = {
        {"timer.device", s_timer},
        {"audio.device", s_audio},
        {"input.device", s_input},
        {"console.device", s_input},
        {"keyboard.device", s_input},
        {"gameport.device", s_input},
        {"narrator.device", s_narratore},
        {"serial.device", 0},
        {"Timer.device", 0},
    };
    for (const Caso &c : casi) {
        const uint32_t r = os_alloca(48, MEMF_PUBLIC | MEMF_CLEAR);
        // The count is read before each opening and compared by difference, since console,
        // keyboard and gameport share input.device's base and its count goes on growing through
        // the table.
        const uint32_t aperti = c.base ? m68k_read16(c.base + libreria::lib_OpenCnt) : 0;
        testing::internal::CaptureStderr();
        const uint32_t errore = apri(c.nome, r, 2);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.base) {
            EXPECT_EQ(errore, 0u) << c.nome;
            EXPECT_EQ(err, "") << c.nome;
            EXPECT_EQ(m68k_read32(r + iorequest::io_Device), c.base) << c.nome;
            EXPECT_EQ(m68k_read32(r + iorequest::io_Unit), 2u) << c.nome;
            EXPECT_EQ(m68k_read16(c.base + libreria::lib_OpenCnt), aperti + 1) << c.nome;
        } else {
            // 255 is -1 as an unsigned byte, the same error that the log line prints as -1.
            EXPECT_EQ(errore, 255u) << c.nome;
            EXPECT_EQ(m68k_read8(r + iorequest::io_Error), 255u) << c.nome;
            EXPECT_EQ(m68k_read32(r + iorequest::io_Device), 0u) << c.nome;
            EXPECT_NE(err.find(std::string("[os] OpenDevice(\"") + c.nome + "\", unita 2) = -1"),
                      std::string::npos)
                << err;
        }
    }
}

TEST_F(Device, DevicesAndResourcesAreRegisteredInOrder) {
    const char *nomi[] = {"timer.device",    "audio.device",  "input.device",
                          "narrator.device", "ciaa.resource", "ciab.resource"};
    const uint32_t basi[] = {s_timer, s_audio, s_input, s_narratore, s_ciaa, s_ciab};
    // exec.library is row 0.
    ASSERT_EQ(os_n_librerie(), 7);
    for (int i = 0; i < 6; i++) {
        EXPECT_STREQ(os_libreria(i + 1)->nome, nomi[i]);
        EXPECT_EQ(os_libreria(i + 1)->base, basi[i]);
        EXPECT_EQ(m68k_read16(basi[i] + libreria::lib_Version), 34u) << nomi[i];
        EXPECT_EQ(m68k_read8(basi[i] + nodo::ln_Type), i < 4 ? NT_DEVICE : NT_RESOURCE);
    }
    for (const char *r : {"ciaa.resource", "ciab.resource", "cia.resource"}) {
        g_cpu.A[1] = nome(r);
        testing::internal::CaptureStderr();
        chiama(498);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_cpu.D[0], os_apri_risorsa(r));
        EXPECT_EQ(err, g_cpu.D[0] ? "" : "[os] OpenResource(\"cia.resource\") = $000000\n");
    }
}

TEST_F(Device, TimerRequestsEndAtTheFrameTheirDeadlinePasses) {
    const uint32_t p = porta();
    const uint32_t bit = m68k_read8(p + msgport::mp_SigBit);
    // Starting from frame 5 makes sure that deadlines count from the moment of sending: counted
    // from zero, the short ones would already have passed.
    g_os_quadri = 5;
    struct Caso {
        uint32_t secondi, micro;
        int quadri; // frames after the one it was sent in
    };
    // A request ends at the first frame at or past its deadline. With 20000 microseconds to a
    // frame, 20000 ends after 1 frame, 20001 needs 2, 30000 also 2, and one second needs 50.
    const Caso casi[] = {{0, 1, 1}, {0, 30000, 2}, {0, 20000, 1}, {0, 20001, 2}, {1, 0, 50}};
    uint32_t r[5];
    for (int i = 0; i < 5; i++) {
        r[i] = richiesta_timer(p);
        attesa(r[i], casi[i].secondi, casi[i].micro);
        io(462, r[i]); // SendIO
        EXPECT_FALSE(fatto(r[i]));
    }
    EXPECT_EQ(timer_n_attese(), 5);
    for (int q = 1; q <= 50; q++) {
        prova_exec::quadro_prova();
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(fatto(r[i]), q >= casi[i].quadri)
                << "request " << i << " (" << casi[i].micro << " us) after " << q << " frames";
    }
    EXPECT_EQ(timer_n_attese(), 0);
    EXPECT_NE(ricevuti(principale) & (1u << bit), 0u);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(m68k_read8(r[i] + nodo::ln_Type), NT_REPLYMSG);
        io(474, r[i]); // WaitIO takes it off the port
        EXPECT_EQ(g_cpu.D[0], 0u);
    }
    EXPECT_EQ(os_lista_vuota(p + msgport::mp_MsgList), 1);
}

TEST_F(Device, TheSixtyFifthTimerRequestIsDoneAtOnce) {
    const uint32_t p = porta();
    for (int i = 0; i < MAX_ATTESE; i++) {
        const uint32_t r = richiesta_timer(p);
        // Ten seconds are 500 frames and no frame runs in this test, so these requests keep all
        // MAX_ATTESE places taken.
        attesa(r, 10, 0);
        io(462, r);
    }
    const uint32_t ultima = richiesta_timer(p);
    attesa(ultima, 10, 0);
    io(462, ultima);
    // The extra request is not queued: the count stays at the limit and the request is already
    // done when SendIO returns.
    EXPECT_EQ(timer_n_attese(), MAX_ATTESE);
    EXPECT_TRUE(fatto(ultima));
}

TEST_F(Device, AbortIoRepliesAWaitingRequestOnly) {
    const uint32_t p = porta();
    const uint32_t r = richiesta_timer(p);
    attesa(r, 0, 100000);
    io(462, r);
    io(480, r); // AbortIO
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_TRUE(fatto(r));
    EXPECT_EQ(int8_t(m68k_read8(r + iorequest::io_Error)), -2);
    EXPECT_EQ(timer_n_attese(), 0);
    g_cpu.A[0] = p;
    // 372 is GetMsg. The reply has to leave the port first, so that a message found there after
    // the second abort could only be a second reply.
    chiama(372);
    EXPECT_EQ(g_cpu.D[0], r);
    io(480, r);
    EXPECT_EQ(os_lista_vuota(p + msgport::mp_MsgList), 1) << "a second abort replies nothing";
}

TEST_F(Device, DoIoOfZeroMicrosecondsReturnsAfterTheFrame) {
    const uint32_t p = porta();
    const uint32_t r = richiesta_timer(p);
    attesa(r, 0, 0);
    io(456, r); // DoIO
    EXPECT_EQ(g_cpu.D[0], 0u);
    // Even a wait of zero microseconds takes one frame, which passes inside DoIO; by its return
    // the reply is off the port too.
    EXPECT_EQ(g_quadri_fatti, 1);
    EXPECT_EQ(os_lista_vuota(p + msgport::mp_MsgList), 1);
}

TEST_F(Device, DoIoWithoutAReplyPortReturns) {
    // Finished by ReplyMsg as a freed message: still done.
    const uint32_t r = richiesta_timer(0);
    attesa(r, 0, 30000);
    io(456, r);
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(g_quadri_fatti, 2);
    EXPECT_EQ(m68k_read8(r + nodo::ln_Type), NT_FREEMSG);
    // And WaitIO after SendIO the same way.
    attesa(r, 0, 1);
    io(462, r);
    io(474, r);
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(g_quadri_fatti, 3);
}

TEST_F(Device, InputDeviceDoesEveryRequestAtOnce) {
    const uint32_t r = os_alloca(48, MEMF_PUBLIC | MEMF_CLEAR);
    ASSERT_EQ(apri("input.device", r), 0u);
    m68k_write16(r + iorequest::io_Command, 11);
    m68k_write8(r + iorequest::io_Error, 5);
    io(456, r);
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(m68k_read8(r + iorequest::io_Error), 0u);
    EXPECT_EQ(g_quadri_fatti, 0);
    io(462, r); // no reply port: ReplyMsg frees it, and it counts as done
    EXPECT_TRUE(fatto(r));
}

TEST_F(Device, CreateIoRequestAndDelete) {
    const uint32_t p = porta();
    g_cpu.A[0] = p;
    // A struct Message takes 20 bytes, so 19 is one too few and gets no request; the second call
    // has a good size but no port.
    g_cpu.D[0] = 19;
    chiama(654);
    EXPECT_EQ(g_cpu.D[0], 0u);
    g_cpu.A[0] = 0;
    g_cpu.D[0] = 48;
    chiama(654);
    EXPECT_EQ(g_cpu.D[0], 0u) << "no reply port";
    // Measured after the port is made and after the two refused calls, so the comparison at the
    // end covers the request alone: deleting it must give back all that creating it took.
    const uint32_t libera = os_disponibile(0);
    g_cpu.A[0] = p;
    g_cpu.D[0] = 48;
    chiama(654);
    const uint32_t r = g_cpu.D[0];
    ASSERT_NE(r, 0u);
    EXPECT_EQ(m68k_read32(r + messaggio::mn_ReplyPort), p);
    EXPECT_EQ(m68k_read16(r + messaggio::mn_Length), 48u);
    EXPECT_TRUE(fatto(r));
    g_cpu.A[0] = r;
    chiama(660);
    EXPECT_EQ(os_disponibile(0), libera);
}

TEST_F(Device, GetSysTimeFollowsTheEmulatedClockFromAmigaOra) {
    // 252460800 is midnight UTC on 1 January 1978 in Unix seconds: 8 years x 365 days and 2 leap
    // days make 2922 days x 86400. Amiga time begins there, so with the zone set to UTC the clock
    // reads zero before any frame.
    setenv("AMIGA_ORA", "252460800", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    const uint32_t r = richiesta_timer(0);
    m68k_write16(r + iorequest::io_Command, TR_GETSYSTIME);
    io(456, r);
    EXPECT_EQ(m68k_read32(r + timerequest::tv_secs), 0u);
    EXPECT_EQ(m68k_read32(r + timerequest::tv_micro), 0u);
    io(456, r);
    EXPECT_EQ(m68k_read32(r + timerequest::tv_micro), 0u) << "twice within one frame";
    for (int q = 1; q <= 60; q++) {
        prova_exec::quadro_prova();
        io(456, r);
        // The total is split in two: after 49 frames 980000 is all in tv_micro, after 50 it
        // carries to 1 second and 0, and frame 60 gives 1 and 200000.
        const uint64_t atteso = uint64_t(q) * 20000;
        EXPECT_EQ(m68k_read32(r + timerequest::tv_secs), atteso / 1000000) << q;
        EXPECT_EQ(m68k_read32(r + timerequest::tv_micro), atteso % 1000000) << q;
    }
    EXPECT_EQ(g_quadri_fatti, 60) << "GETSYSTIME is done at once";
    // The environment belongs to the whole test process, so it is put back, and tzset makes the C
    // library drop the zone.
    unsetenv("AMIGA_ORA");
    unsetenv("TZ");
    tzset();
}

TEST(DosTempo, AmigaSecondsCountFrom1978InLocalTime) {
    struct Caso {
        const char *zona;
        time_t t;
        uint32_t atteso;
    };
    // In POSIX zone strings the sign is reversed: CET-1 is one hour ahead of UTC, so the same
    // instant gives 3600. EST5 is five hours behind; three hours after the start it is still two
    // hours short of 1978 there, and -7200 wraps to 4294960096 in 32 bits.
    const Caso casi[] = {
        {"UTC", 252460800, 0},
        {"UTC", 252460800 + 86400 + 61, 86400 + 61},
        {"CET-1", 252460800, 3600},
        {"EST5", 252460800 + 3 * 3600, 0x100000000ull - 2 * 3600},
    };
    for (const Caso &c : casi) {
        setenv("TZ", c.zona, 1);
        tzset();
        EXPECT_EQ(secondi_amiga(c.t), c.atteso) << c.zona << " " << c.t;
    }
    unsetenv("TZ");
    tzset();
}

// The vectors AmigaOS has below the native tables' own functions answer as
// missing, never by running what lies there.
TEST_F(Device, CallsBelowTheShortTablesAreMissingVectors) {
    struct Caso {
        uint32_t base;
        int lvo;
        const char *riga;
    };
    const Caso casi[] = {
        {s_timer, 42, "[os] manca timer.device/AddTime (LVO -42)\n"},
        {s_timer, 66, "[os] manca timer.device/GetSysTime (LVO -66)\n"},
        {s_input, 42, "[os] manca input.device/PeekQualifier (LVO -42)\n"},
        {s_audio, 18, "[os] manca audio.device/Expunge (LVO -18)\n"},
        {s_narratore, 18, "[os] manca narrator.device/Expunge (LVO -18)\n"},
    };
    for (const Caso &c : casi) {
        // A vector is a jump instruction lvo bytes below the base. The ASSERT stops the test if
        // the jump is absent, since the call would then run whatever bytes are there.
        ASSERT_EQ(m68k_read16(c.base - uint32_t(c.lvo)), libreria::JMP_ABS_L) << c.riga;
        g_cpu.D[0] = 0x77;
        testing::internal::CaptureStderr();
        chiama_base(c.base, c.lvo);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.riga);
        EXPECT_EQ(g_cpu.D[0], 0u) << c.riga;
    }
    // Vectors are 6 bytes apart, so the furthest ones called above match the sizes: 66 / 6 = 11
    // for timer.device, row 1, and 42 / 6 = 7 for input.device, row 3.
    EXPECT_EQ(os_libreria(1)->n_vettori, 11);
    EXPECT_EQ(os_libreria(3)->n_vettori, 7);
}

TEST_F(Device, AWaitFromAVerticalBlankServerEndsWhenATimerSignals) {
    const uint32_t p = porta();
    const uint32_t r = richiesta_timer(p);
    attesa(r, 0, 30000);
    io(462, r);
    const uint32_t is = os_alloca(interrupt::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(is + interrupt::is_Code, SERVER_ATTENDE);
    g_cpu.A[1] = is;
    g_cpu.D[0] = INTB_VERTB;
    chiama(168); // AddIntServer
    g_scena.maschera = 1u << m68k_read8(p + msgport::mp_SigBit);
    prova_exec::quadro_prova();
    EXPECT_EQ(g_tracce.wait_fatte, 1);
    EXPECT_EQ(g_tracce.wait_d0, g_scena.maschera);
    // The frame clock moved on inside the frame until the request's step.
    EXPECT_EQ(g_tracce.wait_quadro, 2u);
    // One call to quadro_prova ends with the clock at 2: the frame itself is 1, and the Wait
    // inside it steps on to 2, the first frame past 30000 microseconds.
    EXPECT_EQ(g_os_quadri, 2u);
    EXPECT_TRUE(fatto(r));
}

TEST_F(Device, AWaitFromAVerticalBlankServerThatNothingEndsGivesUp) {
    const uint32_t is = os_alloca(interrupt::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(is + interrupt::is_Code, SERVER_ATTENDE);
    g_cpu.A[1] = is;
    g_cpu.D[0] = INTB_VERTB;
    chiama(168);
    g_scena.maschera = 1u << 30;
    testing::internal::CaptureStderr();
    prova_exec::quadro_prova();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_tracce.wait_d0, 0u);
    // The server runs in frame 1 and its wait spends 50 more frames from there, which gives 51.
    EXPECT_EQ(g_tracce.wait_quadro, 51u);
    EXPECT_NE(err.find("[os] Wait($40000000) dentro un quadro: nessun segnale in 50 quadri"),
              std::string::npos)
        << err;
    // Giving up must also put the main task back in the running state, or it would stay marked as
    // waiting.
    EXPECT_EQ(m68k_read8(principale + task::tc_State), task::TS_RUN);
}

} // namespace
