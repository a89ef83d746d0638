#version 330
// Pass 1, the monitor's RGB input: the three guns' signals through a
// 6.5 MHz video amplifier (a Gaussian of 7 taps at -3..3 sigma), then the
// colour and contrast controls worked in YUV. Four samples per frame pixel.
// An RGB cable carries no encoded signal, so the picture is read from the
// frame itself (Original, sampled nearest: the pixel clock's steps are
// what the amplifier smooths); Source (MO_Signal) only gives the
// parameters.

#if defined(VERTEX)
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;
uniform mat4 MVPMatrix;

// The parameters, the same for every sample: read once, here.
uniform sampler2D MO_Signal;
uniform vec2 OrigTextureSize;
flat out vec3 vControlli; // colour x contrast, contrast, brightness
flat out float vPasso;    // one sigma of the amplifier, in texture coordinates

#define MO_SAT 2
#define MO_BRIGHT 3
#define MO_CONTRAST 4
float P(int k) { return texelFetch(MO_Signal, ivec2(k, 0), 0).b; }

// Frame pixels per microsecond: a hires line at 14.18758 MHz, a lores one
// at half that.
float orologio() { return OrigTextureSize.x >= 600.0 ? 14.18758 : 7.09379; }

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
    vControlli = vec3(P(MO_SAT) * P(MO_CONTRAST), P(MO_CONTRAST), P(MO_BRIGHT));
    float sigma = 0.1325 / 6.5 * orologio(); // in frame pixels
    vPasso = sigma / OrigTextureSize.x;
}

#elif defined(FRAGMENT)
in vec2 vTexCoord;
out vec4 FragColor;

uniform sampler2D Original;
flat in vec3 vControlli;
flat in float vPasso;

void main() {
    vec3 somma = vec3(0.0);
    float pesi = 0.0;
    for (int i = -3; i <= 3; i++) {
        float w = exp(-0.5 * float(i * i));
        vec2 p = vec2(vTexCoord.x + float(i) * vPasso, vTexCoord.y);
        somma += w * texture(Original, p).rgb;
        pesi += w;
    }
    vec3 c = somma / pesi;
    float y = dot(c, vec3(0.299, 0.587, 0.114));
    float u = 0.492 * (c.b - y);
    float v = 0.877 * (c.r - y);
    float k = vControlli.x;
    u *= k;
    v *= k;
    y = y * vControlli.y + vControlli.z;
    vec3 rgb = vec3(y + 1.13983 * v, y - 0.39465 * u - 0.58060 * v, y + 2.03211 * u);
    FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
#endif
