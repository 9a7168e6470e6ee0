// SPDX-License-Identifier: MIT
// Errors raised by the number-system engine. Each carries the description
// that the error report shows to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace radixmill::engine {

class EngineError : public std::runtime_error {
  public:
    explicit EngineError(const std::string& description) : std::runtime_error(description) {}
    std::string description() const { return what(); }
};

// A number or a text that no longer fits: a value beyond the largest finite
// double, or a text longer than a 16-bit counter can count.
class OverflowError : public EngineError {
  public:
    OverflowError() : EngineError("Overflow") {}
};

class DivisionByZeroError : public EngineError {
  public:
    DivisionByZeroError() : EngineError("Division by zero") {}
};

// A text that cannot be read as the number an operation needs (for example a
// divisor that is not written in decimal digits).
class TypeMismatchError : public EngineError {
  public:
    TypeMismatchError() : EngineError("Type mismatch") {}
};

// A base no positional notation can be written in (1, or above 36).
class InvalidBaseError : public EngineError {
  public:
    InvalidBaseError() : EngineError("Invalid procedure call or argument") {}
};

} // namespace radixmill::engine
