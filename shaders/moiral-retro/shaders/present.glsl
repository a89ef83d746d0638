#version 330
// Pass 8, into the window: linear light to 8-bit codes with gamma 1/2.2
// and an ordered dither. Each channel takes the code above when its share
// between the two codes, measured in linear light, exceeds a threshold
// from interleaved gradient noise, the same for the three channels.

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

void main() {
    vec3 lin = max(texture(Source, vTexCoord).rgb, 0.0);
    vec3 codice = min(floor(pow(lin, vec3(1.0 / 2.2)) * 255.0), 254.0);
    vec3 sotto = pow(codice / 255.0, vec3(2.2));
    vec3 sopra = pow((codice + 1.0) / 255.0, vec3(2.2));
    vec3 quota = (lin - sotto) / (sopra - sotto);
    float soglia = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    codice += vec3(greaterThan(quota, vec3(soglia)));
    FragColor = vec4(codice / 255.0, 1.0);
}
#endif
