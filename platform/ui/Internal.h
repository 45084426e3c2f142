// Shared state of the forms model (not for windows: use the public headers).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Form.h"

namespace ui::detail {

struct ModelState {
    std::vector<std::shared_ptr<Form>> loaded;       // load order
    std::weak_ptr<rt::Object> activeTop;             // Screen.ActiveForm (top level)
    std::weak_ptr<rt::Object> activatedTop;          // the top-level form that had Activate last
    std::vector<std::weak_ptr<rt::Object>> history;  // top-level activation order, oldest first
    MDIForm* mdiFrame = nullptr;
    std::function<MDIForm*()> frameFactory;
    std::vector<std::function<void()>> defaultReleasers;
};

ModelState& Model();
std::shared_ptr<Form> AsForm(const std::weak_ptr<rt::Object>& w);
std::shared_ptr<Form> SharedForm(Form& f);

}  // namespace ui::detail
