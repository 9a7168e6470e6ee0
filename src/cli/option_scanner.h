// SPDX-License-Identifier: MIT
// Command-line options read the way GNU getopt_long reads them, over the
// arguments' own bytes: "--name VALUE", "--name=VALUE", a long name cut
// short where no other begins the same way, "-o VALUE", "-oVALUE", short
// options run together ("-qo PATH"), options anywhere among the other
// arguments, and "--" before arguments that are never options. A mistake
// is worded as getopt words it ("unrecognized option '--frob'").
#pragma once

#include <optional>
#include <QByteArray>
#include <span>
#include <vector>

namespace radixmill {

struct OptionDefinition {
    const char* longName;
    char shortName; // 0: none
    bool takesValue;
};

struct ScannedOption {
    const OptionDefinition* definition;
    QByteArray value;
};

struct ScannedArguments {
    std::vector<ScannedOption> options; // in the order given
    std::vector<QByteArray> operands;   // the other arguments, in order
};

// The arguments sorted into options and operands, or the usage error.
struct ScanResult {
    ScannedArguments arguments;
    std::optional<QByteArray> error;
};

ScanResult ScanOptions(std::span<const QByteArray> arguments,
                       std::span<const OptionDefinition> definitions);

} // namespace radixmill
