#include "toolkit/form.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/control.h"

namespace tk {

Form::Form(Application& app) : app_(&app) {}

Form::~Form() {
  if (visible_) app_->formHidden(this);
}

void Form::setBounds(int left, int top, int width, int height) {
  Rect next = Bounds(left, top, width, height);
  if (next == bounds_) return;
  if (visible_) app_->invalidateScreen(bounds_);
  bounds_ = next;
  if (visible_) app_->invalidateScreen(bounds_);
}

void Form::Show() {
  if (visible_) {
    app_->formShown(this);  // brings it to the top
    return;
  }
  visible_ = true;
  app_->formShown(this);
  onShow();
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  app_->formHidden(this);
}

void Form::Close() {
  if (modal_) {
    modalResult_ = 2;  // cancelled: the loop of ShowModal ends
    return;
  }
  if (app_->MainForm() == this) {
    app_->Terminate();
    return;
  }
  Hide();
}

int Form::ShowModal() {
  modalResult_ = 0;
  modal_ = true;
  app_->pushModal(this);
  struct Restore {
    Form& f;
    ~Restore() {
      f.app_->popModal(&f);
      f.modal_ = false;
      f.Hide();
    }
  } restore{*this};
  Show();
  // One message at a time, the result looked at after each: a key queued
  // right behind the one that closes the form goes to the form active once
  // it has closed, not to this one.
  while (modalResult_ == 0 && !app_->Terminated()) {
    if (!app_->processOneMessage()) app_->waitForWork(1000);
  }
  return modalResult_;
}

void Form::Invalidate() { app_->invalidateScreen(bounds_); }

void Form::Invalidate(const Rect& local) { app_->invalidateScreen(local.offset(Left(), Top())); }

void Form::paintTo(Bitmap& frame, const Rect& clip, Point at) {
  Rect area = clip.intersect(bounds_);
  if (area.empty()) return;
  canvas_.setTarget(&frame, at);
  canvas_.setOrigin({Left(), Top()});
  canvas_.setClip(area);
  Brush saved = canvas_.brush;
  canvas_.brush = brush;
  canvas_.FillRect(Rect{0, 0, Width(), Height()});
  canvas_.brush = saved;
  onPaint();
  for (Control* c : controls_) {
    if (!c->Visible()) continue;
    Rect r = c->BoundsRect().offset(Left(), Top()).intersect(area);
    if (r.empty()) continue;
    controlCanvas_.setTarget(&frame, at);
    controlCanvas_.setOrigin({Left() + c->Left(), Top() + c->Top()});
    controlCanvas_.setClip(r);
    c->paint(controlCanvas_);
  }
}

void Form::addControl(Control* c) { controls_.push_back(c); }

void Form::removeControl(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

}  // namespace tk
