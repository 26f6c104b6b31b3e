// Built-in shader sources, the shader and program caches and program
// selection.
#include "gui/fltk/gles2_programs.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <vector>

#include "gui/fltk/Gl_Texture.h"
#include "gui/fltk/gles2_render.h"

// One loadable form of a shader: source text (format -1) or a binary.
struct GLES2_ShaderInstance {
    GLenum type;
    GLenum format;
    int length;
    const void* data;
};

namespace {

const GLenum kSourceFormat = GLenum(-1);

const char kVertexTextured[] = R"(
uniform mat4 u_projection;
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    v_texCoord = a_texCoord;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    gl_PointSize = 1.0;
}
)";

const char kVertexColored[] = R"(
uniform mat4 u_projection;
attribute vec2 a_position;
attribute vec4 a_color;
varying vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    gl_PointSize = 1.0;
}
)";

const char kFragmentSolid[] = R"(
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

const char kFragmentTextureAbgr[] = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_modulation;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_modulation;
}
)";

const char kFragmentTextureArgb[] = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_modulation;
varying vec2 v_texCoord;
void main() {
    vec4 abgr = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(abgr.b, abgr.g, abgr.r, abgr.a) * u_modulation;
}
)";

const char kFragmentTextureBgr[] = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_modulation;
varying vec2 v_texCoord;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(texel.rgb, 1.0) * u_modulation;
}
)";

const char kFragmentTextureRgb[] = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_modulation;
varying vec2 v_texCoord;
void main() {
    vec4 abgr = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(abgr.b, abgr.g, abgr.r, 1.0) * u_modulation;
}
)";

#define ORVO_YUV_MATRIX \
    "const mat3 yuv_to_rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.39465, 2.03211, 1.13983, -0.58060, 0.0);\n"

const char kFragmentYuv[] = "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform sampler2D u_texture_u;\n"
    "uniform sampler2D u_texture_v;\n"
    "uniform vec4 u_modulation;\n"
    "varying vec2 v_texCoord;\n" ORVO_YUV_MATRIX
    "void main() {\n"
    "    vec3 yuv = vec3(texture2D(u_texture, v_texCoord).r,\n"
    "                    texture2D(u_texture_u, v_texCoord).r - 0.5,\n"
    "                    texture2D(u_texture_v, v_texCoord).r - 0.5);\n"
    "    gl_FragColor = vec4(yuv_to_rgb * yuv, 1.0) * u_modulation;\n"
    "}\n";

const char kFragmentNv12[] = "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform sampler2D u_texture_u;\n"
    "uniform vec4 u_modulation;\n"
    "varying vec2 v_texCoord;\n" ORVO_YUV_MATRIX
    "void main() {\n"
    "    vec4 uv = texture2D(u_texture_u, v_texCoord);\n"
    "    vec3 yuv = vec3(texture2D(u_texture, v_texCoord).r, uv.r - 0.5, uv.a - 0.5);\n"
    "    gl_FragColor = vec4(yuv_to_rgb * yuv, 1.0) * u_modulation;\n"
    "}\n";

const char kFragmentNv21[] = "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform sampler2D u_texture_u;\n"
    "uniform vec4 u_modulation;\n"
    "varying vec2 v_texCoord;\n" ORVO_YUV_MATRIX
    "void main() {\n"
    "    vec4 uv = texture2D(u_texture_u, v_texCoord);\n"
    "    vec3 yuv = vec3(texture2D(u_texture, v_texCoord).r, uv.a - 0.5, uv.r - 0.5);\n"
    "    gl_FragColor = vec4(yuv_to_rgb * yuv, 1.0) * u_modulation;\n"
    "}\n";

// u_sg = (first row, red step, green step); rows count up from the bottom.
const char kFragmentGradient[] = R"(
precision mediump float;
uniform vec4 u_color;
uniform vec3 u_sg;
void main() {
    float dy = gl_FragCoord.y - u_sg.x;
    if (dy == 0.0) {
        gl_FragColor = u_color;
    } else {
        gl_FragColor = vec4(u_color.r + dy * u_sg.y, u_color.g + dy * u_sg.z, u_color.b, u_color.a);
    }
}
)";

const char kFragmentVertexColor[] = R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

#define ORVO_SOURCE(type, text) {type, kSourceFormat, int(sizeof(text) - 1), text}

// One source instance per kind, in kind order.
const GLES2_ShaderInstance kInstances[] = {
    ORVO_SOURCE(GL_VERTEX_SHADER, kVertexTextured),
    ORVO_SOURCE(GL_VERTEX_SHADER, kVertexColored),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentSolid),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentTextureAbgr),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentTextureArgb),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentTextureBgr),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentTextureRgb),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentYuv),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentNv12),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentNv21),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentGradient),
    ORVO_SOURCE(GL_FRAGMENT_SHADER, kFragmentVertexColor),
};
const int kShaderKinds = int(sizeof kInstances / sizeof kInstances[0]);

// {vertex kind, fragment kind} per program.
const int kProgramKinds[GLES2_PROGRAM_COUNT][2] = {
    {0, 2}, {0, 3}, {0, 4}, {0, 6}, {0, 5}, {0, 7}, {0, 8}, {0, 9}, {0, 10}, {1, 11},
};

const int kMaxCachedPrograms = 8;

std::vector<GLenum> supportedFormats;
adt::LinkedList<GLES2_ShaderCacheEntry> shaderCache;
adt::LinkedList<GLES2_ProgramCacheEntry> programCache;
int programCount = 0;
GLES2_ProgramCacheEntry* currentProgram = nullptr;

const char kNoMatchingShader[] = "No shader matching the requested characteristics was found";

// The instance record of a kind for a blend mode, or null.
const GLES2_ShaderInstance* instanceFor(int kind, int blend_mode) {
    if (kind < 0 || kind >= kShaderKinds) return nullptr;
    if (kind >= GLES2_SHADER_FRAGMENT_SOLID && kind <= GLES2_SHADER_FRAGMENT_TEXTURE_RGB) {
        switch (blend_mode) {
            case GLES2_BLEND_NONE:
            case GLES2_BLEND_ALPHA:
            case GLES2_BLEND_ADD:
            case GLES2_BLEND_MOD:
                break;
            default:
                return nullptr;
        }
    }
    return &kInstances[kind];
}

bool formatSupported(GLenum format) {
    for (GLenum f : supportedFormats)
        if (f == format) return true;
    return false;
}

void dropUnusedShaders() {
    for (GLES2_ShaderCacheEntry* e = shaderCache.Head(); e;) {
        GLES2_ShaderCacheEntry* next = adt::LinkedList<GLES2_ShaderCacheEntry>::Next(e);
        if (e->references <= 0) shaderCache.DeleteItem(e);
        e = next;
    }
}

void releaseShader(GLES2_ShaderCacheEntry* shader) {
    if (--shader->references < 1) shaderCache.DeleteItem(shader);
}

}  // namespace

bool gles2_texcoord_enabled = false;

GLES2_ShaderCacheEntry::~GLES2_ShaderCacheEntry() {
    if (id) glDeleteShader(id);
}

GLES2_ProgramCacheEntry::~GLES2_ProgramCacheEntry() {
    if (id) glDeleteProgram(id);
}

void gles2_init_shader_formats() {
    supportedFormats.clear();
    GLint count = 0;
    glGetIntegerv(GL_NUM_SHADER_BINARY_FORMATS, &count);
    if (count > 0) {
        std::vector<GLint> formats(size_t(count), 0);
        glGetIntegerv(GL_SHADER_BINARY_FORMATS, formats.data());
        for (GLint f : formats) supportedFormats.push_back(GLenum(f));
    }
    // Source is always offered, whatever GL_SHADER_COMPILER says.
    supportedFormats.push_back(kSourceFormat);
}

GLES2_ShaderCacheEntry* gles2_cache_shader(int kind, int blend_mode) {
    const GLES2_ShaderInstance* record = instanceFor(kind, blend_mode);
    if (!record) {
        SDL_SetError("%s", kNoMatchingShader);
        return nullptr;
    }
    if (!formatSupported(record->format)) {
        SDL_SetError("The specified shader cannot be loaded on the current platform");
        return nullptr;
    }
    for (GLES2_ShaderCacheEntry& e : shaderCache)
        if (e.instance == record) return &e;

    auto* entry = new GLES2_ShaderCacheEntry;
    entry->kind = kind;
    entry->instance = record;
    shaderCache.PushFront(entry);
    entry->id = glCreateShader(record->type);
    if (record->format == kSourceFormat) {
        const char* source = static_cast<const char*>(record->data);
        GLint length = record->length;
        glShaderSource(entry->id, 1, &source, &length);
        glCompileShader(entry->id);
        GLint status = GL_FALSE;
        glGetShaderiv(entry->id, GL_COMPILE_STATUS, &status);
        if (status != GL_TRUE) {
            GLint logLength = 0;
            glGetShaderiv(entry->id, GL_INFO_LOG_LENGTH, &logLength);
            std::vector<char> log(size_t(logLength > 0 ? logLength : 1), 0);
            if (logLength > 0) glGetShaderInfoLog(entry->id, logLength, nullptr, log.data());
            SDL_SetError("Failed to load the shader: %s", log.data());
            shaderCache.DeleteItem(entry);
            return nullptr;
        }
    } else {
        // Binaries are accepted as loaded: GL reports no status for them.
        glShaderBinary(1, &entry->id, record->format, record->data, record->length);
    }
    return entry;
}

GLES2_ProgramCacheEntry* gles2_cache_program(GLES2_ShaderCacheEntry* vertex, GLES2_ShaderCacheEntry* fragment,
                                             int blend_mode) {
    for (GLES2_ProgramCacheEntry& e : programCache) {
        if (e.vertex_shader == vertex && e.fragment_shader == fragment) {
            programCache.MoveToFront(&e);
            return &e;
        }
    }
    auto* entry = new GLES2_ProgramCacheEntry;
    entry->vertex_shader = vertex;
    entry->fragment_shader = fragment;
    entry->blend_mode = blend_mode;
    programCache.PushFront(entry);
    ++programCount;

    entry->id = glCreateProgram();
    glAttachShader(entry->id, vertex->id);
    glAttachShader(entry->id, fragment->id);
    glBindAttribLocation(entry->id, GLES2_ATTRIBUTE_POSITION, "a_position");
    glBindAttribLocation(entry->id, GLES2_ATTRIBUTE_TEXCOORD, "a_texCoord");
    glBindAttribLocation(entry->id, GLES2_ATTRIBUTE_COLOR, "a_color");
    glLinkProgram(entry->id);
    GLint status = GL_FALSE;
    glGetProgramiv(entry->id, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        programCache.UnlinkItem(entry);
        --programCount;
        delete entry;
        SDL_SetError("Failed to link shader program");
        return nullptr;
    }

    static const char* const kUniformNames[] = {"u_projection", "u_texture",   "u_modulation", "u_color",
                                                "u_texture_u",  "u_texture_v", "u_sg"};
    for (int i = 0; i < GLES2_UNIFORM_SLOTS; ++i) entry->uniform_locations[i] = -1;
    for (int i = 0; i <= GLES2_UNIFORM_SG; ++i)
        entry->uniform_locations[i] = glGetUniformLocation(entry->id, kUniformNames[i]);
    glUseProgram(entry->id);
    const GLint* loc = entry->uniform_locations;
    if (loc[GLES2_UNIFORM_TEXTURE_V] != -1) glUniform1i(loc[GLES2_UNIFORM_TEXTURE_V], 2);
    if (loc[GLES2_UNIFORM_TEXTURE_U] != -1) glUniform1i(loc[GLES2_UNIFORM_TEXTURE_U], 1);
    if (loc[GLES2_UNIFORM_TEXTURE] != -1) glUniform1i(loc[GLES2_UNIFORM_TEXTURE], 0);
    if (loc[GLES2_UNIFORM_PROJECTION] != -1)
        glUniformMatrix4fv(loc[GLES2_UNIFORM_PROJECTION], 1, GL_FALSE, &entry->projection[0][0]);
    if (loc[GLES2_UNIFORM_MODULATION] != -1) glUniform4f(loc[GLES2_UNIFORM_MODULATION], 1, 1, 1, 1);
    if (loc[GLES2_UNIFORM_COLOR] != -1) glUniform4f(loc[GLES2_UNIFORM_COLOR], 1, 1, 1, 1);
    if (loc[GLES2_UNIFORM_SG] != -1) glUniform3f(loc[GLES2_UNIFORM_SG], 0, 0, 0);
    ++vertex->references;
    ++fragment->references;

    if (programCount > kMaxCachedPrograms) {
        GLES2_ProgramCacheEntry* oldest = programCache.Tail();
        programCache.UnlinkItem(oldest);
        if (oldest == currentProgram) currentProgram = nullptr;
        releaseShader(oldest->vertex_shader);
        releaseShader(oldest->fragment_shader);
        --programCount;
        delete oldest;
    }
    return entry;
}

void gles2_program_kinds(int program, int& vertex, int& fragment) {
    vertex = kProgramKinds[program][0];
    fragment = kProgramKinds[program][1];
}

int gles2_select_program(int program, int blend_mode) {
    GLES2_ShaderCacheEntry* vertex = nullptr;
    GLES2_ShaderCacheEntry* fragment = nullptr;
    GLES2_ProgramCacheEntry* entry = nullptr;
    if (program >= 0 && program < GLES2_PROGRAM_COUNT) {
        vertex = gles2_cache_shader(kProgramKinds[program][0], blend_mode);
        if (vertex) fragment = gles2_cache_shader(kProgramKinds[program][1], blend_mode);
    } else {
        SDL_SetError("%s", kNoMatchingShader);
    }
    if (vertex && fragment) {
        if (currentProgram && currentProgram->vertex_shader == vertex && currentProgram->fragment_shader == fragment)
            return 0;
        entry = gles2_cache_program(vertex, fragment, blend_mode);
    }
    if (!entry) {
        currentProgram = nullptr;
        dropUnusedShaders();
        return -1;
    }
    glUseProgram(entry->id);
    currentProgram = entry;
    gles2_update_projection(false);
    return 0;
}

int gles2_setup_texture(Gl_Texture* texture) {
    int program;
    switch (texture->format) {
        case SDL_PIXELFORMAT_ABGR8888: program = GLES2_PROGRAM_TEXTURE_ABGR; break;
        case SDL_PIXELFORMAT_ARGB8888: program = GLES2_PROGRAM_TEXTURE_ARGB; break;
        case SDL_PIXELFORMAT_RGB888: program = GLES2_PROGRAM_TEXTURE_RGB; break;
        case SDL_PIXELFORMAT_BGR888: program = GLES2_PROGRAM_TEXTURE_BGR; break;
        case SDL_PIXELFORMAT_YV12:
        case SDL_PIXELFORMAT_IYUV: program = GLES2_PROGRAM_TEXTURE_YUV; break;
        case SDL_PIXELFORMAT_NV12: program = GLES2_PROGRAM_TEXTURE_NV12; break;
        case SDL_PIXELFORMAT_NV21: program = GLES2_PROGRAM_TEXTURE_NV21; break;
        default: SDL_SetError("Unsupported texture format"); return -1;
    }
    if (gles2_select_program(program, texture->blend_mode) < 0) return -1;
    if (texture->yuv) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(texture->texture_type, texture->texture_v);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(texture->texture_type, texture->texture_u);
        glActiveTexture(GL_TEXTURE0);
    } else if (texture->nv12) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(texture->texture_type, texture->texture_u);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(texture->texture_type, texture->texture);
    GLES2_ProgramCacheEntry* entry = currentProgram;
    const uint8_t modulation[4] = {texture->r, texture->g, texture->b, texture->a};
    if (std::memcmp(entry->modulation, modulation, 4) != 0) {
        GLint loc = entry->uniform_locations[GLES2_UNIFORM_MODULATION];
        if (loc != -1)
            glUniform4f(loc, modulation[0] / 255.0f, modulation[1] / 255.0f, modulation[2] / 255.0f,
                        modulation[3] / 255.0f);
        std::memcpy(entry->modulation, modulation, 4);
    }
    gles2_set_blend_mode(texture->blend_mode);
    if (!gles2_texcoord_enabled) {
        glEnableVertexAttribArray(GLES2_ATTRIBUTE_TEXCOORD);
        gles2_texcoord_enabled = true;
    }
    return 0;
}

GLES2_ProgramCacheEntry* gles2_current_program() {
    return currentProgram;
}

int gles2_program_count() {
    return programCount;
}

int gles2_shader_count() {
    int n = 0;
    for (const GLES2_ShaderCacheEntry& e : shaderCache) {
        (void)e;
        ++n;
    }
    return n;
}

const adt::LinkedList<GLES2_ProgramCacheEntry>& gles2_program_cache() {
    return programCache;
}

void gles2_release_programs() {
    currentProgram = nullptr;
    programCache.DeleteItems();
    programCount = 0;
    shaderCache.DeleteItems();
}
