// SPDX-License-Identifier: MIT
// The arguments of "radixmill convert" read into its options.
#pragma once

#include "cli/convert_command.h"

#include <optional>
#include <QByteArray>
#include <span>

namespace radixmill {

// Fills `options` (and `help` for --help) from the arguments after
// "convert"; on a usage error returns its message.
std::optional<QByteArray> ParseConvertArguments(std::span<const QByteArray> arguments,
                                                ConvertOptions& options, bool& help);

} // namespace radixmill
