// The screen, the application object, and deterministic text metrics.
#pragma once

#include <algorithm>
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
    // The screen's height less its panels and docks (twips): no window is taller.
    int32_t AvailableHeight() const {
        return (availableHeightPx_ > 0 ? availableHeightPx_ : heightPx_) * tppY_;
    }
    // Injection for tests and for the view (which reports the real screen).
    void SetPixels(int32_t width, int32_t height);
    // 0: the whole height.
    void SetAvailableHeightPixels(int32_t height) { availableHeightPx_ = std::max(0, height); }
    void SetTwipsPerPixel(int32_t x, int32_t y);
    void SetColorDepth(int32_t bits);
    void ResetDefaults();

    // The active form: the active top-level form, or the frame's active child
    // while the frame is the active form.
    Form* ActiveForm() const;
    Control* ActiveControl() const;

    void PropertyChanged(std::string_view name) override;

  private:
    int32_t widthPx_ = 1280, heightPx_ = 1024, availableHeightPx_ = 0, tppX_ = 15, tppY_ = 15,
            colorDepth_ = 32;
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

// The text in the control's font as the view draws it (twips), where layout must
// hold what the person sees (a dialog sized to its message); headless the metrics above.
int32_t ShownTextWidth(const Control& control, std::string_view text);
int32_t ShownTextHeight(const Control& control, std::string_view text);
// The lines the text takes in the control wrapped at word boundaries into width
// (twips), as the view draws it: a word wider than the line takes the lines it needs.
int32_t ShownTextLines(const Control& control, std::string_view text, int32_t width);

// A text for a box: every run of more than maxRun characters without a blank
// (a long path) keeps its start and end, "…" in the middle.
std::string ShortenLongRuns(std::string_view text, size_t maxRun = 100);

}  // namespace ui
