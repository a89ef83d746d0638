#version 330
// Pass 3, the glass glow down: the same 13 weights over the rows, spaced
// MO_GLOW_SIZE console lines, on the horizontal glow (Source), already in
// linear light.

#if defined(VERTEX)
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;
uniform mat4 MVPMatrix;

// The parameter, the same for every sample: read once, here.
uniform sampler2D MO_Signal;
uniform vec2 OrigTextureSize;
flat out float vPasso; // the taps' spacing in texture coordinates

#define MO_GLOW_SIZE 17
float P(int k) { return texelFetch(MO_Signal, ivec2(k, 0), 0).b; }

void main() {
    gl_Position = MVPMatrix * VertexCoord;
    vTexCoord = TexCoord.xy;
    // A console line is two frame rows of a 512-row frame, one of a
    // 256-row one.
    float riga_console = OrigTextureSize.y > 399.0 ? 2.0 : 1.0;
    vPasso = P(MO_GLOW_SIZE) * riga_console / OrigTextureSize.y;
}

#elif defined(FRAGMENT)
in vec2 vTexCoord;
out vec4 FragColor;

uniform sampler2D Source;
flat in float vPasso;

void main() {
    float passo = vPasso;
    vec3 somma = vec3(0.0);
    float pesi = 0.0;
    for (int k = -6; k <= 6; k++) {
        float w = exp(-float(k * k) / 18.0);
        somma += w * texture(Source, vec2(vTexCoord.x, vTexCoord.y + float(k) * passo)).rgb;
        pesi += w;
    }
    FragColor = vec4(somma / pesi, 1.0);
}
#endif
