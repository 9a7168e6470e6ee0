// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include "cli/convert_command.h"
#include "cli/output_stream.h"
#include "run/conversion_kinds.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <QCommandLineParser>

namespace radixmill {

namespace {

const char* const Usage = R"(Usage:
  radixmill                          open the window
  radixmill convert [OPTIONS] [FILE...]
                                     convert the numbers of list files
  radixmill kinds                    list the twelve conversion kinds
  radixmill --help | --version

See 'radixmill convert --help' for the options of convert, and the manual
page radixmill(1).
)";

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

Examples:
  radixmill convert numbers.txt
  seq 100 | radixmill convert --kind "Decimal To Binary" --form results
  radixmill convert --from 3 --to 7 --form clipboard a.txt b.txt -o out.txt
)text";

void printError(const QString& text) {
    std::fprintf(stderr, "radixmill: %s\n", text.toLocal8Bit().constData());
}

int usageError(const QString& problem, const char* helpCommand = "radixmill --help") {
    printError(problem);
    std::fprintf(stderr, "Try '%s' for more.\n", helpCommand);
    return 2;
}

std::optional<int> baseArgument(const QString& text) {
    bool ok = false;
    const int base = text.toInt(&ok);
    if (!ok || base < 2 || base > 36)
        return std::nullopt;
    return base;
}

struct ConvertParser {
    ConvertParser() {
        parser.addOptions({
            {QStringLiteral("kind"),
             QStringLiteral("One of the twelve kinds (see 'radixmill kinds'); the default is "
                            "\"Decimal To Hexadecimal\"."),
             QStringLiteral("TEXT")},
            {QStringLiteral("from"),
             QStringLiteral("Any source base from 2 to 36, with --to, instead of a kind."),
             QStringLiteral("BASE")},
            {QStringLiteral("to"), QStringLiteral("Any target base from 2 to 36, with --from."),
             QStringLiteral("BASE")},
            {QStringLiteral("form"),
             QStringLiteral("file (the default), clipboard or results; see Forms below."),
             QStringLiteral("FORM")},
            {{QStringLiteral("o"), QStringLiteral("output")},
             QStringLiteral("Write to PATH instead of standard output (\"-\"). A regular file is "
                            "replaced only once the new one is complete; a device or a pipe is "
                            "written into."),
             QStringLiteral("PATH")},
            {{QStringLiteral("q"), QStringLiteral("quiet")},
             QStringLiteral("No progress line on a terminal.")},
            {{QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Show this help and stop.")},
        });
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QStringLiteral("A number list, one number per line; \"-\" or none: standard input."),
            QStringLiteral("[FILE...]"));
    }

    QString help() const {
        // The toolkit's option list under this command's own usage line.
        QString text = parser.helpText();
        text = text.mid(text.indexOf(QLatin1Char('\n')) + 1).trimmed();
        return QStringLiteral("Usage: radixmill convert [OPTIONS] [FILE...]\n\n"
                              "Reads every line of each FILE as one number, converts it as the "
                              "window's\n\"Start Converting\" does, and writes one row per "
                              "number.\n\n") +
               text + QLatin1Char('\n') + QString::fromUtf8(ConvertDetails);
    }

    QCommandLineParser parser;
};

// Reads the options of "convert"; on a usage error returns the message.
std::optional<QString> readConvertOptions(const QCommandLineParser& parser,
                                          ConvertOptions& options) {
    const bool kind = parser.isSet(QStringLiteral("kind"));
    const bool from = parser.isSet(QStringLiteral("from")), to = parser.isSet(QStringLiteral("to"));
    if (kind && (from || to))
        return QStringLiteral("use either --kind or --from and --to");
    if (from != to)
        return QStringLiteral("--from and --to go together");
    if (kind) {
        options.kindText = parser.value(QStringLiteral("kind"));
        const ConversionKind* match = nullptr;
        for (const ConversionKind& known : ConversionKinds)
            if (textOf(known) == options.kindText)
                match = &known;
        if (!match)
            return QStringLiteral("'%1' is not a conversion kind (see 'radixmill kinds')")
                .arg(options.kindText);
        options.sourceBase = match->sourceBase;
        options.targetBase = match->targetBase;
    }
    if (from) {
        for (const char* name : {"from", "to"}) {
            const QString value = parser.value(QString::fromLatin1(name));
            const auto base = baseArgument(value);
            if (!base)
                return QStringLiteral("'%1' is not a base from 2 to 36").arg(value);
            (*name == 'f' ? options.sourceBase : options.targetBase) = *base;
        }
        // A pair of the twelve kinds keeps its name.
        options.kindText =
            QStringLiteral("Base %1 To Base %2").arg(options.sourceBase).arg(options.targetBase);
        for (const ConversionKind& known : ConversionKinds)
            if (known.sourceBase == options.sourceBase && known.targetBase == options.targetBase)
                options.kindText = textOf(known);
    }
    if (parser.isSet(QStringLiteral("form"))) {
        const QString form = parser.value(QStringLiteral("form"));
        if (form == QLatin1String("file"))
            options.form = OutputForm::File;
        else if (form == QLatin1String("clipboard"))
            options.form = OutputForm::Clipboard;
        else if (form == QLatin1String("results"))
            options.form = OutputForm::Results;
        else
            return QStringLiteral("--form takes 'file', 'clipboard' or 'results', not '%1'")
                .arg(form);
    }
    options.output = parser.value(QStringLiteral("output"));
    if (parser.isSet(QStringLiteral("output")) && options.output.isEmpty())
        return QStringLiteral("--output takes a path or '-', not ''");
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    if (!parser.positionalArguments().isEmpty())
        options.inputs = parser.positionalArguments();
    return std::nullopt;
}

// Writes a whole text (help, version, kinds) to standard output the way
// convert writes its rows: 0, or 1 with the reason named when it could not
// be written (a closed or full output), or BrokenPipeStatus.
int printText(const QByteArray& text, const StandardStreams& streams) {
    try {
        OutputStream out(QStringLiteral("-"), streams);
        out.buffer().assign(text.constData(), static_cast<std::size_t>(text.size()));
        out.finish();
        return 0;
    } catch (const BrokenPipe&) {
        return BrokenPipeStatus;
    } catch (const std::exception& error) {
        printError(QStringLiteral("standard output: ") + QString::fromLocal8Bit(error.what()));
        return 1;
    }
}

int convertCommand(const QStringList& arguments, const StandardStreams& streams) {
    ConvertParser convert;
    // The parser expects the program's name first.
    if (!convert.parser.parse(QStringList{QStringLiteral("radixmill")} + arguments))
        return usageError(convert.parser.errorText(), "radixmill convert --help");
    if (convert.parser.isSet(QStringLiteral("help")))
        return printText(convert.help().toLocal8Bit(), streams);
    ConvertOptions options;
    if (const auto problem = readConvertOptions(convert.parser, options))
        return usageError(*problem, "radixmill convert --help");
    return RunConvert(options, streams);
}

int runCommand(const QStringList& arguments, const StandardStreams& streams) {
    const QString command = arguments.value(0);
    const bool help = command == QLatin1String("--help") || command == QLatin1String("-h") ||
                      command == QLatin1String("help");
    if ((help || command == QLatin1String("--version") || command == QLatin1String("kinds")) &&
        arguments.size() > 1)
        return usageError(QStringLiteral("'%1' takes no arguments").arg(command));
    if (help)
        return printText(Usage, streams);
    if (command == QLatin1String("--version"))
        return printText(QByteArray("radixmill " RADIXMILL_VERSION "\n"), streams);
    if (command == QLatin1String("kinds")) {
        QByteArray text;
        for (const ConversionKind& kind : ConversionKinds)
            text += textOf(kind).toUtf8() + '\n';
        return printText(text, streams);
    }
    if (command == QLatin1String("convert"))
        return convertCommand(arguments.mid(1), streams);
    return usageError(QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace

int RunCommandLine(const QStringList& arguments, const StandardStreams& streams) {
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe shows up as a write error
    const int status = runCommand(arguments, streams);
    if (status == BrokenPipeStatus) {
        // End as a filter ends when its reader goes: by the signal itself.
        std::fflush(stderr);
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
        return 1;
    }
    return status;
}

} // namespace radixmill
