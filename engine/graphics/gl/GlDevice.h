#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/RenderQueue.h"

// The GL side of the renderer. Kept behind plain types so that no public header sees GL.
// Every function is a no-op (or returns 0/false) until init succeeded.
namespace gldev {

bool init();
void shutdown();
bool ready();
// Changes with every init, so that names from an earlier context are never reused.
unsigned generation();

unsigned createTexture(const uint8_t* rgba, int width, int height);
void updateTexture(unsigned texture, const uint8_t* rgba, int width, int height);
void deleteTexture(unsigned texture);

// Builds a sprite program around a fragment body (see FlxShader.h); 0 and `error` on failure.
unsigned buildProgram(const std::string& fragmentBody, std::string& error);
void deleteProgram(unsigned program);
void setUniform(unsigned program, const std::string& name, const std::vector<double>& values, bool isInt);

void beginFrame(int drawableWidth, int drawableHeight);

// One camera's composition. Rectangles are in drawable pixels, y down.
struct CameraPass
{
    double toTarget[6];   // camera space -> target pixels (a b c d tx ty)
    bool ownTarget = false;
    int targetWidth = 0, targetHeight = 0;
    // Direct: the clip rectangle. Own target: the clip of the composed view (the letterbox).
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    // Own target: the corners of the composed view in drawable pixels (top-left, top-right,
    // bottom-right, bottom-left) and its alpha.
    double corners[8];
    double alpha = 1;
    bool smooth = false;
};
// Draws the batches; returns the number of draw calls issued.
int drawCamera(const std::vector<QuadVertex>& vertices, const std::vector<QuadBatch>& batches, const CameraPass& pass);

void finish();

// Reads the back buffer (drawable size) as RGBA rows top to bottom.
bool readPixels(int width, int height, std::vector<uint8_t>& rgba);

}  // namespace gldev
