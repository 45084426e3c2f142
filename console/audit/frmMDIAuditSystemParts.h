// What the files of the System Audit window share among themselves and with
// nobody else: the current user's roles, the class and typed view of a cell's
// or node's object, the kind of an event source's platform, and the read of a
// grid cell's object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/PublicsVrdgui.h"
#include "engine/Platforms.h"
#include "rt/Error.h"
#include "ui/Grid.h"

namespace audit {

// The object's class name, "Nothing" for none.
inline std::string ClassOf(const rt::ObjectPtr& o) { return o ? o->ClassName() : std::string("Nothing"); }

// The object as T, nullptr when it is none or another class.
template <class T>
std::shared_ptr<T> As(const rt::ObjectPtr& o) {
    return std::dynamic_pointer_cast<T>(o);
}

// The kind of the source's platform type, -1 without one.
inline int32_t KindOf(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source) {
    auto type = source->PlatformType();
    return type ? type->Kind() : -1;
}

// The cell's object, nullptr when it cannot be read.
inline rt::ObjectPtr ObjectAt(ui::VSFlexGrid& grid, int32_t row, int32_t col) {
    rt::ObjectPtr object;
    rt::IgnoringFailure([&] { object = grid.CellObjectAt(row, col); });
    return object;
}

}  // namespace audit
