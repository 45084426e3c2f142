// The screen, the application object, and deterministic text metrics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Prop.h"

namespace ui {

class Form;
class Control;

constexpr int vbDefault = 0, vbArrow = 1, vbHourglass = 11, vbSizeNS = 7, vbSizeWE = 9;

class ScreenObject : public PropertyOwner {
  public:
    Prop<int32_t> MousePointer{this, "MousePointer", 0};

    int32_t Width() const { return widthPx_ * tppX_; }
    int32_t Height() const { return heightPx_ * tppY_; }
    int32_t TwipsPerPixelX() const { return tppX_; }
    int32_t TwipsPerPixelY() const { return tppY_; }
    int32_t ColorDepth() const { return colorDepth_; }
    // The width in pixels of a horizontal scroll bar's arrow (the view answers it).
    int32_t ScrollArrowWidth() const;
    // Injection for tests and for the view (which reports the real screen).
    void SetPixels(int32_t width, int32_t height);
    void SetTwipsPerPixel(int32_t x, int32_t y);
    void SetColorDepth(int32_t bits);
    void ResetDefaults();

    // The active form: the active top-level form, or the frame's active child
    // while the frame is the active form.
    Form* ActiveForm() const;
    Control* ActiveControl() const;

    void PropertyChanged(std::string_view name) override;

  private:
    int32_t widthPx_ = 1280, heightPx_ = 1024, tppX_ = 15, tppY_ = 15, colorDepth_ = 32;
};

ScreenObject& Screen();

class Control;

// A window's place on the screen, in pixels.
struct PixelRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// The control's window on the screen: where the view shows it, else as the
// model reckons it (the form's place, its border and caption, the places of
// the control and its containers; an MDI child's inside its frame's client
// area). Nothing for a control whose form is not loaded.
std::optional<PixelRect> ScreenRectOf(const Control& control);

// What the program knows of itself (title for message boxes, paths, command line).
struct AppObject {
    std::string Title = "vrdgui50";
    std::string EXEName = "vrdgui50";
    std::string Path;
    std::string HelpFile;
    std::string Command;
};
AppObject& App();

// Text metrics used headless (the view may measure for real; the model keeps
// these so that layout code behaves the same in every test run): each
// character is round(size * 0.8) pixels wide (bold one pixel more), a line
// round(size * 1.6) pixels high.
int32_t MeasureTextWidth(std::string_view text, double fontSize, bool bold = false);
int32_t MeasureTextHeight(std::string_view text, double fontSize);

}  // namespace ui
