#include "toolkit/picture.h"

namespace tk {

Bitmap& Picture::bitmap() {
  // As on the platform: asking a picture of another kind for its bitmap
  // replaces its graphic with an empty bitmap.
  if (kind_ != GraphicKind::Bitmap || !graphic_) {
    graphic_ = std::make_unique<Bitmap>();
    kind_ = GraphicKind::Bitmap;
  }
  return *graphic_;
}

const Bitmap& Picture::graphic() const {
  static const Bitmap kNone;
  return graphic_ ? *graphic_ : kNone;
}

void Picture::setBitmap(Bitmap bmp) {
  graphic_ = std::make_unique<Bitmap>(std::move(bmp));
  kind_ = GraphicKind::Bitmap;
  changed();
}

void Picture::setIcon(Bitmap pixelsWithKey) {
  pixelsWithKey.setTransparent(true);
  graphic_ = std::make_unique<Bitmap>(std::move(pixelsWithKey));
  kind_ = GraphicKind::Icon;
  changed();
}

void Picture::setMetafile(Bitmap pixelsWithKey) {
  pixelsWithKey.setTransparent(true);
  graphic_ = std::make_unique<Bitmap>(std::move(pixelsWithKey));
  kind_ = GraphicKind::Metafile;
  changed();
}

void Picture::clear() {
  graphic_.reset();
  kind_ = GraphicKind::None;
  changed();
}

void Picture::Assign(const Picture& other) {
  if (this != &other) {
    graphic_ = other.graphic_ ? std::make_unique<Bitmap>(*other.graphic_) : nullptr;
    kind_ = other.kind_;
  }
  changed();
}

void Picture::changed() {
  if (onChange) onChange();
}

}  // namespace tk
