// SPDX-License-Identifier: MIT
// TkoGradientEdit: a gradient shown as a ramp over a checkerboard with its stops as small
// squares below it. A press on a stop selects it and drags it along (past a neighbour it
// changes places with it; dragged below the control and let go it is deleted); a press on
// the ramp adds a stop of the ramp's colour there. The selected stop's colour goes to the
// linked TkoColorPicker. It owns the gradient and the ramp's picture, made again after
// each change of the gradient. The brush designer combines it with a picker.
#pragma once

#include <utility>
#include <vector>

#include "vector/core/objects/events.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/gradient.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoColorPicker;

class TkoGradientEdit : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoGradientEdit(TkoComponent* Owner);
  ~TkoGradientEdit() override;

  // Owned; starts with TkoGradient's two stops. Whoever changes its points calls its
  // Changed (or GradientChanged).
  TkoGradient* GetGradient() const { return Gradient_.get(); }
  // The index of the selected stop. A gradient with fewer stops may be assigned at any
  // time: an index that names no stop selects none.
  int GetCurrentPoint() const { return CurrentPoint_; }
  // When different: stored, OnSelectPoint, and the picker gets that stop's colour.
  void SetCurrentPoint(int Index);
  // A link, not owned; forgotten when the picker is freed. A picker set gets the
  // selected stop's colour.
  TkoColorPicker* GetColorPicker() const { return ColorPicker_.get(); }
  void SetColorPicker(TkoColorPicker* Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnSelectPoint() const { return OnSelectPoint_; }
  void SetOnSelectPoint(TkoNotifyEvent Value) { OnSelectPoint_ = std::move(Value); }

  // The picker gets the selected stop's colour (the brush designer calls it after
  // recolouring a stop).
  void UpdateColorPicker();
  // The ramp is made again and repainted; OnChange; UpdateColorPicker. The gradient's
  // OnChange calls it.
  void GradientChanged();
  // The square of the stop at Index below the ramp: (x - 5, Height - 10, x + 5, Height)
  // with x = 10 + (Width - 20) x Offset; empty for an index that names no stop.
  TkoRect GetPointRect(int Index);

  void Paint() override;

 protected:
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  void OnGradientChange(TkoPersistent*) { GradientChanged(); }
  // The selected stop; nullptr when CurrentPoint names none.
  TkoGradientPoint* CurrentStop() const;
  // The offset under the local X: along the ramp, held within 0..1.
  float OffsetAt(float X);
  // A stop of the ramp's colour at X, between the stops around it; none beyond the last.
  void AddStopAt(float X);
  void DragStopTo(float X, float Y);

  TkoOwned<TkoBitmap> Ramp_;  // none until painted and after each change
  // The stops the ramp was made from: stops recoloured without Changed (as the brush
  // designer's boxes do) still make it again at the next paint.
  std::vector<std::pair<TkoColor, float>> RampStops_;
  TkoOwned<TkoGradient> Gradient_;
  int CurrentPoint_ = 0;
  bool PulledOut_ = false;    // the selected stop is dragged far above or below
  bool StopPressed_ = false;  // the left press hit a stop, which the moves drag
  TkoNotifyEvent OnChange_;
  TkoNotifyEvent OnSelectPoint_;
  TkoWeakPtr<TkoColorPicker> ColorPicker_;
};

}  // namespace ko
