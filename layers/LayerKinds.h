#pragma once
// The kinds a layer names by number. The numbers are the ones stored in the
// layer values and shown as the editors' list indexes, so they never change.
// Each enum has a fixed underlying type and can hold any 32-bit number; every
// reader says what a number outside the named values does.

#include <cstdint>
#include <type_traits>

// Set by the derived constructor.
enum class TLayerKind : int32_t { Text = 0, Picture = 1, Shape = 2 };

enum class TShapeKind : int32_t { Segment = 0, Curve = 1, Rectangle = 2, Circle = 3 };

// Any number but Horizontal scrolls vertically.
enum class TScrollDirection : int32_t { Horizontal = 0, Vertical = 1 };

namespace layers {

// Blend modes of picture layers; any other value behaves as Normal. A plain
// enum: the pixel routines take the mode as a number, build one row loop per
// mode from it and test it by range.
enum TBlendMode : int32_t {
  bmNormal = 0,
  bmLinearDodge = 1,
  bmLinearBurn = 2,
  bmMultiply = 3,
  bmScreen = 4,
  bmLighten = 5,
  bmDarken = 6,
  bmExclusion = 7,
  bmDifference = 8,
};

}  // namespace layers

// The number a kind is stored as, and the index of its entry in a list that
// names the kinds in order.
template <typename Kind>
  requires std::is_enum_v<Kind>
constexpr int32_t KindNumber(Kind kind) {
  return static_cast<int32_t>(kind);
}

// The kind a stored number or list index stands for, kept as it is (a list
// with nothing chosen gives -1, which each reader treats as before).
template <typename Kind>
  requires std::is_enum_v<Kind>
constexpr Kind KindFromNumber(int32_t number) {
  return static_cast<Kind>(number);
}

// Rectangles and circles are drawn from two opposite corners; line segments
// and curves through all their points, turned in place by the drawing.
constexpr bool DrawnFromCorners(TShapeKind kind) { return KindNumber(kind) >= KindNumber(TShapeKind::Rectangle); }
constexpr bool TurnedInPlace(TShapeKind kind) { return kind == TShapeKind::Segment || kind == TShapeKind::Curve; }
