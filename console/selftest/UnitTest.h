// The assertions of the self-test procedures. A failed assertion raises the
// object error base + 60000 with the source "AssertTrue" or "AssertEquals".
#pragma once

#include <cstdint>
#include <string>

#include "rt/Error.h"
#include "rt/Variant.h"

constexpr int32_t kAssertionFailed = rt::vbObjectError + 60000;

// Raises the assertion error when the condition is false.
void AssertTrue(bool condition, const std::string& what);

// Raises the assertion error when the two values differ: numbers by value
// whatever their width, texts exactly, zero-based one-dimensional arrays
// element by element.
void AssertEquals(const rt::Variant& actual, const rt::Variant& expected, const std::string& what);
