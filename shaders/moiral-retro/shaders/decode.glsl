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

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
}

#elif defined(FRAGMENT)
in vec2 vTexCoord;
out vec4 FragColor;

uniform sampler2D Original;
uniform sampler2D MO_Signal;
uniform vec2 OrigTextureSize;

#define MO_SAT 2
#define MO_BRIGHT 3
#define MO_CONTRAST 4
float P(int k) { return texelFetch(MO_Signal, ivec2(k, 0), 0).b; }

// Frame pixels per microsecond: a hires line at 14.18758 MHz, a lores one
// at half that.
float orologio() { return OrigTextureSize.x >= 600.0 ? 14.18758 : 7.09379; }

void main() {
    float sigma = 0.1325 / 6.5 * orologio(); // in frame pixels
    vec3 somma = vec3(0.0);
    float pesi = 0.0;
    for (int i = -3; i <= 3; i++) {
        float w = exp(-0.5 * float(i * i));
        vec2 p = vec2(vTexCoord.x + float(i) * sigma / OrigTextureSize.x, vTexCoord.y);
        somma += w * texture(Original, p).rgb;
        pesi += w;
    }
    vec3 c = somma / pesi;
    float y = dot(c, vec3(0.299, 0.587, 0.114));
    float u = 0.492 * (c.b - y);
    float v = 0.877 * (c.r - y);
    float k = P(MO_SAT) * P(MO_CONTRAST);
    u *= k;
    v *= k;
    y = y * P(MO_CONTRAST) + P(MO_BRIGHT);
    vec3 rgb = vec3(y + 1.13983 * v, y - 0.39465 * u - 0.58060 * v, y + 2.03211 * u);
    FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
#endif
