// tk::Picture: holds one graphic (a bitmap, an icon or a metafile) or none.
//
// Assigning copies the graphic (the receiver owns its copy) and notifies the
// receiver's onChange. Icons and metafiles are kept as pixels with a key colour
// (their transparent parts); drawing them leaves those parts out, which is all
// the cross-fade control needs of them.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/bitmap.h"

namespace tk {

enum class GraphicKind { None, Bitmap, Icon, Metafile };

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  GraphicKind kind() const { return kind_; }
  bool empty() const { return kind_ == GraphicKind::None || !graphic_ || graphic_->empty(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // The picture's bitmap; an empty picture becomes a bitmap picture. Call
  // changed() after drawing on it.
  Bitmap& bitmap();
  // The graphic's pixels, whatever its kind (an empty bitmap for none).
  const Bitmap& graphic() const;

  void setBitmap(Bitmap bmp);
  void setIcon(Bitmap pixelsWithKey);      // transparent where the key colour is
  void setMetafile(Bitmap pixelsWithKey);  // likewise
  void clear();

  // Copies other's graphic; runs onChange.
  void Assign(const Picture& other);
  void changed();

  std::function<void()> onChange;

 private:
  GraphicKind kind_ = GraphicKind::None;
  std::unique_ptr<Bitmap> graphic_;
};

}  // namespace tk
