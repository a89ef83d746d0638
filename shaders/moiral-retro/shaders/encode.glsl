#version 330
// Pass 0, the console's encoder. On an RGB cable nothing is encoded: the
// picture goes to the decoder as it is (the decode pass reads the frame
// itself), so this output is 0 everywhere but for the adjustable values,
// which it hands on to every later pass in the blue channel of texels
// 0-34 of its row 0 (rows count from the bottom). The host sets each
// uniform below to the default of its parameter line.
#pragma parameter MO_NORM "TV standard (0 auto, 1 NTSC, 2 PAL)" 0.0 0.0 2.0 1.0
#pragma parameter MO_DBLEND "Dither blend on RGB" 0.0 0.0 1.0 1.0
#pragma parameter MO_SAT "Colour" 1.12 0.0 2.0 0.01
#pragma parameter MO_BRIGHT "Brightness" 0.0 -0.12 0.12 0.01
#pragma parameter MO_CONTRAST "Contrast" 1.05 0.6 1.4 0.01
#pragma parameter MO_STEADY "Fields blended (no flicker)" 1.0 0.0 1.0 1.0
#pragma parameter MO_GAMMA "Tube gamma" 2.4 2.0 2.8 0.05
#pragma parameter MO_CONV "Misconvergence (pixels)" 0.25 0.0 1.5 0.05
#pragma parameter MO_MASK_TYPE "Mask (0 none, 1 aperture, 2 slot, 3 shadow, 4 projection)" 2.0 0.0 4.0 1.0
#pragma parameter MO_MASK_STR "Mask strength" 0.5 0.0 1.0 0.05
#pragma parameter MO_WHITE "White point (K)" 6500.0 6500.0 9300.0 100.0
#pragma parameter MO_PHOS "Phosphors (0 auto, 1 sRGB, 2 SMPTE-C, 3 EBU, 4 P22)" 3.0 0.0 4.0 1.0
#pragma parameter MO_CURV_X "Curvature across" 0.035 0.0 0.15 0.005
#pragma parameter MO_CURV_Y "Curvature down" 0.045 0.0 0.15 0.005
#pragma parameter MO_BEND "Raster follows the glass" 0.3 0.0 1.0 0.05
#pragma parameter MO_CORNER "Rounded corners" 0.045 0.0 0.1 0.005
#pragma parameter MO_GLOW "Glass glow" 0.06 0.0 0.4 0.01
#pragma parameter MO_GLOW_SIZE "Glass glow size" 0.5 0.2 1.5 0.05
#pragma parameter MO_VIGNETTE "Darker edges" 0.25 0.0 0.7 0.01
#pragma parameter MO_OVERSCAN "Overscan (negative: black border)" 0.1 -0.08 0.12 0.005
#pragma parameter MO_OVERSCAN_V "Extra overscan of the height" 0.0 -0.1 0.12 0.005
#pragma parameter MO_LIN_X "Horizontal linearity error" 0.0 -0.15 0.15 0.01
#pragma parameter MO_LIN_Y "Vertical linearity error" 0.0 -0.15 0.15 0.01
#pragma parameter MO_AMBIENT "Room reflection on the glass" 0.002 0.0 0.03 0.001
#pragma parameter MO_MON_SIZE "Monitor size (inches)" 14.0 10.0 21.0 1.0
#pragma parameter MO_MON_PITCH "Dot pitch (mm)" 0.42 0.2 0.7 0.01
#pragma parameter MO_MON_SPOT_LO "Spot size on dark (mm)" 0.28 0.1 1.0 0.01
#pragma parameter MO_MON_SPOT_HI "Spot size on white (mm)" 0.65 0.15 1.5 0.01
#pragma parameter MO_MON_CORNER "Spot growth in the corners" 1.5 1.0 2.5 0.05
#pragma parameter MO_SCREEN_H "Real size: the screen's height (0 fill)" 0.0 0.0 100.0 0.5
#pragma parameter MO_SCREEN_UNIT "Unit of that height (0 cm, 1 inch)" 0.0 0.0 1.0 1.0
#pragma parameter MO_BACKDROP "Around the tube (0 black)" 0.0 0.0 11.0 1.0
#pragma parameter MO_ROOM "Room light" 1.0 0.0 30.0 0.5
#pragma parameter MO_SPILL "Screen light on the casing" 1.0 0.0 3.0 0.1
#pragma parameter MO_SCENE_SPEED "Speed of the backdrop scenes" 1.0 0.0 3.0 0.1

#if defined(VERTEX)
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;
uniform mat4 MVPMatrix;

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
}

#elif defined(FRAGMENT)
in vec2 vTexCoord;
out vec4 FragColor;

uniform float MO_NORM, MO_DBLEND, MO_SAT, MO_BRIGHT, MO_CONTRAST, MO_STEADY, MO_GAMMA;
uniform float MO_CONV, MO_MASK_TYPE, MO_MASK_STR, MO_WHITE, MO_PHOS, MO_CURV_X, MO_CURV_Y;
uniform float MO_BEND, MO_CORNER, MO_GLOW, MO_GLOW_SIZE, MO_VIGNETTE, MO_OVERSCAN;
uniform float MO_OVERSCAN_V, MO_LIN_X, MO_LIN_Y, MO_AMBIENT, MO_MON_SIZE, MO_MON_PITCH;
uniform float MO_MON_SPOT_LO, MO_MON_SPOT_HI, MO_MON_CORNER, MO_SCREEN_H, MO_SCREEN_UNIT;
uniform float MO_BACKDROP, MO_ROOM, MO_SPILL, MO_SCENE_SPEED;

void main() {
    float valori[35] = float[35](
        MO_NORM, MO_DBLEND, MO_SAT, MO_BRIGHT, MO_CONTRAST, MO_STEADY, MO_GAMMA, MO_CONV,
        MO_MASK_TYPE, MO_MASK_STR, MO_WHITE, MO_PHOS, MO_CURV_X, MO_CURV_Y, MO_BEND, MO_CORNER,
        MO_GLOW, MO_GLOW_SIZE, MO_VIGNETTE, MO_OVERSCAN, MO_OVERSCAN_V, MO_LIN_X, MO_LIN_Y,
        MO_AMBIENT, MO_MON_SIZE, MO_MON_PITCH, MO_MON_SPOT_LO, MO_MON_SPOT_HI, MO_MON_CORNER,
        MO_SCREEN_H, MO_SCREEN_UNIT, MO_BACKDROP, MO_ROOM, MO_SPILL, MO_SCENE_SPEED);
    ivec2 t = ivec2(gl_FragCoord.xy);
    FragColor = vec4(0.0);
    if (t.y == 0 && t.x < 35) FragColor.b = valori[t.x];
}
#endif
