// The check's full-screen form: a dark screen with a line of text and, in
// its middle, a lamp-sized patch that flips between black and white, whose
// pixels the check reads back from the X server.
#pragma once

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/types.h"

namespace check {

class CheckForm : public tk::Form {
 public:
  explicit CheckForm(tk::Application& app);

  void onPaint() override;

  // Flips the patch and invalidates it (painted at the next ProcessMessages).
  void flipPatch();
  bool patchWhite() const { return white_; }
  // A screen point in the middle of the patch.
  tk::Point probe() const;

 private:
  tk::Rect patch_{};  // form coordinates
  tk::Rect text_{};
  bool white_ = false;
};

}  // namespace check
