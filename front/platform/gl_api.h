#pragma once
// The OpenGL API of the front end, one header for every platform: OpenGL 3.3
// core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the
// browser. Include this instead of a GL header of its own.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace astar::front {

// The first lines of every GLSL shader the program compiles: the language
// version the context takes (GLSL 3.30 core on the desktop, GLSL ES 3.00 in
// the browser, where the default precisions are given as well, since ES
// fragment shaders have none for floats). Ends with a newline.
inline const char* GlslVersionPrologue() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

// The depth buffer's clear value: OpenGL's glClearDepth takes a double,
// OpenGL ES has only glClearDepthf.
inline void SetClearDepth(float depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(depth);
#else
    glClearDepth(static_cast<double>(depth));
#endif
}

}  // namespace astar::front
