#version 120
// The four plain looks: one quad over the picture's viewport. Texture row
// 0 is the frame's top row, so the top of the quad reads v = 0.
attribute vec2 pos;
varying vec2 uv;

void main() {
    uv = vec2(pos.x * 0.5 + 0.5, 0.5 - pos.y * 0.5);
    gl_Position = vec4(pos, 0.0, 1.0);
}
