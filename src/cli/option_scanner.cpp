// SPDX-License-Identifier: MIT
#include "cli/option_scanner.h"

#include "core/quoting.h"

namespace radixmill {

namespace {

// One pass over the arguments. at_ is shared with the option handlers so that an option taking the
// next argument can step past it. result_ collects options and operands, and the first error ends
// the loop.
class Scanner {
  public:
    Scanner(std::span<const QByteArray> arguments, std::span<const OptionDefinition> definitions)
        : arguments_(arguments), definitions_(definitions) {}

    ScanResult scan() {
        bool optionsEnded = false;
        for (at_ = 0; at_ < arguments_.size() && !result_.error; ++at_) {
            const QByteArray& argument = arguments_[at_];
            // A lone "-" (or any argument shorter than 2) and anything not starting with '-' is an
            // operand, so "-" still names standard input. After "--", every argument is an
            // operand.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-')
                result_.arguments.operands.push_back(argument);
            else if (argument == "--")
                optionsEnded = true;
            else if (argument.startsWith("--"))
                longOption(argument.mid(2));
            else
                shortOptions(argument.mid(1));
        }
        return std::move(result_);
    }

  private:
    // Only the first message is kept; later failures cannot overwrite it.
    void fail(const QByteArray& message) {
        if (!result_.error)
            result_.error = message;
    }

    // The option a long name (or an unambiguous start of one) stands for.
    const OptionDefinition* findLong(const QByteArray& name) {
        // An exact name wins even when it also begins other names. Otherwise a prefix must fit
        // exactly one: "--f" fits both from and form and is ambiguous, while "--fr" gives from.
        std::vector<const OptionDefinition*> starting;
        for (const OptionDefinition& definition : definitions_) {
            if (name == definition.longName)
                return &definition;
            if (QByteArray(definition.longName).startsWith(name))
                starting.push_back(&definition);
        }
        if (starting.size() == 1)
            return starting.front();
        if (starting.empty()) {
            fail("unrecognized option " + QuotedWord("--" + name));
            return nullptr;
        }
        QByteArray message = "option " + QuotedWord("--" + name) + " is ambiguous; possibilities:";
        for (const OptionDefinition* definition : starting)
            message += " '--" + QByteArray(definition->longName) + "'";
        fail(message);
        return nullptr;
    }

    void longOption(const QByteArray& text) {
        // The value starts after the first '=', so "--kind=A=B" takes "A=B", and "--output=" takes
        // an empty value.
        const qsizetype equals = text.indexOf('=');
        const QByteArray name = equals < 0 ? text : text.left(equals);
        const OptionDefinition* definition = findLong(name);
        if (!definition)
            return;
        const QByteArray shown = "'--" + QByteArray(definition->longName) + "'";
        // A flag given with '=', such as "--quiet=yes", is an error even when the value is empty.
        if (!definition->takesValue) {
            if (equals >= 0)
                fail("option " + shown + " doesn't allow an argument");
            else
                result_.arguments.options.push_back({definition, {}});
            return;
        }
        if (equals >= 0)
            result_.arguments.options.push_back({definition, text.mid(equals + 1)});
        else if (at_ + 1 < arguments_.size())
            result_.arguments.options.push_back({definition, arguments_[++at_]});
        else
            fail("option " + shown + " requires an argument");
    }

    const OptionDefinition* findShort(char letter) const {
        for (const OptionDefinition& definition : definitions_)
            if (definition.shortName != 0 && definition.shortName == letter)
                return &definition;
        return nullptr;
    }

    // Letters after an option that takes a value become its value: "-qofile" gives q, then o with
    // "file", and "-oq" gives o with the value "q".
    void shortOptions(const QByteArray& letters) {
        for (qsizetype i = 0; i < letters.size(); ++i) {
            const OptionDefinition* definition = findShort(letters[i]);
            const QByteArray shown = QuotedWord(letters.mid(i, 1));
            if (!definition)
                return fail("invalid option -- " + shown);
            if (!definition->takesValue) {
                result_.arguments.options.push_back({definition, {}});
                continue;
            }
            // The rest of the argument is the value, else the next argument.
            if (i + 1 < letters.size())
                result_.arguments.options.push_back({definition, letters.mid(i + 1)});
            else if (at_ + 1 < arguments_.size())
                result_.arguments.options.push_back({definition, arguments_[++at_]});
            else
                fail("option requires an argument -- " + shown);
            // The option's value used up the rest of the argument (or the next one), so no further
            // letters are scanned.
            return;
        }
    }

    std::span<const QByteArray> arguments_;
    std::span<const OptionDefinition> definitions_;
    // Kept as a member so that longOption and shortOptions can advance it past a consumed value;
    // the loop's own ++at_ then moves beyond that value.
    std::size_t at_ = 0;
    ScanResult result_;
};

} // namespace

ScanResult ScanOptions(std::span<const QByteArray> arguments,
                       std::span<const OptionDefinition> definitions) {
    return Scanner(arguments, definitions).scan();
}

} // namespace radixmill
