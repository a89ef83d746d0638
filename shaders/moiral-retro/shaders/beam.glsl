#version 330
// Pass 4, the horizontal beam: for every native line, the light the three
// guns lay along it, on an 8,192-sample grid over the whole 52-microsecond
// active line (the frame covers the middle 0.8675 of it, leaving black side
// borders). Each point of the line spreads its own light b^2 (b = decoded
// value ^ (gamma / 2)) as a Gaussian spot whose size grows from the dark to
// the white spot size with b, and toward the corners of the tube; the sum
// is gathered here with taps one dark sigma apart. Red and blue land
// shifted in opposite directions (misconvergence). Output: the square root
// of each gun's light, and in alpha which spot made it (0 dark, 1 white:
// the light-weighted harmonic mean).
// Source is MO_Glow, not needed here: the line is read from MO_Decoded.
// Row r of the output is frame row r - (rows - frame rows) / 2, rows
// counting from the bottom; the rows beyond the frame stay black.
// This pass draws 8,192 samples for every line, four million fragments a
// frame, so whatever is the same for all of them (the parameters and what
// follows from them and from the sizes) is worked out once, by the vertex
// stage, and each fragment takes only the taps that fall on the frame: the
// others read black and add no light.

#if defined(VERTEX)
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;
uniform mat4 MVPMatrix;

uniform sampler2D MO_Signal;
uniform vec2 OrigTextureSize;
uniform vec2 OutputSize;

#define MO_GAMMA 6
#define MO_CONV 7
#define MO_OVERSCAN 19
#define MO_OVERSCAN_V 20
#define MO_MON_SIZE 24
#define MO_MON_SPOT_LO 26
#define MO_MON_SPOT_HI 27
#define MO_MON_CORNER 28
float P(int k) { return texelFetch(MO_Signal, ivec2(k, 0), 0).b; }

const float FWHM_SIGMA = 0.4246609;

float orologio() { return OrigTextureSize.x >= 600.0 ? 14.18758 : 7.09379; }

// The same for every fragment.
flat out float vQuota;    // the frame's share of the line
flat out vec2 vOverscan;  // across, and down (with the extra of the height)
flat out float vSpotLo;   // spot sigmas in grid samples, before the corners' growth
flat out float vSpotHi;
flat out float vAngolo;   // the corners' growth per |c|^2
flat out float vConv;     // misconvergence in grid samples, before its shape
flat out float vGamma;
flat out int vTaps;       // taps each side

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
    vQuota = OrigTextureSize.x / orologio() / 52.0;
    float os = P(MO_OVERSCAN);
    vOverscan = vec2(os, os + P(MO_OVERSCAN_V));
    // Spot sizes in grid samples: the scan across is 0.8 x (size - 1)
    // inches of glass, enlarged by the overscan.
    float scansione = 0.8 * (P(MO_MON_SIZE) - 1.0) * 25.4 / (1.0 - os);
    float campioni_mm = OutputSize.x / scansione;
    vSpotLo = P(MO_MON_SPOT_LO) * FWHM_SIGMA * campioni_mm;
    vSpotHi = P(MO_MON_SPOT_HI) * FWHM_SIGMA * campioni_mm;
    vAngolo = (P(MO_MON_CORNER) - 1.0) * 0.5;
    // Taps one dark sigma apart over three white sigmas: the corners'
    // growth scales both alike.
    vTaps = min(16, int(ceil(3.0 * P(MO_MON_SPOT_HI) / P(MO_MON_SPOT_LO))));
    // Misconvergence in frame pixels, as grid samples.
    float campioni_pixel = OutputSize.x * vQuota / OrigTextureSize.x;
    vConv = P(MO_CONV) * campioni_pixel;
    vGamma = P(MO_GAMMA);
}

#elif defined(FRAGMENT)
in vec2 vTexCoord;
out vec4 FragColor;

uniform sampler2D MO_Decoded;
uniform vec2 OrigTextureSize;
uniform vec2 OutputSize;

flat in float vQuota;
flat in vec2 vOverscan;
flat in float vSpotLo;
flat in float vSpotHi;
flat in float vAngolo;
flat in float vConv;
flat in float vGamma;
flat in int vTaps;

// The PAL active frame: 287.5 lines a field, for a 512-row frame.
const float RIGHE_ATTIVE = 575.0 / 512.0;

void main() {
    float n = OrigTextureSize.y;
    int margine = (int(OutputSize.y) - int(n)) / 2;
    int riga = int(gl_FragCoord.y) - margine;
    if (riga < 0 || riga >= int(n)) {
        FragColor = vec4(0.0);
        return;
    }
    float v = (float(riga) + 0.5) / n;
    float quota = vQuota;
    // Position on the tube, -1..1: the raster is larger than the glass
    // by 1 / (1 - overscan).
    float u = gl_FragCoord.x / OutputSize.x;
    float ry = ((float(riga) + 0.5) - 0.5 * n) / (n * RIGHE_ATTIVE);
    vec2 c = vec2((2.0 * u - 1.0) / (1.0 - vOverscan.x), 2.0 * ry / (1.0 - vOverscan.y));

    float angolo = 1.0 + vAngolo * dot(c, c);
    float s_lo = vSpotLo * angolo;
    float s_hi = vSpotHi * angolo;

    float conv = vConv * (0.35 + 0.65 * c.x * abs(c.x));
    vec3 spostamento = vec3(conv, 0.0, -conv);

    // The point under tap j, in frame coordinates, is
    // ((x + j s_lo) / width - 0.5) / quota + 0.5: from `inizio` in steps
    // of `passo`. Only the taps whose point lies on the frame are taken,
    // and one more each side, so that rounding never drops one on the
    // frame's edge; the test in the loop, on the point worked out as
    // before, keeps those black.
    float inizio = (u - 0.5) / quota + 0.5;
    float passo = s_lo / OutputSize.x / quota;
    int j0 = max(-vTaps, int(ceil(-inizio / passo)) - 1);
    int j1 = min(vTaps, int(floor((1.0 - inizio) / passo)) + 1);

    float h = 0.5 * vGamma;
    float norma = s_lo / 2.5066283;
    vec3 luce = vec3(0.0);
    vec3 luce_su_quota = vec3(0.0);
    for (int j = j0; j <= j1; j++) {
        // The point of the line under this tap, in frame coordinates; its
        // red lands shifted one way, its blue the other.
        float d = float(j) * s_lo;
        float fx = ((gl_FragCoord.x + d) / OutputSize.x - 0.5) / quota + 0.5;
        vec3 valore = vec3(0.0);
        if (fx >= 0.0 && fx <= 1.0) valore = texture(MO_Decoded, vec2(fx, v)).rgb;
        vec3 b = pow(valore, vec3(h));
        vec3 r = 1.0 / mix(vec3(s_lo), vec3(s_hi), b);
        vec3 dk = vec3(d) + spostamento;
        // The spot's light at this distance, b^2 exp(-dk^2 / 2s^2) / (s sqrt(2 pi)),
        // and the same over max(b, 0.001) for the spot share: b, or
        // b^2 / 0.001 below 0.001.
        vec3 e = exp(-0.5 * dk * dk * r * r) * r * norma;
        luce += b * b * e;
        luce_su_quota += min(b, b * b * 1000.0) * e;
    }
    float totale = luce.r + luce.g + luce.b;
    float quota_spot = totale > 0.0 ? totale / (luce_su_quota.r + luce_su_quota.g + luce_su_quota.b) : 0.0;
    FragColor = vec4(sqrt(luce), clamp(quota_spot, 0.0, 1.0));
}
#endif
