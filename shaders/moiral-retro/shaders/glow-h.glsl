#version 330
// Pass 2, the glass glow across: 13 taps with weights exp(-k^2/18),
// spaced 2 x MO_GLOW_SIZE console pixels (a hires frame pixel is half a
// console pixel), each tap the mean of two reads a quarter spacing apart,
// in linear light. The output is 1/8 by 1/2 of the decoded signal; the
// linear read at each output row's centre already averages the two frame
// rows it covers. Source is MO_Decoded.

#if defined(VERTEX)
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;
uniform mat4 MVPMatrix;

// The parameters, the same for every sample: read once, here.
uniform sampler2D MO_Signal;
uniform vec2 OrigTextureSize;
flat out float vGamma;
flat out float vPasso; // the taps' spacing in texture coordinates

#define MO_GAMMA 6
#define MO_GLOW_SIZE 17
float P(int k) { return texelFetch(MO_Signal, ivec2(k, 0), 0).b; }

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
    vGamma = P(MO_GAMMA);
    float pixel_console = OrigTextureSize.x >= 600.0 ? 2.0 : 1.0; // frame pixels
    vPasso = 2.0 * P(MO_GLOW_SIZE) * pixel_console / OrigTextureSize.x;
}

#elif defined(FRAGMENT)
in vec2 vTexCoord;
out vec4 FragColor;

uniform sampler2D Source;
flat in float vGamma;
flat in float vPasso;

void main() {
    float g = vGamma;
    float passo = vPasso;
    vec3 somma = vec3(0.0);
    float pesi = 0.0;
    for (int k = -6; k <= 6; k++) {
        float w = exp(-float(k * k) / 18.0);
        float x = vTexCoord.x + float(k) * passo;
        vec3 a = texture(Source, vec2(x - 0.125 * passo, vTexCoord.y)).rgb;
        vec3 b = texture(Source, vec2(x + 0.125 * passo, vTexCoord.y)).rgb;
        somma += w * 0.5 * (pow(a, vec3(g)) + pow(b, vec3(g)));
        pesi += w;
    }
    FragColor = vec4(somma / pesi, 1.0);
}
#endif
