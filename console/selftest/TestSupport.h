// Small helpers the self-test procedures share.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "rt/Error.h"
#include "rt/Variant.h"

namespace selftest {

// Element i of a result, or the subscript error 9 when the result is shorter.
template <class T>
const T& ElementAt(const std::vector<T>& values, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(values.size())) rt::Raise(rt::errc::SubscriptOutOfRange);
    return values[static_cast<size_t>(index)];
}

// A zero-based array value of the elements, for AssertEquals.
template <class T>
rt::Variant ArrayOf(const std::vector<T>& values) {
    rt::Variant::Array array;
    array.reserve(values.size());
    for (const auto& v : values) array.emplace_back(v);
    return rt::Variant(std::move(array));
}

}  // namespace selftest

namespace selftest {

// The description of the error being handled: called inside a catch block.
inline std::string FailureText() {
    try {
        throw;
    } catch (const rt::Error& e) {
        return e.Description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

// The frame unloaded when it is loaded; a failure of the unload is passed over.
void UnloadFrame();

// The object, or the error 91 when there is none (an engine lookup that found nothing).
template <class P>
const P& Must(const P& object) {
    if (!object) rt::Raise(rt::errc::ObjectNotSet);
    return object;
}

}  // namespace selftest
