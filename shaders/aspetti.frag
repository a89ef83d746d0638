#version 120
// The four plain looks of the presentation: 0 sharp (with the scaling
// filter), 1 the Commodore 1084S, 2 a flat CRT, 3 scan lines.
// The host builds one program per look, and per filter of the sharp look,
// from this text with "#define MODO m" and "#define FILTRO f" after the
// version line, so that each program holds its own look's code and nothing
// else: a software renderer (Mesa's llvmpipe) runs every branch of a
// program on every pixel, even a branch on a uniform, and one program
// choosing among the looks at run time cost every look the price of all.
// GLSL 1.20 has no texelFetch and no integer modulo: a texel is read with
// the texture's linear filter at its exact centre, and mod() works on floats.
#ifndef MODO
#define MODO 0
#endif
#ifndef FILTRO
#define FILTRO 0
#endif
uniform sampler2D tex;
// The look and the filter, as the host still sets them; a program of this
// text is built for one of each, so neither is read here.
uniform int modo;
uniform int filtro;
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

float catmull_rom(float x) {
    float a = abs(x);
    if (a < 1.0) return 1.5 * a * a * a - 2.5 * a * a + 1.0;
    if (a < 2.0) return -0.5 * a * a * a + 2.5 * a * a - 4.0 * a + 2.0;
    return 0.0;
}

float lanczos2(float x) {
    float a = abs(x);
    if (a < 1e-5) return 1.0;
    if (a >= 2.0) return 0.0;
    float px = PI * x;
    return 2.0 * sin(px) * sin(px * 0.5) / (px * px);
}

// The weight of the 4 x 4 filters: Lanczos-2 for filter 4, else Catmull-Rom.
float peso(float x) {
#if FILTRO == 4
    return lanczos2(x);
#else
    return catmull_rom(x);
#endif
}

// A 4 x 4 footprint around t with the filter's weight, normalised.
vec3 quattro(vec2 t) {
    vec2 base = floor(t - 0.5);
    vec2 f = t - 0.5 - base;
    vec3 somma = vec3(0.0);
    float pesi = 0.0;
    for (int j = -1; j <= 2; j++) {
        float wy = peso(float(j) - f.y);
        for (int i = -1; i <= 2; i++) {
            float wx = peso(float(i) - f.x);
            somma += texel(base + vec2(float(i), float(j))) * (wx * wy);
            pesi += wx * wy;
        }
    }
    return clamp(somma / pesi, 0.0, 1.0);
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

// A horizontal Lanczos-2 over 4 pixels of row y, in linear light.
vec3 riga(float y, float x) {
    y = clamp(y, 0.5, src.y - 0.5);
    float base = floor(x - 0.5);
    float f = x - 0.5 - base;
    vec3 somma = vec3(0.0);
    float pesi = 0.0;
    for (int i = -1; i <= 2; i++) {
        float w = lanczos2(float(i) - f);
        somma += lin(texel(vec2(base + float(i), y))) * w;
        pesi += w;
    }
    return max(somma / pesi, vec3(0.0));
}

// Brighter lines give wider beams.
vec3 fascio(float d, vec3 c, float stretto, float largo) {
    float s = mix(stretto, largo, max(c.r, max(c.g, c.b)));
    return vec3(exp(-0.5 * d * d / (s * s)));
}

vec3 crt(vec2 p, float stretto, float largo) {
    float y0 = floor(p.y - 0.5) + 0.5;
    float fy = p.y - y0;
    vec3 a = riga(y0, p.x);
    vec3 b = riga(y0 + 1.0, p.x);
    return a * fascio(fy, a, stretto, largo) + b * fascio(1.0 - fy, b, stretto, largo);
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
        vec3 l = crt(p, 0.30, 0.44);
        l += 0.035 * (crt(p + vec2(1.5, 0.0), 0.5, 0.6) + crt(p - vec2(1.5, 0.0), 0.5, 0.6) +
                      crt(p + vec2(0.0, 1.0), 0.5, 0.6) + crt(p - vec2(0.0, 1.0), 0.5, 0.6));
        l *= maschera_fessure(0.35) * 1.45;
        vec2 bordo = smoothstep(vec2(0.0), vec2(0.012, 0.016), u) *
                     smoothstep(vec2(0.0), vec2(0.012, 0.016), 1.0 - u);
        l *= bordo.x * bordo.y;
        l *= 1.0 - 0.12 * pow(length(c * vec2(0.8, 1.0)), 3.0);
        colore = uscita(l);
    }
#else
    colore = nitido(t);
#endif
    gl_FragColor = vec4(clamp(colore, 0.0, 1.0), 1.0);
}
