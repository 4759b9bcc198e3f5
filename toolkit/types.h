// Basic value types of the toolkit: colours, rectangles, virtual-key codes and
// message numbers. The numbers are those of the platform the program was first
// written for, so the program's logic can compare against the values it names.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/result/error.h"

namespace tk {

// A colour: 0x00BBGGRR for a plain colour (red in the low byte); negative values
// are system colour constants that ColorToRGB resolves.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clRed = 0x0000FF;

// System colours: 0x80000000 | index, as the platform numbers them.
constexpr TColor systemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index)); }
constexpr TColor clBtnFace = systemColor(15);
constexpr TColor clWindow = systemColor(5);
constexpr TColor clWindowText = systemColor(8);
constexpr TColor clHighlight = systemColor(13);

// Resolves a system colour constant to its plain value; plain colours pass
// unchanged (the top byte cleared).
uint32_t ColorToRGB(TColor color);

constexpr uint8_t GetRValue(uint32_t c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(uint32_t c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(uint32_t c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left/Top inside, Right/Bottom just outside, as the platform's rectangles.
struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool empty() const { return Right <= Left || Bottom <= Top; }
  bool contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  Rect intersect(const Rect& o) const;
  Rect unite(const Rect& o) const;  // the bounding rectangle; an empty side is ignored
  Rect offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Virtual-key codes.
constexpr int VK_BACK = 0x08;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_F1 = 0x70;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

// Message numbers.
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_CLOSE = 0x0010;

}  // namespace tk
