// SPDX-License-Identifier: MIT
// The standard report of an unexpected error in a push-button handler, and
// the guard that runs a handler's labelled steps under it: a failing step is
// reported with its label, and the handler carries on with the next step.
#pragma once

#include "core/platform.h"

#include <exception>
#include <utility>

namespace radixmill {

// Where the report asks the user to send a screenshot: a build option
// (RADIXMILL_SUPPORT_ADDRESS) that whoever distributes the program sets.
inline const QString SupportAddress = QStringLiteral(RADIXMILL_SUPPORT_ADDRESS);

// The report's text: description, CR LF, location and label, two lone CRs,
// the request for a screenshot.
QString ApplicationErrorText(const QString& handlerName, int label, const QString& description);

// Shows the report ("Application Error", warning icon, OK only).
void ReportApplicationError(MessageBoxes& boxes, const QString& handlerName, int label,
                            const QString& description);

// The description an error carries.
QString DescriptionOf(const std::exception_ptr& error);

// Runs the steps of one guarded handler. Steps are written in their order:
//
//     GuardedHandler guard(boxes, "PushButton4_Click");
//     guard.step(114, [&] { path = dialog.fileName; });
//     if (guard.testLine(116, [&] { return path.isEmpty(); })) return;
//     if (guard.testBlock(118, [&] { return count > 0; })) { ... }
//
// A step that throws is reported and the handler goes on with the step that
// follows it. What follows a failing test depends on the conditional's form,
// so each form has its own test:
//  - testBlock, the test of a conditional block or of a further branch of it:
//    the failing test counts as passed and the handler enters the block;
//    C++'s own if/else and loops then give the rest of the carry-on rules
//    (after a branch's last step the other branches are skipped; after a
//    loop body's last step the loop goes on);
//  - testLine, the test of a one-line conditional together with its action
//    (`if (guard.testLine(...)) return;`): the failing test counts as not
//    passed, so the action is not taken and the handler goes on with the
//    step after the line.
class GuardedHandler {
  public:
    GuardedHandler(MessageBoxes& boxes, QString handlerName)
        : boxes_(boxes), handlerName_(std::move(handlerName)) {}

    template <class Action> void step(int label, Action&& action) {
        try {
            std::forward<Action>(action)();
        } catch (const WindowClosed&) {
            throw;
        } catch (...) {
            report(label, std::current_exception());
        }
    }

    template <class Condition> bool testBlock(int label, Condition&& condition) {
        return test(label, std::forward<Condition>(condition), true);
    }

    template <class Condition> bool testLine(int label, Condition&& condition) {
        return test(label, std::forward<Condition>(condition), false);
    }

  private:
    template <class Condition> bool test(int label, Condition&& condition, bool whenFailed) {
        try {
            return static_cast<bool>(std::forward<Condition>(condition)());
        } catch (const WindowClosed&) {
            throw;
        } catch (...) {
            report(label, std::current_exception());
            return whenFailed;
        }
    }
    void report(int label, const std::exception_ptr& error);

    MessageBoxes& boxes_;
    QString handlerName_;
};

} // namespace radixmill
