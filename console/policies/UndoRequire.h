// What the undo actions work on must still be there when they replay: a
// missing object raises error 91 with the action's class as the source.
#pragma once

#include <memory>

#include "rt/Error.h"

namespace undo {

template <class T>
T& Require(T* object, const char* source) {
    if (!object) rt::Raise(rt::errc::ObjectNotSet, source);
    return *object;
}

template <class T>
const std::shared_ptr<T>& Require(const std::shared_ptr<T>& object, const char* source) {
    if (!object) rt::Raise(rt::errc::ObjectNotSet, source);
    return object;
}

}  // namespace undo
