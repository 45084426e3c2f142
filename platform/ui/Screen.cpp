/*
 * Keeps the one screen object and the one application object, and reckons places and text sizes
 * for the rest of the library. The screen's setters store first and then notify observers, while
 * measurements read the stored twips per pixel at each call, so a new factor applies from the next
 * one. Control positions and the Shown functions ask the current view first and fall back on the
 * model or on fixed character metrics when it gives no answer. Wrapping in turn builds on the
 * shown width of single words.
 */
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/Form.h"
#include "ui/Internal.h"
#include "ui/Utf8.h"
#include "ui/View.h"

namespace ui {

// Created on first use and never deleted, so the reference stays valid even while other statics
// are destroyed at exit.
ScreenObject& Screen() {
    static auto* s = new ScreenObject();
    return *s;
}

AppObject& App() {
    static auto* a = new AppObject();
    return *a;
}

// Sizes below 1 become 1. Both fields are set before the notice, so an observer never sees a new
// width with an old height.
void ScreenObject::SetPixels(int32_t width, int32_t height) {
    widthPx_ = std::max(1, width);
    heightPx_ = std::max(1, height);
    detail::Notify([](Observer& o) { o.ScreenChanged("Size"); });
}

// The lower bound of 1 matters: ScreenRectOf divides by these factors.
void ScreenObject::SetTwipsPerPixel(int32_t x, int32_t y) {
    tppX_ = std::max(1, x);
    tppY_ = std::max(1, y);
    detail::Notify([](Observer& o) { o.ScreenChanged("TwipsPerPixel"); });
}

void ScreenObject::SetColorDepth(int32_t bits) {
    colorDepth_ = bits;
    detail::Notify([](Observer& o) { o.ScreenChanged("ColorDepth"); });
}

int32_t ScreenObject::ScrollArrowWidth() const { return CurrentView().ScrollArrowPixels(); }

namespace {

// The top left of the form's client area on the screen, in twips: its place
// plus its border, and its caption above (an MDI child's from its frame's).
void ClientOrigin(Form& form, int64_t& x, int64_t& y) {
    // Left and right borders count as equal, and the bottom one as thick as they are; the rest of
    // the height difference lies above the client area. With 120 twips of extra width and 405 of
    // extra height, the border is 60 and the top offset 345.
    const int64_t border = (form.Width() - form.ScaleWidth()) / 2;
    x += form.Left() + border;
    y += form.Top() + (form.Height() - form.ScaleHeight()) - border;
    // The frame's origin is added to the same x and y, so the sums must not be reset on the way.
    if (form.IsMDIChild())
        if (MDIForm* frame = form.MDIParent()) ClientOrigin(*frame, x, y);
}

}  // namespace

std::optional<PixelRect> ScreenRectOf(const Control& control) {
    Form* form = control.Parent();
    if (!form || !form->IsLoaded()) return std::nullopt;
    if (auto shown = CurrentView().ScreenRectOf(control)) return shown;
    int64_t x = control.Left(), y = control.Top();
    // Each Left and Top is relative to the next container out, so the whole chain is summed before
    // the form's client origin is added.
    for (const Control* c = control.Container.Raw().get(); c; c = c->Container.Raw().get()) {
        x += c->Left();
        y += c->Top();
    }
    ClientOrigin(*form, x, y);
    // Sums stay in 64 bits until they are divided. The division drops fractions: at 15 twips per
    // pixel, 100 twips give 6 pixels.
    const int64_t tx = Screen().TwipsPerPixelX(), ty = Screen().TwipsPerPixelY();
    return PixelRect{static_cast<int32_t>(x / tx), static_cast<int32_t>(y / ty),
                     static_cast<int32_t>(control.Width() / tx), static_cast<int32_t>(control.Height() / ty)};
}

// Writes the fields directly, so unlike the setters it sends no ScreenChanged for size, twips or
// colour depth.
void ScreenObject::ResetDefaults() {
    widthPx_ = 1280;
    heightPx_ = 1024;
    availableHeightPx_ = 0;
    tppX_ = tppY_ = 15;
    colorDepth_ = 32;
    MousePointer.StoreQuiet(0);
}

// A loaded MDI frame without an active child is itself the answer. The result is a raw pointer and
// does not keep the form alive.
Form* ScreenObject::ActiveForm() const {
    auto top = detail::AsForm(detail::Model().activeTop);
    if (top && top->IsLoaded()) {
        if (top->IsMDIForm()) {
            if (Form* child = static_cast<MDIForm*>(top.get())->ActiveForm()) return child;
        }
        return top.get();
    }
    // With no loaded active top-level form, the frame's active child still counts; this may be
    // null.
    if (MDIForm* frame = MDIFrame()) return frame->ActiveForm();
    return nullptr;
}

Control* ScreenObject::ActiveControl() const {
    Form* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

void ScreenObject::PropertyChanged(std::string_view name) {
    detail::Notify([&](Observer& o) { o.ScreenChanged(name); });
}

namespace {
// Bold is added after the lower bound. Size 8 gives 6.4, rounded to 6, or 7 in bold.
int32_t CharPixels(double size, bool bold) {
    return std::max(1, static_cast<int32_t>(std::lround(size * 0.8))) + (bold ? 1 : 0);
}
int32_t LinePixels(double size) { return std::max(1, static_cast<int32_t>(std::lround(size * 1.6))); }
}  // namespace

// Counts decoded characters, not bytes, and takes the longest line. "ab\r\nabcd" at size 8 is 4
// characters of 6 pixels, or 360 twips at 15 per pixel.
int32_t MeasureTextWidth(std::string_view text, double fontSize, bool bold) {
    int32_t widest = 0, current = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = utf8::Next(text, i);
        if (cp == '\n') {
            widest = std::max(widest, current);
            current = 0;
        } else if (cp != '\r') {
            ++current;
        }
    }
    // The last line has no newline to close it, so it is compared here.
    widest = std::max(widest, current);
    return widest * CharPixels(fontSize, bold) * Screen().TwipsPerPixelX();
}

// Empty text is one line high, and a trailing newline adds a line.
int32_t MeasureTextHeight(std::string_view text, double fontSize) {
    int32_t lines = 1;
    for (char c : text)
        if (c == '\n') ++lines;
    return lines * LinePixels(fontSize) * Screen().TwipsPerPixelY();
}

int32_t ShownTextWidth(const Control& c, std::string_view text) {
    if (auto px = CurrentView().TextPixels(c, text)) return px->first * Screen().TwipsPerPixelX();
    return MeasureTextWidth(text, c.FontSize.Raw(), c.FontBold.Raw());
}

int32_t ShownTextHeight(const Control& c, std::string_view text) {
    if (auto px = CurrentView().TextPixels(c, text)) return px->second * Screen().TwipsPerPixelY();
    return MeasureTextHeight(text, c.FontSize.Raw());
}

// Fills each line greedily, word by word. The width is raised to at least 1 because the loop that
// splits long words subtracts it and would otherwise never end.
int32_t ShownTextLines(const Control& c, std::string_view text, int32_t width) {
    width = std::max<int32_t>(1, width);
    int32_t lines = 0;
    size_t start = 0;
    // The test is <= so that empty text, or the empty line after a final newline, still counts.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lines;
        int32_t used = 0;
        size_t pos = 0;
        while (pos < line.size()) {
            const size_t next = line.find(' ', pos);
            // A word carries its following space, whose width therefore counts towards the fit.
            std::string_view word =
                line.substr(pos, next == std::string_view::npos ? line.npos : next - pos + 1);
            int32_t w = ShownTextWidth(c, word);
            // Only a line that already holds something is broken, so a wide first word leaves no
            // empty line before it.
            if (used > 0 && used + w > width) {
                ++lines;
                used = 0;
            }
            // A word of 2500 in a width of 1000 adds two lines and leaves 500 used on the last.
            while (w > width) {
                ++lines;
                w -= width;
            }
            used += w;
            pos = next == std::string_view::npos ? line.size() : next + 1;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::max<int32_t>(1, lines);
}

std::string ShortenLongRuns(std::string_view text, size_t maxRun) {
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    // Leaves room for the ellipsis: a limit of 100 keeps 49 characters at each end, 99 in all.
    const size_t keep = maxRun > 2 ? (maxRun - 1) / 2 : 1;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const bool blank = text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n';
        size_t j = i;
        while (j < text.size() &&
               (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n') == blank)
            ++j;
        std::string_view run = text.substr(i, j - i);
        i = j;
        std::vector<size_t> starts;  // of each character, so that no UTF-8 sequence is cut
        for (size_t k = 0; k < run.size();) {
            starts.push_back(k);
            utf8::Next(run, k);
        }
        // Length is counted in characters, not bytes. Blank runs pass unchanged however long, so
        // line breaks and spacing survive.
        if (blank || starts.size() <= maxRun) {
            out += run;
            continue;
        }
        out += run.substr(0, starts[keep]);
        out += kEllipsis;
        out += run.substr(starts[starts.size() - keep]);
    }
    return out;
}

}  // namespace ui
