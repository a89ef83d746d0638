// The launcher's gamepads through SDL's virtual joysticks: eight slots
// opened and freed as pads come and go, the rest test and the button mask.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>
#include <string>

#include "launcher_input.h"

namespace {

class Gamepads : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        base_ = SDL_NumJoysticks();
    }
    void TearDown() override {
        launcher_input_shutdown();
        while (SDL_NumJoysticks() > base_)
            SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    static int attacca() {
        return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 21, 0);
    }
    // The virtual joystick behind an open pad, its new state applied.
    static void muovi(int32_t id, int asse, int16_t valore) {
        SDL_Joystick *j = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(j, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, asse, valore), 0);
        SDL_GameControllerUpdate();
    }
    static void premi(int32_t id, int tasto, bool giu) {
        SDL_Joystick *j = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(j, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(j, tasto, giu ? 1 : 0), 0);
        SDL_GameControllerUpdate();
    }
    int base_ = 0;
};

TEST_F(Gamepads, TenPadsInEightSlots) {
    if (base_ != 0) GTEST_SKIP() << "a real controller is attached";
    for (int i = 0; i < 10; ++i)
        ASSERT_GE(attacca(), 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(0));
    LauncherInputPad pads[12];
    EXPECT_EQ(launcher_input_poll(nullptr, 8, false), 0);
    EXPECT_EQ(launcher_input_poll(pads, 0, false), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(pads, 12, true), 8);
    std::string log = testing::internal::GetCapturedStderr();
    int aperti = 0;
    for (size_t p = 0; (p = log.find("[launcher] gamepad opened: id=", p)) != std::string::npos;
         ++p)
        ++aperti;
    EXPECT_EQ(aperti, 8) << log;
    char guid[40];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), guid, sizeof guid);
    std::string prima = "[launcher] gamepad opened: id=" + std::to_string(pads[0].instance_id) +
                        " name=\"" + pads[0].name + "\" guid=" + guid + " mapping=\"";
    EXPECT_EQ(log.rfind(prima, 0), 0u) << log;
    EXPECT_STREQ(pads[0].guid, guid);
    EXPECT_STRNE(pads[0].name, "");
    EXPECT_EQ(pads[0].gyro_valid, 0); // virtual pads have no gyroscope
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(SDL_JoystickFromInstanceID(pads[i].instance_id), nullptr) << i;
    EXPECT_EQ(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(8)), nullptr);

    // A second poll opens nothing new.
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(pads, 8, false), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The first pad unplugged: its slot is closed and freed, and the ninth
    // pad, listed now, takes it.
    int32_t via = pads[0].instance_id;
    int32_t nono = SDL_JoystickGetDeviceInstanceID(8);
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    // The poll that finds it gone closes the slot after its scan, so the
    // ninth pad is opened by the next one.
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(pads, 8, false), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(pads, 8, false), 8);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("id=" + std::to_string(nono) + " "), 27u) << log;
    EXPECT_EQ(pads[7].instance_id, nono);
    EXPECT_TRUE(launcher_input_gamepad_at_rest(via));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(pads[i].instance_id, via);
}

TEST_F(Gamepads, AtRestLimitsAndButtonMask) {
    ASSERT_GE(attacca(), 0) << SDL_GetError();
    LauncherInputPad pads[8];
    testing::internal::CaptureStderr();
    ASSERT_EQ(launcher_input_poll(pads, 8, false), 1);
    testing::internal::GetCapturedStderr();
    int32_t id = pads[0].instance_id;
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), 0u);
    const struct {
        int asse;
        int16_t valore;
        bool quieto;
    } casi[] = {{0, 7999, true},  {0, 8000, false},  {0, -7999, true}, {0, -8000, false},
                {1, 8000, false}, {2, -8000, false}, {3, 7999, true},  {3, 8000, false}};
    for (const auto &c : casi) {
        muovi(id, c.asse, c.valore);
        EXPECT_EQ(launcher_input_gamepad_at_rest(id), c.quieto) << c.asse << " " << c.valore;
        muovi(id, c.asse, 0);
    }
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    // A trigger pulled is not at rest either.
    muovi(id, 5, 32767);
    EXPECT_FALSE(launcher_input_gamepad_at_rest(id));
    muovi(id, 5, -32768);
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    premi(id, 0, true);
    premi(id, 14, true);
    EXPECT_FALSE(launcher_input_gamepad_at_rest(id));
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), (1u << 0) | (1u << 14));
    premi(id, 0, false);
    premi(id, 14, false);
    premi(id, 19, true); // paddle 4, the last one a virtual pad maps
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), 1u << 19);
    EXPECT_FALSE(launcher_input_gamepad_at_rest(id));
    // Not open: at rest, no buttons.
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id + 1000));
    EXPECT_EQ(launcher_input_gamepad_button_mask(id + 1000), 0u);
    launcher_input_shutdown();
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), 0u);
}

} // namespace
