// The standard report of an unexpected error in a push-button handler, and
// the guard that runs a handler's labelled steps under it: a failing step is
// reported with its label, and the handler carries on with the next step.
#pragma once

#include "core/platform.h"

#include <exception>
#include <utility>

namespace radixmill {

// Where the report asks the user to send a screenshot.
inline const QString SupportAddress = QStringLiteral("support@radixmill.org");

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
//     GuardedHandler guard(boxes, "PushButton2_Click");
//     guard.step(100, [&] { results.clearRows(); });
//     if (guard.test(102, [&] { return path.isEmpty(); })) return;
//
// A step that throws is reported and the handler goes on with what follows.
// A failing test counts as passed, so the handler enters its block; C++'s
// own if/else and loops then give the rest of the carry-on rules (after a
// branch's last step the other branches are skipped; after a loop body's
// last step the loop goes on).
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

    template <class Condition> bool test(int label, Condition&& condition) {
        try {
            return static_cast<bool>(std::forward<Condition>(condition)());
        } catch (const WindowClosed&) {
            throw;
        } catch (...) {
            report(label, std::current_exception());
            return true;
        }
    }

  private:
    void report(int label, const std::exception_ptr& error);

    MessageBoxes& boxes_;
    QString handlerName_;
};

} // namespace radixmill
