// SPDX-License-Identifier: MIT
// The answer of one engine call, text or error, in a form that a reference
// can predict and a failure report can show.
#pragma once

#include "engine/errors.h"
#include "fuzz_support.h"

#include <string>

namespace radixmill::fuzz {

// The defaulted equality compares kind and text together; error outcomes are built with an empty
// text, so two errors match exactly when their kinds match.
struct Outcome {
    enum Kind { Text, Overflow, DivisionByZero, TypeMismatch, InvalidBase, OtherError };
    Kind kind = Text;
    std::u16string text;

    static Outcome of(std::u16string t) { return {Text, std::move(t)}; }
    static Outcome error(Kind k) { return {k, {}}; }
    bool operator==(const Outcome&) const = default;

    std::string describe() const {
        switch (kind) {
        // A text is reported quoted and escaped by shown(), which cuts it at 200 characters.
        case Text:
            return shown(text);
        case Overflow:
            return "OverflowError";
        case DivisionByZero:
            return "DivisionByZeroError";
        case TypeMismatch:
            return "TypeMismatchError";
        case InvalidBase:
            return "InvalidBaseError";
        // OtherError leaves the switch and falls through to the generic description below.
        case OtherError:
            break;
        }
        return "another error";
    }
};

// Runs one engine call and records what it gave.
template <class Call> Outcome outcomeOf(Call&& call) {
    // The call's text becomes a Text outcome; each listed engine error becomes its kind, and any
    // other exception propagates, which libFuzzer reports as a crash.
    try {
        return Outcome::of(call());
    } catch (const engine::OverflowError&) {
        return Outcome::error(Outcome::Overflow);
    } catch (const engine::DivisionByZeroError&) {
        return Outcome::error(Outcome::DivisionByZero);
    } catch (const engine::TypeMismatchError&) {
        return Outcome::error(Outcome::TypeMismatch);
    } catch (const engine::InvalidBaseError&) {
        return Outcome::error(Outcome::InvalidBase);
    } catch (const engine::EngineError&) {
        return Outcome::error(Outcome::OtherError);
    }
}

inline void expectSame(const char* call, const std::string& arguments, const Outcome& actual,
                       const Outcome& expected) {
    // On any difference mismatch() prints both descriptions and aborts, so this function returns
    // only when the outcomes agree.
    if (actual == expected)
        return;
    mismatch(std::string(call) + "(" + arguments + ") gave " + actual.describe() + ", expected " +
             expected.describe());
}

} // namespace radixmill::fuzz
