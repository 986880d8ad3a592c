// Drawing: what the render folder offers, in one include.
//
//   RenderTarget   a window or an off-screen surface, its pixel size, reading its pixels back
//   Letterbox      where the 720 × 1280 logical screen sits in the target's pixels
//   Painter        shapes, text, colour emoji and pictures through a 2D affine; clipping
//   Fonts          the game's faces by pixel size, with fallbacks
//   Texture        a picture in memory, uploaded when first drawn
//   RgbaImage, Png     RGBA pictures, PNG files and bytes
//   ConfettiBurst  a seeded confetti particle burst
#pragma once

#include "engine/render/ConfettiBurst.h"
#include "engine/render/Fonts.h"
#include "engine/render/RgbaImage.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Painter.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
