// Pictures: PNG files (from the program's resources or from memory) decoded
// with the platform's image codecs into 32-bit bitmaps with premultiplied
// alpha, and drawn with their transparency.
#pragma once
#include <windows.h>

#include <cstddef>
#include <memory>
#include <type_traits>

#include "base/win_handles.h"

namespace toolkit {

// A top-down 32-bit DIB section with premultiplied alpha; null when the
// bytes are no picture the codecs know.
base::UniqueBitmap DecodePicture(const void* bytes, std::size_t size);
// The picture stored as resource `id` of type RCDATA in the program's file.
base::UniqueBitmap LoadPictureResource(int id);

// A decoded picture resized to width × height by area averaging (sharp
// when made smaller, unlike a stretch at drawing time); null when either is
// not a positive size or `picture` is no decoded picture.
base::UniqueBitmap ScalePicture(HBITMAP picture, int width, int height);

// A blank picture of the kind DecodePicture makes, `bits` set to its
// pixels (B, G, R, A a pixel, rows top-down); null when it cannot be made.
base::UniqueBitmap MakeAlphaPicture(int width, int height, void*& bits);

SIZE PictureSize(HBITMAP picture);
// Draws `picture` stretched over `target`: blended by its alpha when it is a
// 32-bit DIB section (a decoded picture), copied otherwise.
void DrawPicture(HDC dc, HBITMAP picture, const RECT& target);

// A mouse pointer made of a decoded picture (32 bits, top-down, premultiplied alpha),
// with its hot spot at (x, y); empty when it cannot be made.
base::UniqueIcon MakeCursor(HBITMAP picture, int hotX, int hotY);

}  // namespace toolkit
