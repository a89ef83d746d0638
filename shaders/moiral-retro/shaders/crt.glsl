#version 330
// Pass 7, the tube at the picture rectangle's resolution: a 4:3 tube in
// the middle of the rectangle, curved glass with rounded corners, the
// raster bent by part of the curvature, the vertical spread of each
// line's beam (MO_Beam), the slot mask, the white point, the glass glow
// (MO_Glow), the EBU phosphors, a soft shoulder, the vignette and the
// room's reflection; black outside the tube. Output in linear light.
// Source is MO_Fields (also read by its alias): whether the frame is
// line-doubled decides the lines drawn.
// What is the same for every pixel (the parameters, the fields' answer and
// what follows from them and from the sizes) is worked out once, by the
// vertex stage; each pixel then adds only the lines its beam reaches.

#if defined(VERTEX)
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;
uniform mat4 MVPMatrix;

uniform sampler2D MO_Signal;
uniform sampler2D MO_Fields;
uniform vec2 OrigTextureSize;
uniform vec2 OutputSize;
uniform int FrameCount;

#define MO_STEADY 5
#define MO_CONV 7
#define MO_MASK_TYPE 8
#define MO_MASK_STR 9
#define MO_WHITE 10
#define MO_CURV_X 12
#define MO_CURV_Y 13
#define MO_BEND 14
#define MO_CORNER 15
#define MO_GLOW 16
#define MO_VIGNETTE 18
#define MO_OVERSCAN 19
#define MO_OVERSCAN_V 20
#define MO_LIN_X 21
#define MO_LIN_Y 22
#define MO_AMBIENT 23
#define MO_MON_SIZE 24
#define MO_MON_PITCH 25
#define MO_MON_SPOT_LO 26
#define MO_MON_SPOT_HI 27
#define MO_MON_CORNER 28
#define MO_ROOM 32
float P(int k) { return texelFetch(MO_Signal, ivec2(k, 0), 0).b; }

const float FWHM_SIGMA = 0.4246609;
const float RIGHE_ATTIVE = 575.0 / 512.0;
// A pair of rows that differ by less than this is one line drawn twice.
const float UGUALI = 0.5 / 255.0;

float orologio() { return OrigTextureSize.x >= 600.0 ? 14.18758 : 7.09379; }

// The colour of a black body at t kelvin relative to 6500 K, in linear
// light (a fit of the Planckian locus in sRGB).
vec3 corpo_nero(float t) {
    t /= 100.0;
    vec3 c;
    c.r = t <= 66.0 ? 1.0 : clamp(1.292936 * pow(t - 60.0, -0.1332047), 0.0, 1.0);
    c.g = t <= 66.0 ? clamp(0.3900816 * log(t) - 0.6318414, 0.0, 1.0)
                    : clamp(1.129890 * pow(t - 60.0, -0.0755148), 0.0, 1.0);
    c.b = t >= 66.0 ? 1.0 : (t <= 19.0 ? 0.0 : clamp(0.5432068 * log(t - 10.0) - 1.1962541, 0.0, 1.0));
    return pow(c, vec3(2.2));
}

// The same for every pixel.
flat out vec2 vTubo;       // the 4:3 tube's size in window pixels
flat out vec2 vCurv;       // curvature across and down
flat out float vBend;      // share of it the raster follows
flat out float vRaggio;    // corner radius
flat out vec2 vLin;        // linearity errors
flat out vec2 vOverscan;   // across, and down (with the extra of the height)
flat out float vInizio;    // first frame row of a line, and rows per line
flat out float vPasso;
flat out float vInterlacciato;
flat out float vRigaMm;    // a frame row's height on the glass
flat out vec2 vSpot;       // dark and white spot sigmas in line pitches, before the corners' growth
flat out float vAngolo;    // the corners' growth per |c|^2
flat out float vConv;      // vertical misconvergence in lines, before its shape
flat out int vUnCampo;     // 1: one field a frame, the one FrameCount picks
flat out float vPassoMaschera; // window pixels per triad
flat out float vForza;     // mask strength, faded in with the pitch
flat out float vTipo;
flat out vec3 vBianco;     // white point
flat out float vGlow;
flat out float vQuota;     // the frame's share of the line
flat out float vVignette;
flat out vec3 vAmbiente;   // the room's reflection

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
    vec2 R = OutputSize;
    vTubo = R.x * 3.0 > R.y * 4.0 ? vec2(R.y * 4.0 / 3.0, R.y) : vec2(R.x, R.x * 0.75);
    vCurv = vec2(P(MO_CURV_X), P(MO_CURV_Y));
    vBend = P(MO_BEND);
    vRaggio = P(MO_CORNER);
    vLin = vec2(P(MO_LIN_X), P(MO_LIN_Y));
    float os = P(MO_OVERSCAN);
    float osv = os + P(MO_OVERSCAN_V);
    vOverscan = vec2(os, osv);

    // Which lines: a doubled frame is one line per pair of rows (either
    // pairing), an interlaced one a line per row.
    vec2 campi = texelFetch(MO_Fields, ivec2(0, 0), 0).xy;
    bool doppio = campi.x < UGUALI || campi.y < UGUALI;
    vInizio = doppio && campi.x >= UGUALI ? 1.0 : 0.0;
    vPasso = doppio ? 2.0 : 1.0;
    vInterlacciato = doppio ? 1.0 : 2.0;

    // Spot heights in line pitches.
    float altezza_mm = 0.8 * (P(MO_MON_SIZE) - 1.0) * 25.4 * 0.75;
    float attive = OrigTextureSize.y * RIGHE_ATTIVE;
    vRigaMm = altezza_mm / (1.0 - osv) / attive;
    vSpot = vec2(P(MO_MON_SPOT_LO), P(MO_MON_SPOT_HI)) * FWHM_SIGMA * vInterlacciato / vRigaMm / vPasso;
    vAngolo = (P(MO_MON_CORNER) - 1.0) * 0.5;
    vConv = P(MO_CONV) * 0.5 / vPasso;
    vUnCampo = !doppio && P(MO_STEADY) < 0.5 ? 1 : 0;

    // The mask on the glass: (tube height / pitch) triads down the tube.
    float triadi = altezza_mm / P(MO_MON_PITCH);
    float passo_maschera = vTubo.y / triadi; // window pixels
    vPassoMaschera = passo_maschera;
    vForza = P(MO_MASK_STR) * smoothstep(1.6, 2.6, passo_maschera);
    vTipo = P(MO_MASK_TYPE);

    float bianco = P(MO_WHITE);
    vBianco = abs(bianco - 6500.0) > 1.0 ? corpo_nero(bianco) / corpo_nero(6500.0) : vec3(1.0);
    vGlow = P(MO_GLOW);
    vQuota = OrigTextureSize.x / orologio() / 52.0;
    vVignette = P(MO_VIGNETTE);
    vAmbiente = P(MO_AMBIENT) * P(MO_ROOM) * vec3(0.80, 0.92, 0.87);
}

#elif defined(FRAGMENT)
in vec2 vTexCoord;
out vec4 FragColor;

uniform sampler2D MO_Glow;
uniform sampler2D MO_Beam;
uniform vec2 OrigTextureSize;
uniform vec2 OutputSize;
uniform int FrameCount;

flat in vec2 vTubo;
flat in vec2 vCurv;
flat in float vBend;
flat in float vRaggio;
flat in vec2 vLin;
flat in vec2 vOverscan;
flat in float vInizio;
flat in float vPasso;
flat in float vInterlacciato;
flat in float vRigaMm;
flat in vec2 vSpot;
flat in float vAngolo;
flat in float vConv;
flat in int vUnCampo;
flat in float vPassoMaschera;
flat in float vForza;
flat in float vTipo;
flat in vec3 vBianco;
flat in float vGlow;
flat in float vQuota;
flat in float vVignette;
flat in vec3 vAmbiente;

const float RIGHE_ATTIVE = 575.0 / 512.0;

// One gun's share through the mask at window position m (in triads).
vec3 maschera(vec2 m, float tipo) {
    if (tipo < 0.5) return vec3(1.0);
    float fase = fract(m.x) * 3.0;
    vec3 fessura = vec3(fase < 1.0 ? 1.0 : 0.0, fase >= 1.0 && fase < 2.0 ? 1.0 : 0.0,
                        fase >= 2.0 ? 1.0 : 0.0);
    // An aperture grille has no breaks; the slot mask (and, here, the
    // shadow and projection masks) breaks each slot, the triads of
    // neighbouring columns staggered by half a slot.
    if (tipo > 1.5 && fract(m.y + 0.5 * mod(floor(m.x), 2.0)) > 0.93) fessura = vec3(0.0);
    return fessura;
}

void main() {
    vec2 R = OutputSize;
    vec2 tubo = vTubo;
    vec2 c = (gl_FragCoord.xy - 0.5 * R) / (0.5 * tubo);
    vec2 vetro = c * (1.0 + vCurv * c.yx * c.yx);
    vec2 raster = mix(c, vetro, vBend);

    // The rounded box of the glass, in units of half the tube's height,
    // one window pixel soft.
    vec2 mezzo = vec2(4.0 / 3.0, 1.0);
    float raggio = vRaggio;
    vec2 q = abs(vetro * mezzo) - (mezzo - raggio);
    float distanza = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - raggio;
    float bordo = clamp(0.5 - distanza * 0.5 * tubo.y, 0.0, 1.0);
    if (bordo <= 0.0) {
        FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }

    // Linearity errors squeeze one side of the raster and stretch the
    // other; the ends stay where they are.
    raster.x += vLin.x * 0.5 * (1.0 - raster.x * raster.x);
    raster.y += vLin.y * 0.5 * (1.0 - raster.y * raster.y);
    float u = 0.5 + 0.5 * raster.x * (1.0 - vOverscan.x);
    float n = OrigTextureSize.y;
    float attive = n * RIGHE_ATTIVE;
    float yl = 0.5 * raster.y * (1.0 - vOverscan.y) * attive + 0.5 * n; // in frame rows from the bottom

    float inizio = vInizio;
    float passo = vPasso;
    float angolo = 1.0 + vAngolo * dot(c, c);
    float s_lo = vSpot.x * angolo;
    float s_hi = vSpot.y * angolo;
    int vicine = int(clamp(ceil(3.5 * s_hi), 1.0, 6.0));
    float conv = vConv * (0.3 + 0.7 * c.y * abs(c.y));
    vec3 spostamento = vec3(conv, 0.0, -conv);

    int hb = textureSize(MO_Beam, 0).y;
    int margine = (hb - int(n)) / 2;
    float posizione = (yl - inizio) / passo; // in lines
    int l0 = int(floor(posizione));
    bool un_campo = vUnCampo != 0;
    // Only the lines within reach of the beam, and on the frame: the rest
    // add nothing.
    int primo = max(-vicine, int(ceil((-inizio) / passo)) - l0);
    int ultimo = min(vicine, int(floor((n - 1.0 - inizio) / passo)) - l0);
    vec3 luce = vec3(0.0);
    for (int j = primo; j <= ultimo; j++) {
        int linea = l0 + j;
        int riga = int(inizio) + linea * int(passo);
        if (riga < 0 || riga >= int(n)) continue;
        // Without the fields blended, a frame shows one field.
        if (un_campo && (riga & 1) != (FrameCount & 1)) continue;
        vec4 b = texture(MO_Beam, vec2(u, (float(riga + margine) + 0.5) / float(hb)));
        float r = 1.0 / mix(s_lo, s_hi, b.a);
        vec3 d = vec3(posizione - (float(linea) + 0.5)) + spostamento;
        luce += b.rgb * b.rgb * exp(-0.5 * d * d * (r * r)) * (r / 2.5066283);
    }
    if (un_campo) luce *= 2.0;

    vec2 m = (vetro * 0.5 + 0.5) * tubo / vPassoMaschera;
    vec3 fessure = maschera(m, vTipo);
    luce *= mix(vec3(1.0), fessure, vForza) / mix(1.0, 0.31, vForza);

    luce *= vBianco;

    // The glass glow, over the frame's part of the raster.
    float fx = (u - 0.5) / vQuota + 0.5;
    float fy = yl / n;
    vec3 alone = vec3(0.0);
    if (fx >= 0.0 && fx <= 1.0 && fy >= 0.0 && fy <= 1.0) alone = texture(MO_Glow, vec2(fx, fy)).rgb;
    luce = mix(luce, alone, vGlow);

    // EBU phosphors (R .640 .330, G .290 .600, B .150 .060) to Rec. 709.
    const mat3 EBU_709 = mat3(1.044043, 0.0, 0.0, -0.044043, 1.0, 0.011793, 0.0, 0.0, 0.988207);
    luce = max(EBU_709 * luce, 0.0);
    // The shoulder: above 0.8 the phosphors saturate softly.
    vec3 sopra = 0.8 + 0.2 * (1.0 - exp(-(luce - 0.8) / 0.2));
    luce = mix(luce, sopra, step(0.8, luce));
    luce *= 1.0 - vVignette * pow(dot(c, c) / 2.0, 1.6);
    luce += vAmbiente;
    FragColor = vec4(luce * bordo, 1.0);
}
#endif
