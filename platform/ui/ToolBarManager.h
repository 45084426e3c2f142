// The tool-ID menu and toolbar manager: tools addressed by "ID_..." strings,
// bars by name, menu tools with their lists of sub-tools, and a layout file.
//
//   SSActiveToolBars->Tools("ID_FILE_LOGON").Enabled = false;
//   SSActiveToolBars->Tools("ID_VIEW_TOOLBARS_MAIN").State = 1;   // raises ToolClick
//   SSActiveToolBars->Bars("Main").Visible = false;
//   SSActiveToolBars->LoadLayout("SSActiveToolBarsLayout.cfg");
//
// Errors: an unknown tool id or bar name raises 35601, an index out of bounds
// 35600, adding an id or bar name that exists 35602. LoadLayout raises 432
// when the file does not exist and 58 when it cannot be read or is not a
// layout (nothing changes then); SaveLayout raises 75 when it cannot write.
// The file is our own JSON format; names are taken relative to the current
// directory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class ToolBarManager;

// What a tool is.
constexpr int32_t ssTypeButton = 0, ssTypeMenu = 1, ssTypeLabel = 2, ssTypeTextBox = 3, ssTypeComboBox = 4,
                  ssTypeSeparator = 5;
// How a click changes State: normal tools do not, toggles flip between 0 and 1.
constexpr int32_t ssBehaviorNormal = 0, ssBehaviorToggle = 1;
// Bar notifications: the user closed a bar, a bar was shown.
constexpr int32_t ssBarClosed = 0, ssBarShown = 3;

class Tool;

// An ordered list of tools of one manager (a bar's tools, a menu tool's sub-tools).
class ToolList {
  public:
    explicit ToolList(ToolBarManager* owner) : owner_(owner) {}
    // Appends (position -1) or inserts before a 1-based position; 35601 for an unknown id.
    void Add(const std::string& id, int32_t position = -1);
    void Add(const Tool& tool, int32_t position = -1);
    void Remove(const std::string& id);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(ids_.size()); }
    bool Contains(const std::string& id) const;
    Tool& operator()(int32_t index) const;
    const std::vector<std::string>& Ids() const { return ids_; }
    void SetIds(std::vector<std::string> ids) { ids_ = std::move(ids); }

  private:
    ToolBarManager* owner_;
    std::vector<std::string> ids_;
};

class Tool : public rt::Object, public PropertyOwner {
  public:
    Tool(ToolBarManager* owner, std::string id);
    std::string ClassName() const override { return "Tool"; }
    UI_PROPERTIES_BY_NAME
    const std::string& ID() const { return id_; }
    ToolBarManager* Manager() const { return owner_; }
    bool IsAlive() const { return owner_ != nullptr; }

    Prop<std::string> Caption{this, "Caption"};
    Prop<std::string> Description{this, "Description"};
    Prop<std::string> ToolTipText{this, "ToolTipText"};
    Prop<std::string> Category{this, "Category"};
    Prop<int32_t> ControlType{this, "ControlType", ssTypeButton};
    Prop<int32_t> Behavior{this, "Behavior", ssBehaviorNormal};
    // A picture index of the manager's images (0 none).
    Prop<int32_t> PictureIndex{this, "PictureIndex", 0};
    Prop<bool> Enabled{this, "Enabled", true};
    Prop<bool> Visible{this, "Visible", true};
    // The key that clicks the tool while its form is active, as a menu item's
    // Shortcut ((vbCtrlMask << 8) | 'Z', vbKeyF3); 0 none. Shown beside its caption.
    Prop<int32_t> Shortcut{this, "Shortcut", 0};
    // 0 or 1 (checked); setting a different value raises ToolClick.
    Prop<int32_t> State{this, "State", 0, &Tool::SetState};
    Prop<rt::Variant> Tag{this, "Tag"};
    // The sub-tools of a menu tool.
    ToolList SubTools;

    void PropertyChanged(std::string_view name) override;
    void Orphan() { owner_ = nullptr; }

  private:
    void SetState(const int32_t& v);
    ToolBarManager* owner_;
    std::string id_;
};

class Tools {
  public:
    explicit Tools(ToolBarManager* owner) : owner_(owner) {}
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;
    ~Tools();
    // 35602 when the id exists.
    Tool& Add(const std::string& id, const std::string& caption = {}, int32_t controlType = ssTypeButton);
    // 35601 for an unknown id; 35600 for an index out of bounds.
    Tool& operator()(std::string_view id) const;
    Tool& operator()(const char* id) const { return (*this)(std::string_view(id)); }
    Tool& operator()(int32_t index) const;
    Tool* Find(std::string_view id) const;
    bool Exists(std::string_view id) const { return Find(id) != nullptr; }
    // Also takes the tool off every bar and menu.
    void Remove(std::string_view id);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void Clear();
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    friend class ToolBarManager;
    ToolBarManager* owner_;
    std::vector<std::shared_ptr<Tool>> items_;
};

class Bar : public rt::Object, public PropertyOwner {
  public:
    Bar(ToolBarManager* owner, std::string name);
    std::string ClassName() const override { return "Bar"; }
    UI_PROPERTIES_BY_NAME
    const std::string& Name() const { return name_; }
    Prop<std::string> Caption{this, "Caption"};
    // Set by code raises nothing; the user's closing raises BarNotify.
    Prop<bool> Visible{this, "Visible", true};
    // 0 top, 1 bottom, 2 left, 3 right, 4 floating.
    Prop<int32_t> DockingArea{this, "DockingArea", 0};
    ToolList Tools;
    void PropertyChanged(std::string_view name) override;
    void Orphan() { owner_ = nullptr; }

  private:
    ToolBarManager* owner_;
    std::string name_;
};

class Bars {
  public:
    explicit Bars(ToolBarManager* owner) : owner_(owner) {}
    Bars(const Bars&) = delete;
    Bars& operator=(const Bars&) = delete;
    ~Bars();
    Bar& Add(const std::string& name);
    Bar& operator()(std::string_view name) const;
    Bar& operator()(const char* name) const { return (*this)(std::string_view(name)); }
    Bar& operator()(int32_t index) const;
    Bar* Find(std::string_view name) const;
    void Remove(std::string_view name);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    friend class ToolBarManager;
    ToolBarManager* owner_;
    std::vector<std::shared_ptr<Bar>> items_;
};

struct ToolBarManagerHandlers : CommonHandlers {
    std::function<void(int, Tool&)> ToolClick;
    std::function<void(int, Bar&, int32_t code)> BarNotify;
    // The pointer came to rest on a tool of a menu, enabled or not; nullptr: on none any more.
    std::function<void(int, Tool*)> ToolPointed;
};

class ToolBarManager : public Control {
  public:
    using Handlers = ToolBarManagerHandlers;
    explicit ToolBarManager(const ControlInit& init) : Control(init, "ToolBarManager") {}

    ui::Tools Tools{this};
    ui::Bars Bars{this};
    // Off: the view does not repaint the bars.
    Prop<bool> Redraw{this, "Redraw", true};
    bool CanFocus() const override { return false; }

    void SaveLayout(const std::string& fileName) const;
    void LoadLayout(const std::string& fileName);
    // The layout as text, and back (LoadLayout reads a file through these).
    std::string LayoutText() const;
    void ApplyLayoutText(std::string_view text);
    // The layout the program designed: kept by KeepAsDesigned, else as it stood
    // before the first layout was applied; ResetToDesigned brings its bars back
    // (shown or hidden, docked, their tools), the tools keeping their states.
    void KeepAsDesigned() { designed_ = LayoutText(); }
    bool KeepsDesigned() const { return !designed_.empty(); }
    void ResetToDesigned();
    // The tools of a bar as designed (the bar's present ones when nothing was kept).
    std::vector<std::string> DesignedBarTools(const std::string& barName) const;

    // --- Input from a view --------------------------------------------------
    // A click on a tool: a toggle flips State (which raises ToolClick), any
    // other tool raises ToolClick. Nothing for a disabled or hidden tool.
    void UserClickTool(Tool& tool);
    void UserCloseBar(Bar& bar);
    void UserShowBar(Bar& bar);
    // The pointer on a tool (nullptr: off the menus); raises ToolPointed when it moved to another.
    void UserPointAtTool(Tool* tool);
    // The tool the pointer rests on, or nullptr.
    Tool* PointedTool() const { return Tools.Find(pointed_); }

    // Internal.
    void RaiseToolClick(Tool& t);

  private:
    std::string pointed_;
    std::string designed_;
};

}  // namespace ui
