// Points and rectangles in pixels; a rectangle's Right and Bottom are exclusive.
#pragma once

#include <algorithm>

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// The part that two rectangles have in common; the empty rectangle (all zero) when they do
// not overlap.
inline TRect Intersect(const TRect& a, const TRect& b) {
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

// The smallest rectangle that holds both; an empty rectangle adds nothing.
inline TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// The rectangle with the edges left, top, right and bottom, cut to `clip`. The edges are taken
// in 64 bits, so that a caller can move or size a rectangle first without overflow; each edge
// is cut on its own, and a rectangle outside the clip comes out empty.
inline TRect ClipEdges(long long left, long long top, long long right, long long bottom,
                       const TRect& clip) {
  auto cut = [](long long value, int low, int high) {
    return static_cast<int>(std::clamp<long long>(value, low, std::max(low, high)));
  };
  return {cut(left, clip.Left, clip.Right), cut(top, clip.Top, clip.Bottom),
          cut(right, clip.Left, clip.Right), cut(bottom, clip.Top, clip.Bottom)};
}

// `rect` moved by `offset` and cut to `clip`, with the sums made in 64 bits.
inline TRect MoveAndClip(const TRect& rect, TPoint offset, const TRect& clip) {
  return ClipEdges(static_cast<long long>(rect.Left) + offset.X,
                   static_cast<long long>(rect.Top) + offset.Y,
                   static_cast<long long>(rect.Right) + offset.X,
                   static_cast<long long>(rect.Bottom) + offset.Y, clip);
}
