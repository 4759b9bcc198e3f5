// The two painting routines both forms share: a multi-stop linear gradient
// and a raised bevel frame. Both draw nothing but one-pixel pen lines
// (MoveTo/LineTo, end point left out), on which their exact coverage rests.
#pragma once

#include <span>

#include "toolkit/canvas.h"
#include "toolkit/types.h"

// Fills rect with a gradient through Colors (the first stop at the top or
// left edge, the last at the bottom or right edge, the others evenly between).
// Horizontal: the colour changes from left to right (vertical lines).
// Fewer than two stops draw nothing. The canvas's pen is restored.
void FillGradient(tk::Canvas& canvas, tk::Rect rect, bool Horizontal, std::span<const tk::TColor> Colors);

// Draws Count nested one-pixel frames inwards from the edges of the area
// (0, 0, Width, Height): LightColor on the top and left, DarkColor on the
// bottom and right. The pen colour is left at DarkColor.
void DrawBevel(tk::Canvas& canvas, tk::TColor LightColor, tk::TColor DarkColor, int Height, int Width, int Count);

// The band step of FillGradient: extent / bands, rounded to the nearest
// integer with an exact half going to the even neighbour. bands > 0.
int GradientBandStep(int extent, int bands);
