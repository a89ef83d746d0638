#version 120
// The four plain looks of the presentation: 0 sharp (with the scaling
// filter), 1 the Commodore 1084S, 2 a flat CRT, 3 scan lines.
// The host builds one program per look, and per filter of the sharp look,
// from this text with "#define MODO m" and "#define FILTRO f" after the
// version line, so that each program holds its own look's code and nothing
// else: a software renderer (Mesa's llvmpipe) runs every branch of a
// program on every pixel, even a branch on a uniform, and one program
// choosing among the looks at run time cost every look the price of all.
// GLSL 1.20 has no texelFetch and no integer modulo: a texel is read at its
// exact centre (the host samples the texture nearest for every look but
// the bilinear filters, linear for those), and mod() works on floats.
#ifndef MODO
#define MODO 0
#endif
#ifndef FILTRO
#define FILTRO 0
#endif
uniform sampler2D tex;
uniform vec2 src; // the frame's size in pixels
uniform vec2 dst; // the picture rectangle's size in window pixels
varying vec2 uv;

const float PI = 3.14159265358979;

// The pixel at integer coordinates i, clamped to the frame.
vec3 texel(vec2 i) {
    vec2 c = clamp(floor(i), vec2(0.0), src - 1.0);
    return texture2D(tex, (c + 0.5) / src).rgb;
}

vec3 lin(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.4)); }

// The filters' weights come four at a time: those of the taps -1, 0, 1, 2
// around a point a fraction f (0 <= f < 1) past tap 0, whose distances are
// d = i - f. A weight's formula is then known for each tap without asking
// which piece |d| falls in.

// Catmull-Rom: 1.5|x|^3 - 2.5x^2 + 1 below 1, -0.5|x|^3 + 2.5x^2 - 4|x| + 2
// below 2 (taps 0 and 1 are within 1, taps -1 and 2 between 1 and 2).
vec4 catmull_rom4(float f) {
    vec4 a = vec4(1.0 + f, f, 1.0 - f, 2.0 - f);
    vec4 dentro = (1.5 * a - 2.5) * a * a + 1.0;
    vec4 fuori = ((-0.5 * a + 2.5) * a - 4.0) * a + 2.0;
    return vec4(fuori.x, dentro.y, dentro.z, fuori.w);
}

// Lanczos-2, L(x) = 2 sin(pi x) sin(pi x / 2) / (pi x)^2, 1 near 0 and 0
// from |x| = 2. For d = i - f, sin(pi d) is -+sin(pi f) and sin(pi d / 2)
// one of -cos, -sin, cos, sin of pi f / 2: one sine and one cosine give
// the four weights (a software renderer would otherwise work out eight
// sines per row of taps).
vec4 lanczos2_4(float f) {
    float h = 0.5 * PI * f;
    float sh = sin(h), ch = cos(h);
    float s1 = 2.0 * sh * ch; // sin(pi f)
    vec4 d = vec4(-1.0, 0.0, 1.0, 2.0) - f;
    vec4 px = PI * d;
    vec4 w = 2.0 * s1 * vec4(-ch, sh, ch, -sh) / (px * px);
    w = mix(w, vec4(1.0), vec4(lessThan(abs(d), vec4(1e-5))));
    return mix(w, vec4(0.0), vec4(greaterThanEqual(abs(d), vec4(2.0))));
}

// A 4 x 4 footprint around t with the filter's weight, normalised: Lanczos-2
// for filter 4, else Catmull-Rom.
vec3 quattro(vec2 t) {
    vec2 base = floor(t - 0.5);
    vec2 f = t - 0.5 - base;
#if FILTRO == 4
    vec4 wx = lanczos2_4(f.x), wy = lanczos2_4(f.y);
#else
    vec4 wx = catmull_rom4(f.x), wy = catmull_rom4(f.y);
#endif
    vec3 somma = vec3(0.0);
    for (int j = 0; j < 4; j++) {
        vec3 riga = texel(base + vec2(-1.0, float(j - 1))) * wx.x +
                    texel(base + vec2(0.0, float(j - 1))) * wx.y +
                    texel(base + vec2(1.0, float(j - 1))) * wx.z +
                    texel(base + vec2(2.0, float(j - 1))) * wx.w;
        somma += riga * wy[j];
    }
    return clamp(somma / (dot(wx, vec4(1.0)) * dot(wy, vec4(1.0))), 0.0, 1.0);
}

bool uguale(vec3 a, vec3 b) { return distance(a, b) < 0.004; }

vec3 scale2x(vec2 t) {
    vec2 p = floor(t);
    vec3 e = texel(p);
    vec3 b = texel(p + vec2(0.0, -1.0));
    vec3 d = texel(p + vec2(-1.0, 0.0));
    vec3 f = texel(p + vec2(1.0, 0.0));
    vec3 h = texel(p + vec2(0.0, 1.0));
    vec2 q = fract(t);
    bool destra = q.x >= 0.5;
    bool sotto = q.y >= 0.5;
    if (!sotto && !destra) return (uguale(d, b) && !uguale(b, f) && !uguale(d, h)) ? d : e;
    if (!sotto && destra) return (uguale(b, f) && !uguale(b, d) && !uguale(f, h)) ? f : e;
    if (sotto && !destra) return (uguale(d, h) && !uguale(d, b) && !uguale(h, f)) ? d : e;
    return (uguale(h, f) && !uguale(d, h) && !uguale(b, f)) ? f : e;
}

vec3 nitido(vec2 t) {
#if FILTRO == 1
    vec2 k = max(floor(dst / src), vec2(1.0));
    vec2 d = fract(t) - 0.5;
    vec2 r = 0.5 - 0.5 / k;
    vec2 p = floor(t) + (d - clamp(d, -r, r)) * k + 0.5;
    return texture2D(tex, p / src).rgb;
#elif FILTRO == 2
    return texture2D(tex, t / src).rgb;
#elif FILTRO == 3 || FILTRO == 4
    return quattro(t);
#elif FILTRO == 5
    return scale2x(t);
#else
    return texel(t);
#endif
}

// Where a row is read across: the first of the four pixels and their
// Lanczos-2 weights, normalised. Rows read at the same x share it.
struct Presa {
    float base;
    vec4 w;
};

Presa presa(float x) {
    float base = floor(x - 0.5);
    vec4 w = lanczos2_4(x - 0.5 - base);
    return Presa(base, w / dot(w, vec4(1.0)));
}

// A horizontal Lanczos-2 over 4 pixels of row y, in linear light.
vec3 riga(float y, Presa p) {
    y = clamp(y, 0.5, src.y - 0.5);
    vec3 somma = lin(texel(vec2(p.base - 1.0, y))) * p.w.x + lin(texel(vec2(p.base, y))) * p.w.y +
                 lin(texel(vec2(p.base + 1.0, y))) * p.w.z +
                 lin(texel(vec2(p.base + 2.0, y))) * p.w.w;
    return max(somma, vec3(0.0));
}

// Row y read at three places for the 1084S look's glow: around x (qui),
// and 1.5 pixels to its right and left, which fall at the same fraction
// of a pixel and share their weights (destra). The two sides' pixels span
// seven together, from the left side's first to the right side's last,
// and the middle's four lie among them, starting one place further left
// when the right side starts two pixels past the middle's first (k = 1,
// not 0). Seven pixels raised to the gamma instead of twelve.
struct Tre {
    vec3 qui, destra, sinistra;
};

Tre riga_tre(float y, Presa qui, Presa destra) {
    y = clamp(y, 0.5, src.y - 0.5);
    float inizio = destra.base - 4.0;
    vec3 m0 = lin(texel(vec2(inizio, y))), m1 = lin(texel(vec2(inizio + 1.0, y))),
         m2 = lin(texel(vec2(inizio + 2.0, y))), m3 = lin(texel(vec2(inizio + 3.0, y))),
         m4 = lin(texel(vec2(inizio + 4.0, y))), m5 = lin(texel(vec2(inizio + 5.0, y))),
         m6 = lin(texel(vec2(inizio + 6.0, y)));
    vec4 w = destra.w, v = qui.w;
    vec3 q0 = m2 * v.x + m3 * v.y + m4 * v.z + m5 * v.w;
    vec3 q1 = m1 * v.x + m2 * v.y + m3 * v.z + m4 * v.w;
    Tre t;
    t.qui = max(destra.base - qui.base > 1.5 ? q1 : q0, vec3(0.0));
    t.destra = max(m3 * w.x + m4 * w.y + m5 * w.z + m6 * w.w, vec3(0.0));
    t.sinistra = max(m0 * w.x + m1 * w.y + m2 * w.z + m3 * w.w, vec3(0.0));
    return t;
}

// Brighter lines give wider beams.
vec3 fascio(float d, vec3 c, float stretto, float largo) {
    float s = mix(stretto, largo, max(c.r, max(c.g, c.b)));
    return vec3(exp(-0.5 * d * d / (s * s)));
}

// The two lines around a point, a above and b below at fy past a's centre.
vec3 due_righe(vec3 a, vec3 b, float fy, float stretto, float largo) {
    return a * fascio(fy, a, stretto, largo) + b * fascio(1.0 - fy, b, stretto, largo);
}

vec3 crt(vec2 p, float stretto, float largo) {
    float y0 = floor(p.y - 0.5) + 0.5;
    Presa x = presa(p.x);
    return due_righe(riga(y0, x), riga(y0 + 1.0, x), p.y - y0, stretto, largo);
}

// By window column: one gun at full strength, the other two dimmed.
vec3 maschera(float forza) {
    float c = mod(floor(gl_FragCoord.x), 3.0);
    vec3 m = vec3(1.0 - forza);
    if (c < 0.5) m.r = 1.0;
    else if (c < 1.5) m.g = 1.0;
    else m.b = 1.0;
    return m;
}

vec3 maschera_fessure(float forza) {
    float x = floor(gl_FragCoord.x), y = floor(gl_FragCoord.y);
    float riga_buia = mod(y + 2.0 * mod(floor(x / 3.0), 2.0), 4.0);
    return maschera(forza) * (riga_buia < 0.5 ? 0.80 : 1.0);
}

vec3 uscita(vec3 lineare) { return pow(max(lineare, vec3(0.0)), vec3(1.0 / 2.2)); }

void main() {
    vec2 t = uv * src;
    vec3 colore;
#if MODO == 3
    float w = 1.0 - 0.6 * smoothstep(0.55, 0.9, fract(t.y));
    colore = texel(t) * w * 1.12;
#elif MODO == 2
    colore = uscita(crt(t, 0.27, 0.40) * maschera(0.30) * 1.40);
#elif MODO == 1
    {
        vec2 c = uv * 2.0 - 1.0;
        vec2 cb = c * (1.0 + 0.018 * dot(c, c));
        if (abs(cb.x) > 1.0 || abs(cb.y) > 1.0) {
            gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
            return;
        }
        vec2 u = cb * 0.5 + 0.5;
        vec2 p = u * src;
        // crt (p) plus the glow of crt (p +- (1.5, 0)) and crt (p +- (0, 1)).
        // The five share rows: the vertical neighbours read the rows just
        // above and below at the same x, the horizontal ones the same two
        // rows 1.5 pixels aside (riga_tre). 22 pixels raised to the gamma
        // instead of 40, with two sets of weights instead of five.
        float y0 = floor(p.y - 0.5) + 0.5;
        float fy = p.y - y0;
        Presa qui = presa(p.x);
        Presa destra = presa(p.x + 1.5);
        Tre a = riga_tre(y0, qui, destra), b = riga_tre(y0 + 1.0, qui, destra);
        vec3 sopra = riga(y0 - 1.0, qui), sotto = riga(y0 + 2.0, qui);
        vec3 l = due_righe(a.qui, b.qui, fy, 0.30, 0.44);
        l += 0.035 * (due_righe(a.destra, b.destra, fy, 0.5, 0.6) +
                      due_righe(a.sinistra, b.sinistra, fy, 0.5, 0.6) +
                      due_righe(b.qui, sotto, fy, 0.5, 0.6) + due_righe(sopra, a.qui, fy, 0.5, 0.6));
        l *= maschera_fessure(0.35) * 1.45;
        vec2 bordo = smoothstep(vec2(0.0), vec2(0.012, 0.016), u) *
                     smoothstep(vec2(0.0), vec2(0.012, 0.016), 1.0 - u);
        l *= bordo.x * bordo.y;
        float r = length(c * vec2(0.8, 1.0));
        l *= 1.0 - 0.12 * r * r * r;
        colore = uscita(l);
    }
#else
    colore = nitido(t);
#endif
    gl_FragColor = vec4(clamp(colore, 0.0, 1.0), 1.0);
}
