#version 330
// Passes 5 and 6: is the frame interlaced, or a line-doubled screen whose
// rows come in identical pairs? The first pass (its Source is the wide
// MO_Beam, unused) reads the frame (Original) and gives, for each pair of
// rows, the largest difference inside the pair for both ways of pairing:
// x for rows 0-1, 2-3 ..., y for rows 1-2, 3-4 ... (rows from the bottom).
// The second (its Source the one-column first pass) takes the largest of
// each over the whole frame.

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

uniform sampler2D Source;
uniform sampler2D Original;
uniform vec2 TextureSize;
uniform vec2 OrigTextureSize;

float differenza(vec3 a, vec3 b) {
    vec3 d = abs(a - b);
    return max(d.r, max(d.g, d.b));
}

void main() {
    if (TextureSize.x < 1.5) {
        vec2 m = vec2(0.0);
        int righe = int(TextureSize.y);
        for (int r = 0; r < righe; r++)
            m = max(m, texelFetch(Source, ivec2(0, r), 0).xy);
        FragColor = vec4(m, 0.0, 1.0);
        return;
    }
    int k = int(gl_FragCoord.y);
    int w = int(OrigTextureSize.x), n = int(OrigTextureSize.y);
    float dx = 0.0, dy = 0.0;
    int r0 = 2 * k;
    if (r0 + 1 < n) {
        for (int x = 0; x < w; x++) {
            vec3 a = texelFetch(Original, ivec2(x, r0), 0).rgb;
            vec3 b = texelFetch(Original, ivec2(x, r0 + 1), 0).rgb;
            dx = max(dx, differenza(a, b));
            if (r0 + 2 < n) dy = max(dy, differenza(b, texelFetch(Original, ivec2(x, r0 + 2), 0).rgb));
        }
    }
    FragColor = vec4(dx, dy, 0.0, 1.0);
}
#endif
