// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include "cli/convert_command.h"
#include "cli/convert_options.h"
#include "cli/option_scanner.h"
#include "cli/output_stream.h"
#include "core/quoting.h"
#include "files/temporary_file.h"
#include "run/conversion_kinds.h"

#include <csignal>
#include <cstdio>
#include <span>
#include <string_view>

namespace radixmill {

namespace {

// Top-level help, printed for "--help", "-h" and "help", and for "open" given its help option.
const char* const Usage = R"(Usage:
  radixmill                          open the window
  radixmill open [FILE...]           open the window and load the list files
  radixmill convert [OPTIONS] [FILE...]
                                     convert the numbers of list files
  radixmill kinds                    list the twelve conversion kinds
  radixmill --help | --version

See 'radixmill convert --help' for the options of convert, and the manual
page radixmill(1).
)";

// Printed after ConvertUsage, and only by "convert --help", so the short usage comes first.
const char* const ConvertDetails = R"text(
Forms:
  file       a header line, then one row per number: the columns
             "Number(s)", "Conversion" and "Result", each padded with
             spaces to its widest cell and followed by a TAB; lines end in
             CR LF (the window's "Save Results As Text File")
  clipboard  the same rows without the header, the last column neither
             padded nor followed by a TAB (the window's "Copy Results To
             Clipboard")
  results    each result alone on a line, lines end in LF

Lines end at LF, CR LF or CR; the line end after the last line closes it.
An empty line is an empty entry and converts to 0. A number that cannot be
converted keeps its row with an empty result and is named on standard error
as FILE:LINE: reason.

Exit status: 0 when every number converted, 1 when any failed or an input
or the output could not be read or written, 2 for a usage error. When the
reader of standard output goes away, convert stops at once and ends as if
killed by SIGPIPE.

The padded forms keep every row in a nameless temporary file in $TMPDIR
while they read, and read no input twice. Only the results form can be
split into chunks (its rows do not depend on each other).

Examples:
  radixmill convert numbers.txt
  seq 100 | radixmill convert --kind "Decimal To Binary" --form results
  radixmill convert --from 3 --to 7 --form clipboard a.txt b.txt -o out.txt
  parallel --pipepart -a big.txt --block -1 -k \
      radixmill convert --form results --label part-{#} > big.hex
)text";

const char* const ConvertUsage = R"text(Usage: radixmill convert [OPTION]... [FILE]...
Reads every line of each FILE as one number, converts it as the window's
"Start Converting" does, and writes one row per number.
With no FILE, or when FILE is -, reads standard input.

      --kind=TEXT    one of the twelve kinds (see 'radixmill kinds'); the
                     default is "Decimal To Hexadecimal"
      --from=BASE    any source base from 2 to 36, with --to, instead of a kind
      --to=BASE      any target base from 2 to 36, with --from
      --form=FORM    file (the default), clipboard or results; see Forms below
  -o, --output=PATH  write to PATH instead of standard output ("-"); a regular
                     file is replaced only once the new one is complete, a
                     device or a pipe is written into
      --label=NAME   name standard input NAME in messages (not "<stdin>")
  -q, --quiet        no progress line on a terminal
  -h, --help         show this help and stop
)text";

// Every message is one stderr line that starts with the program's name.
void printError(const QByteArray& text) {
    std::fprintf(stderr, "radixmill: %s\n", text.constData());
}

// Names the problem, points at the help that fits it, and gives 2, the usage-error exit status,
// for the caller to return.
int usageError(const QByteArray& problem, const char* helpCommand = "radixmill --help") {
    printError(problem);
    std::fprintf(stderr, "Try '%s' for more information.\n", helpCommand);
    return 2;
}

// Writes a whole text (help, version, kinds) to standard output the way
// convert writes its rows: 0, or 1 with the reason named when it could not
// be written (a closed or full output), or BrokenPipeStatus.
int printText(const QByteArray& text, const StandardStreams& streams) {
    try {
        // "-" selects standard output; the whole text goes into the buffer at once and finish()
        // writes it out.
        OutputStream out("-", streams);
        out.buffer().assign(text.constData(), static_cast<std::size_t>(text.size()));
        out.finish();
        return 0;
    } catch (const BrokenPipe&) {
        // BrokenPipeStatus is passed up so that RunCommandLine can end the process by SIGPIPE.
        return BrokenPipeStatus;
    } catch (const std::exception& error) {
        printError(QByteArray("standard output: ") + error.what());
        return 1;
    }
}

int convertCommand(std::span<const QByteArray> arguments, const StandardStreams& streams) {
    ConvertOptions options;
    bool help = false;
    // A parse problem points at convert's own help, not the top-level one.
    if (const auto problem = ParseConvertArguments(arguments, options, help))
        return usageError(*problem, "radixmill convert --help");
    // Help takes priority: no input is opened once it is asked for.
    if (help)
        return printText(QByteArray(ConvertUsage) + ConvertDetails, streams);
    return RunConvert(options, streams);
}

QByteArray kindsText() {
    QByteArray text;
    // One UTF-8 line per kind, in the order of ConversionKinds.
    for (const ConversionKind& kind : ConversionKinds)
        text += textOf(kind).toUtf8() + '\n';
    return text;
}

// "--help", "--version" or "help" alone; a usage error for anything else
// that looks like an option.
int topLevelOption(std::span<const QByteArray> arguments, const StandardStreams& streams) {
    static constexpr OptionDefinition Definitions[] = {{"help", 'h', false}, {"version", 0, false}};
    // Only the first argument is scanned, so an unknown option is reported before any check on
    // extra arguments.
    const ScanResult scanned = ScanOptions(arguments.first(1), Definitions);
    if (scanned.error)
        return usageError(*scanned.error);
    // With no scan error, the one scanned option is taken by its long name; "-h" shares help's
    // definition, so it also counts as help.
    const bool help =
        std::string_view(scanned.arguments.options.front().definition->longName) == "help";
    // A valid option followed by anything is still refused; for example "--help kinds" exits with
    // 2.
    if (arguments.size() > 1)
        return usageError(QuotedWord(arguments[0]) + " takes no arguments");
    if (help)
        return printText(Usage, streams);
    return printText(QByteArray("radixmill " RADIXMILL_VERSION "\n"), streams);
}

int runCommand(std::span<const QByteArray> arguments, const StandardStreams& streams) {
    // An empty argument list gives an empty command, which ends below as an unknown command.
    const QByteArray command = arguments.empty() ? QByteArray() : arguments[0];
    // "-" alone and "--" are not options here and fall through to the unknown-command error; "-x"
    // goes to topLevelOption, which reports it.
    if (command.startsWith('-') && command.size() > 1 && command != "--")
        return topLevelOption(arguments, streams);
    // Both take no arguments; "help" prints the same text as "--help".
    if (command == "help" || command == "kinds") {
        if (arguments.size() > 1)
            return usageError(QuotedWord(command) + " takes no arguments");
        return printText(command == "help" ? QByteArray(Usage) : kindsText(), streams);
    }
    if (command == "convert")
        return convertCommand(arguments.subspan(1), streams);
    return usageError("unknown command " + QuotedWord(command));
}

} // namespace

std::optional<OpenCommand> ReadOpenCommand(const std::vector<QByteArray>& arguments,
                                           const StandardStreams& streams) {
    // No value means the arguments are some other command, which the caller then handles.
    if (arguments.empty() || arguments[0] != "open")
        return std::nullopt;
    static constexpr OptionDefinition Definitions[] = {{"help", 'h', false}};
    ScanResult scanned = ScanOptions(std::span(arguments).subspan(1), Definitions);
    if (scanned.error)
        return OpenCommand{{}, usageError(*scanned.error)};
    // Help is the only option defined, so any option that scans without error is a request for
    // help: the usage is printed and its status is returned instead of opening the window.
    if (!scanned.arguments.options.empty())
        return OpenCommand{{}, printText(Usage, streams)};
    // The operands keep their given order, and the empty status tells the caller to open the
    // window.
    return OpenCommand{std::move(scanned.arguments.operands), std::nullopt};
}

int RunCommandLine(const std::vector<QByteArray>& arguments, const StandardStreams& streams) {
    // With SIGPIPE ignored, a write to a closed pipe fails instead of killing the process, so the
    // output code can report it as BrokenPipe and clean up first.
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe shows up as a write error
    // Ctrl+C, a closed terminal or a kill leave no temporary file behind.
    RemovePendingOnSignals();
    const int status = runCommand(arguments, streams);
    if (status == BrokenPipeStatus) {
        // End as a filter ends when its reader goes: by the signal itself.
        std::fflush(stderr);
        // The default action is restored before raising, or the ignored signal would do nothing
        // and the shell would not see death by SIGPIPE.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
        // Reached only if the raised signal does not end the process; 1 is the status for a failed
        // write.
        return 1;
    }
    return status;
}

} // namespace radixmill
