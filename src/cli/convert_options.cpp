// SPDX-License-Identifier: MIT
#include "cli/convert_options.h"

#include "cli/option_scanner.h"
#include "core/quoting.h"
#include "run/conversion_kinds.h"

#include <string_view>

namespace radixmill {

namespace {

// The first six entries must stay in the same order as the six optional fields that
// GivenOptions::take walks by index; reordering them would store a value under the wrong option.
constexpr OptionDefinition Definitions[] = {
    {"kind", 0, true},     {"from", 0, true},  {"to", 0, true},       {"form", 0, true},
    {"output", 'o', true}, {"label", 0, true}, {"quiet", 'q', false}, {"help", 'h', false},
};

// The last value given for each option (a later one overrides).
struct GivenOptions {
    std::optional<QByteArray> kind, from, to, form, output, label;
    bool quiet = false, help = false;

    // A value option is matched by long name against the first six definitions, and the field it
    // matches is overwritten, so "--from 8 --from 2" leaves "2". The quiet and help flags stay set
    // once seen.
    void take(const ScannedOption& option) {
        const std::string_view name = option.definition->longName;
        std::optional<QByteArray>* const values[] = {&kind, &from, &to, &form, &output, &label};
        for (std::size_t i = 0; i < std::size(values); ++i)
            if (name == Definitions[i].longName)
                *values[i] = option.value;
        quiet |= name == "quiet";
        help |= name == "help";
    }
};

using Problem = std::optional<QByteArray>;

// kindText is set before the lookup. The match is an exact comparison with the text of each entry
// in ConversionKinds, so any difference in case or spacing gives the problem message.
Problem readKind(const QByteArray& value, ConvertOptions& options) {
    options.kindText = QString::fromLocal8Bit(value);
    for (const ConversionKind& known : ConversionKinds) {
        if (textOf(known) == options.kindText) {
            options.sourceBase = known.sourceBase;
            options.targetBase = known.targetBase;
            return std::nullopt;
        }
    }
    return QuotedWord(value) + " is not a conversion kind (see 'radixmill kinds')";
}

// Anything that does not parse as a base-10 integer, such as "16x" or "", gives none, and so does
// any value outside 2 to 36.
std::optional<unsigned> baseOf(const QByteArray& text) {
    bool ok = false;
    const int base = text.toInt(&ok);
    if (!ok || base < 2 || base > 36)
        return std::nullopt;
    return static_cast<unsigned>(base);
}

Problem readBases(const QByteArray& from, const QByteArray& to, ConvertOptions& options) {
    const auto source = baseOf(from), target = baseOf(to);
    // When both bases are bad the message names --from, because the choice tests source first:
    // "--from 1 --to 40" reports '1'.
    if (!source || !target)
        return QuotedWord(source ? to : from) + " is not a base from 2 to 36";
    options.sourceBase = *source;
    options.targetBase = *target;
    // A pair of the twelve kinds keeps its name.
    options.kindText = QStringLiteral("Base %1 To Base %2").arg(*source).arg(*target);
    // If the pair matches a known kind, that kind's text replaces the generic "Base 8 To Base 3"
    // style name set just above.
    for (const ConversionKind& known : ConversionKinds)
        if (known.sourceBase == *source && known.targetBase == *target)
            options.kindText = textOf(known);
    return std::nullopt;
}

// The match is exact and case-sensitive, so "File" is rejected.
Problem readForm(const QByteArray& value, ConvertOptions& options) {
    const struct {
        const char* name;
        OutputForm form;
    } forms[] = {{"file", OutputForm::File},
                 {"clipboard", OutputForm::Clipboard},
                 {"results", OutputForm::Results}};
    for (const auto& known : forms) {
        if (value == known.name) {
            options.form = known.form;
            return std::nullopt;
        }
    }
    return "--form takes 'file', 'clipboard' or 'results', not " + QuotedWord(value);
}

// Either --kind or the --from and --to pair may be given, not both. A lone --from or --to is an
// error. With neither, the defaults in ConvertOptions (base 10 to 16) stay.
Problem readWhatToConvert(const GivenOptions& given, ConvertOptions& options) {
    if (given.kind && (given.from || given.to))
        return QByteArray("use either --kind or --from and --to");
    if (given.from.has_value() != given.to.has_value())
        return QByteArray("--from and --to go together");
    if (given.kind)
        return readKind(*given.kind, options);
    if (given.from)
        return readBases(*given.from, *given.to, options);
    return std::nullopt;
}

// The form is checked before the output, so a bad --form is reported first. An explicit empty
// --output is an error, while leaving --output out gives an empty path, meaning standard output.
Problem readWhereToWrite(const GivenOptions& given, ConvertOptions& options) {
    if (given.form)
        if (Problem problem = readForm(*given.form, options))
            return problem;
    if (given.output && given.output->isEmpty())
        return QByteArray("--output takes a path or '-', not ''");
    options.output = given.output.value_or(QByteArray());
    if (given.label)
        options.inputLabel = *given.label;
    options.quiet = given.quiet;
    return std::nullopt;
}

} // namespace

// Scanning errors come first. --help then ends the call before any value is checked, so "--help
// --form bad" still asks for help. Operands replace the default "-" only when at least one is
// given. When a problem is returned, `options` may already be partly filled.
std::optional<QByteArray> ParseConvertArguments(std::span<const QByteArray> arguments,
                                                ConvertOptions& options, bool& help) {
    const ScanResult scanned = ScanOptions(arguments, Definitions);
    if (scanned.error)
        return scanned.error;
    GivenOptions given;
    for (const ScannedOption& option : scanned.arguments.options)
        given.take(option);
    help = given.help;
    if (help)
        return std::nullopt;
    if (Problem problem = readWhatToConvert(given, options))
        return problem;
    if (Problem problem = readWhereToWrite(given, options))
        return problem;
    if (!scanned.arguments.operands.empty())
        options.inputs = scanned.arguments.operands;
    return std::nullopt;
}

} // namespace radixmill
