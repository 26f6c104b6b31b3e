// Built-in shaders and the linked programs of the GLES2 renderer, cached on
// demand: at most eight programs, the least recently used dropped first;
// shaders live while a cached program uses them.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "adt/adt_list.h"

class Gl_Texture;

// Shader kinds: 0, 1 vertex; 2-11 fragment.
enum Gles2ShaderKind : int {
    GLES2_SHADER_VERTEX_TEXTURED = 0,
    GLES2_SHADER_VERTEX_COLORED = 1,
    GLES2_SHADER_FRAGMENT_SOLID = 2,
    GLES2_SHADER_FRAGMENT_TEXTURE_ABGR = 3,
    GLES2_SHADER_FRAGMENT_TEXTURE_ARGB = 4,
    GLES2_SHADER_FRAGMENT_TEXTURE_BGR = 5,
    GLES2_SHADER_FRAGMENT_TEXTURE_RGB = 6,
    GLES2_SHADER_FRAGMENT_TEXTURE_YUV = 7,
    GLES2_SHADER_FRAGMENT_TEXTURE_NV12 = 8,
    GLES2_SHADER_FRAGMENT_TEXTURE_NV21 = 9,
    GLES2_SHADER_FRAGMENT_GRADIENT = 10,
    GLES2_SHADER_FRAGMENT_VERTEX_COLOR = 11,
};

// Programs: a vertex kind and a fragment kind each.
enum Gles2Program : int {
    GLES2_PROGRAM_SOLID = 0,
    GLES2_PROGRAM_TEXTURE_ABGR = 1,
    GLES2_PROGRAM_TEXTURE_ARGB = 2,
    GLES2_PROGRAM_TEXTURE_RGB = 3,
    GLES2_PROGRAM_TEXTURE_BGR = 4,
    GLES2_PROGRAM_TEXTURE_YUV = 5,
    GLES2_PROGRAM_TEXTURE_NV12 = 6,
    GLES2_PROGRAM_TEXTURE_NV21 = 7,
    GLES2_PROGRAM_GRADIENT = 8,
    GLES2_PROGRAM_VERTEX_COLOR = 9,
    GLES2_PROGRAM_COUNT = 10,
};

// Uniform location slots of a program.
enum Gles2Uniform : int {
    GLES2_UNIFORM_PROJECTION = 0,
    GLES2_UNIFORM_TEXTURE = 1,
    GLES2_UNIFORM_MODULATION = 2,
    GLES2_UNIFORM_COLOR = 3,
    GLES2_UNIFORM_TEXTURE_U = 4,
    GLES2_UNIFORM_TEXTURE_V = 5,
    GLES2_UNIFORM_SG = 6,
    GLES2_UNIFORM_SLOTS = 16,
};

// Vertex attribute locations.
enum Gles2Attribute : int { GLES2_ATTRIBUTE_POSITION = 0, GLES2_ATTRIBUTE_TEXCOORD = 1, GLES2_ATTRIBUTE_COLOR = 2 };

struct GLES2_ShaderInstance;

// A compiled shader, shared by the programs that use it.
class GLES2_ShaderCacheEntry : public adt::ListItem {
public:
    ~GLES2_ShaderCacheEntry() override;

    GLuint id = 0;
    int kind = 0;
    const GLES2_ShaderInstance* instance = nullptr;
    int references = 0;
};

// A linked program with its uniform locations and the uniform values last
// uploaded to it.
class GLES2_ProgramCacheEntry : public adt::ListItem {
public:
    ~GLES2_ProgramCacheEntry() override;

    GLuint id = 0;
    int blend_mode = 0;
    GLES2_ShaderCacheEntry* vertex_shader = nullptr;
    GLES2_ShaderCacheEntry* fragment_shader = nullptr;
    GLint uniform_locations[GLES2_UNIFORM_SLOTS] = {};
    uint8_t color[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t modulation[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    GLfloat projection[4][4] = {};
};

// Fills the list of supported shader formats (binary formats, then source).
void gles2_init_shader_formats();
GLES2_ShaderCacheEntry* gles2_cache_shader(int kind, int blend_mode);
GLES2_ProgramCacheEntry* gles2_cache_program(GLES2_ShaderCacheEntry* vertex, GLES2_ShaderCacheEntry* fragment,
                                             int blend_mode);
// Makes the program current (caching as needed). 0 or -1.
int gles2_select_program(int program, int blend_mode);
// Selects the texture's program and binds its planes. 0 or -1.
int gles2_setup_texture(Gl_Texture* texture);

// The program in use, or null.
GLES2_ProgramCacheEntry* gles2_current_program();
// Whether attribute 1 (texture coordinates) is enabled.
extern bool gles2_texcoord_enabled;

// Cache inspection for tests.
int gles2_program_count();
int gles2_shader_count();
const adt::LinkedList<GLES2_ProgramCacheEntry>& gles2_program_cache();
// The kinds of a program: {vertex, fragment}.
void gles2_program_kinds(int program, int& vertex, int& fragment);
// Deletes every cached program and shader (the context is going away).
void gles2_release_programs();
