// The labels both forms make the same way: a bold face, and a transparent
// caption centred in its box in both directions.
#pragma once

#include <memory>
#include <string>

#include "toolkit/canvas.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/types.h"

namespace tk {

inline Font BoldFont(const char* name, int height, TColor color) {
  Font font;
  font.Name = name;
  font.Height = height;
  font.Bold = true;
  font.Color = color;
  return font;
}

// Made in this order, as both forms' designs have it; hidden first when not
// visible, so that nothing of it shows before the form places it.
inline std::unique_ptr<Label> CentredLabel(Form& form, Rect bounds, bool autoSize, const Font& font,
                                           std::string caption, bool visible = true) {
  auto label = std::make_unique<Label>(form);
  if (!visible) label->setVisible(false);
  label->setAutoSize(autoSize);
  label->setBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  label->setAlignment(Alignment::Center);
  label->setLayout(Layout::Center);
  label->setTransparent(true);
  label->setFont(font);
  label->setCaption(std::move(caption));
  return label;
}

}  // namespace tk
