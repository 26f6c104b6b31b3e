// The generation of the window's GL context. Whoever makes the context
// anew (and so loses every texture made on the old one) moves it on;
// holders of textures compare it with the generation they uploaded in and
// upload again when it differs. UI thread only.
#pragma once

inline int gl_context_generation = 0;
