// A picture control of the program's own pictures, as both forms make them:
// sized by its picture, transparent or not.
#pragma once

#include <memory>
#include <optional>

#include "assets/pictures.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/types.h"

namespace assets {

// design: the position the form's design gives it (its size comes from the
// picture); hidden first when not visible, before anything else is set.
inline std::unique_ptr<tk::Image> PictureControl(tk::Form& form, const char* file, bool transparent,
                                                 std::optional<tk::Rect> design = std::nullopt, bool visible = true) {
  auto image = std::make_unique<tk::Image>(form);
  if (!visible) image->setVisible(false);
  if (design) image->setBounds(design->Left, design->Top, design->Width(), design->Height());
  image->setAutoSize(true);
  image->setTransparent(transparent);
  image->picture().setBitmap(LoadPicture(file));
  return image;
}

}  // namespace assets
