// Supersampled drawing: a shader is asked for many points inside each pixel and the results
// are averaged down, so small pictures keep smooth edges.
#pragma once

#include <functional>
#include <optional>

#include "picture.h"

namespace planetgen {

// x and y run from -1 to 1 across the square, y upward; nullopt is empty space.
using Shader = std::function<std::optional<Rgb>(double x, double y)>;

enum class Ground {
  Black,   // empty space is black; a pixel mostly empty counts as ground
  Filled,  // the picture covers the square; every pixel is body
  Clear,   // empty space is transparent; pixels are either body or transparent
};

Picture Render(int size, Ground ground, const Shader& shader);

// Turns every ground pixel that is cut off from the picture's edge into dark body, so that the
// black of a picture is only the space around it.
void FillEnclosedGround(Picture& picture);

}  // namespace planetgen
