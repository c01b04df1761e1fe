// Swap probe, loaded with LD_PRELOAD into the program measured: wraps eglSwapBuffers and
// glXSwapBuffers, so the application and the mpv command see the same clock at the same point.
//
//   ZELMORA_SWAP_PROBE=FILE    before each swap, reads nine 8x8 blocks of the back buffer (a 3x3
//                              grid over the window); after the swap of the first frame with a
//                              non-black pixel, writes "<CLOCK_MONOTONIC seconds> <swap number>\n"
//                              to FILE and reads nothing more.
//   ZELMORA_SWAP_COUNTER=FILE  counts every swap in the first 8 bytes of FILE (shared, so another
//                              process can read the count while this one runs); no read-back.
//
// Stamped after the real swap returns: with software OpenGL under Xvfb that is when the picture
// has been handed to the X server.

#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

// The few EGL, GLX and GL types and constants used; no GL headers needed.
typedef void *EGLDisplay;
typedef void *EGLSurface;
typedef int32_t EGLint;
typedef unsigned int EGLBoolean;
typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;
typedef unsigned int GLenum;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLuint;
typedef void (*AnyFunction)(void);

#define EGL_HEIGHT 0x3056
#define EGL_WIDTH 0x3057
#define GLX_WIDTH 0x801D
#define GLX_HEIGHT 0x801E
#define GL_NO_ERROR 0
#define GL_PACK_ROW_LENGTH 0x0D02
#define GL_PACK_SKIP_ROWS 0x0D03
#define GL_PACK_SKIP_PIXELS 0x0D04
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_RGBA 0x1908
#define GL_UNSIGNED_BYTE 0x1401
#define GL_PIXEL_PACK_BUFFER 0x88EB
#define GL_PIXEL_PACK_BUFFER_BINDING 0x88ED
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_READ_FRAMEBUFFER_BINDING 0x8CAA

typedef void (*GetIntegerv)(GLenum, GLint *);
typedef void (*PixelStorei)(GLenum, GLint);
typedef void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
typedef void (*BindFramebuffer)(GLenum, GLuint);
typedef void (*BindBuffer)(GLenum, GLuint);
typedef GLenum (*GetError)(void);

struct GlFunctions
{
    GetIntegerv getIntegerv;
    PixelStorei pixelStorei;
    ReadPixels readPixels;
    BindFramebuffer bindFramebuffer;
    BindBuffer bindBuffer;
    GetError getError;
};

enum { kBlock = 8, kGrid = 3, kThreshold = 24 };

static int probeFd = -1;
static int probeDone;
static unsigned long swapNumber;
static uint64_t *counter;

__attribute__((constructor)) static void probeInit(void)
{
    const char *probe = getenv("ZELMORA_SWAP_PROBE");
    if (probe && *probe)
        probeFd = open(probe, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const char *countFile = getenv("ZELMORA_SWAP_COUNTER");
    if (countFile && *countFile) {
        const int fd = open(countFile, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && ftruncate(fd, sizeof(uint64_t)) == 0) {
            void *mapped = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (mapped != MAP_FAILED)
                counter = static_cast<uint64_t *>(mapped);
        }
        if (fd >= 0)
            close(fd);
    }
}

// The next definition of `name`: the library after this one, or one already loaded by name.
static void *realSymbol(const char *name, const char *library)
{
    void *symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            symbol = dlsym(handle, name);
    }
    if (!symbol)
        fprintf(stderr, "swap probe: no %s\n", name);
    return symbol;
}

static int loadGl(GlFunctions *gl, AnyFunction (*lookup)(const char *))
{
    if (gl->readPixels)
        return 1;
    gl->getIntegerv = (GetIntegerv)lookup("glGetIntegerv");
    gl->pixelStorei = (PixelStorei)lookup("glPixelStorei");
    gl->bindFramebuffer = (BindFramebuffer)lookup("glBindFramebuffer");
    gl->bindBuffer = (BindBuffer)lookup("glBindBuffer");
    gl->getError = (GetError)lookup("glGetError");
    gl->readPixels = (ReadPixels)lookup("glReadPixels");
    return gl->getIntegerv && gl->pixelStorei && gl->bindFramebuffer && gl->bindBuffer && gl->getError
        && gl->readPixels;
}

// Whether the back buffer of the current context's window holds a pixel that is not black.
static int frameShowsPicture(const GlFunctions *gl, int width, int height)
{
    if (width < kBlock || height < kBlock)
        return 0;
    GLint readFramebuffer = 0, packBuffer = 0, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
    gl->getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    gl->getIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    gl->getIntegerv(GL_PACK_ALIGNMENT, &alignment);
    gl->getIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    gl->getIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    gl->getIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    gl->bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl->bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl->pixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->pixelStorei(GL_PACK_ROW_LENGTH, 0);
    gl->pixelStorei(GL_PACK_SKIP_ROWS, 0);
    gl->pixelStorei(GL_PACK_SKIP_PIXELS, 0);

    int picture = 0;
    unsigned char pixels[kBlock * kBlock * 4];
    for (int row = 1; row <= kGrid && !picture; ++row) {
        for (int column = 1; column <= kGrid && !picture; ++column) {
            const int x = width * column / (kGrid + 1) - kBlock / 2;
            const int y = height * row / (kGrid + 1) - kBlock / 2;
            memset(pixels, 0, sizeof pixels);
            gl->readPixels(x, y, kBlock, kBlock, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            for (int i = 0; i < kBlock * kBlock && !picture; ++i) {
                const unsigned char *p = pixels + 4 * i;
                picture = p[0] > kThreshold || p[1] > kThreshold || p[2] > kThreshold;
            }
        }
    }

    gl->bindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)readFramebuffer);
    gl->bindBuffer(GL_PIXEL_PACK_BUFFER, (GLuint)packBuffer);
    gl->pixelStorei(GL_PACK_ALIGNMENT, alignment);
    gl->pixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    gl->pixelStorei(GL_PACK_SKIP_ROWS, skipRows);
    gl->pixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    // Leave no error of ours for the program to find.
    for (int i = 0; i < 16 && gl->getError() != GL_NO_ERROR; ++i) {
    }
    return picture;
}

static void afterSwap(int picture)
{
    ++swapNumber;
    if (counter)
        __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
    if (!picture || probeDone || probeFd < 0)
        return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    probeDone = 1;
    char line[64];
    const int length = snprintf(line, sizeof line, "%lld.%09ld %lu\n", (long long)now.tv_sec, now.tv_nsec, swapNumber);
    if (write(probeFd, line, (size_t)length) != length)
        perror("swap probe");
    close(probeFd);
    probeFd = -1;
}

static int probing(void)
{
    return probeFd >= 0 && !probeDone;
}

extern "C" {

// --- EGL -----------------------------------------------------------------------------------------

typedef EGLBoolean (*EglSwapBuffers)(EGLDisplay, EGLSurface);
typedef EGLBoolean (*EglQuerySurface)(EGLDisplay, EGLSurface, EGLint, EGLint *);
typedef AnyFunction (*EglGetProcAddress)(const char *);

static EglGetProcAddress realEglGetProcAddress(void)
{
    static EglGetProcAddress real;
    if (!real)
        real = (EglGetProcAddress)realSymbol("eglGetProcAddress", "libEGL.so.1");
    return real;
}

static AnyFunction eglLookup(const char *name)
{
    EglGetProcAddress lookup = realEglGetProcAddress();
    return lookup ? lookup(name) : nullptr;
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static EglSwapBuffers real;
    static EglQuerySurface query;
    static GlFunctions gl;
    if (!real) {
        real = (EglSwapBuffers)realSymbol("eglSwapBuffers", "libEGL.so.1");
        query = (EglQuerySurface)realSymbol("eglQuerySurface", "libEGL.so.1");
    }
    int picture = 0;
    if (probing() && query && loadGl(&gl, eglLookup)) {
        EGLint width = 0, height = 0;
        if (query(display, surface, EGL_WIDTH, &width) && query(display, surface, EGL_HEIGHT, &height))
            picture = frameShowsPicture(&gl, width, height);
    }
    const EGLBoolean swapped = real ? real(display, surface) : 0;
    afterSwap(picture);
    return swapped;
}

AnyFunction eglGetProcAddress(const char *name)
{
    // A program that looks the swap up by name gets the probe too.
    if (name && strcmp(name, "eglSwapBuffers") == 0)
        return reinterpret_cast<AnyFunction>(&eglSwapBuffers);
    EglGetProcAddress real = realEglGetProcAddress();
    return real ? real(name) : nullptr;
}

// --- GLX -----------------------------------------------------------------------------------------

typedef void (*GlxSwapBuffers)(Display *, GLXDrawable);
typedef void (*GlxQueryDrawable)(Display *, GLXDrawable, int, unsigned int *);
typedef AnyFunction (*GlxGetProcAddress)(const unsigned char *);

static GlxGetProcAddress realGlxGetProcAddress(void)
{
    static GlxGetProcAddress real;
    if (!real)
        real = (GlxGetProcAddress)realSymbol("glXGetProcAddressARB", "libGLX.so.0");
    return real;
}

static AnyFunction glxLookup(const char *name)
{
    GlxGetProcAddress lookup = realGlxGetProcAddress();
    return lookup ? lookup((const unsigned char *)name) : nullptr;
}

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static GlxSwapBuffers real;
    static GlxQueryDrawable query;
    static GlFunctions gl;
    if (!real) {
        real = (GlxSwapBuffers)realSymbol("glXSwapBuffers", "libGLX.so.0");
        query = (GlxQueryDrawable)realSymbol("glXQueryDrawable", "libGLX.so.0");
    }
    int picture = 0;
    if (probing() && query && loadGl(&gl, glxLookup)) {
        unsigned int width = 0, height = 0;
        query(display, drawable, GLX_WIDTH, &width);
        query(display, drawable, GLX_HEIGHT, &height);
        picture = frameShowsPicture(&gl, (int)width, (int)height);
    }
    if (real)
        real(display, drawable);
    afterSwap(picture);
}

AnyFunction glXGetProcAddressARB(const unsigned char *name)
{
    if (name && strcmp((const char *)name, "glXSwapBuffers") == 0)
        return reinterpret_cast<AnyFunction>(&glXSwapBuffers);
    GlxGetProcAddress real = realGlxGetProcAddress();
    return real ? real(name) : nullptr;
}

AnyFunction glXGetProcAddress(const unsigned char *name)
{
    return glXGetProcAddressARB(name);
}

} // extern "C"
