#include "cli/command_line.h"

#include "cli/headless_form.h"
#include "input/list_file.h"
#include "output/results_text.h"
#include "output/save_results.h"
#include "run/conversion_kinds.h"
#include "run/conversion_run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <QFile>
#include <QStringEncoder>
#include <string>
#include <vector>

namespace radixmill {

namespace {

const char* const Usage = R"(Usage:
  radixmill                          open the window
  radixmill convert [OPTIONS] [FILE...]
  radixmill kinds                    list the twelve conversion kinds
  radixmill --help | --version

convert reads every line of each FILE (standard input when there is none, or
for "-") as one number, converts it, and prints the results table.

Options:
  --kind TEXT             one of the twelve kinds (default "Decimal To Hexadecimal")
  --from BASE --to BASE   any two bases from 2 to 36 instead of a kind
  --form file|clipboard   "file": padded columns with a header line, as saved
                          from the window (default); "clipboard": as copied
  -o, --output PATH       write to PATH instead of standard output; an existing
                          file is replaced only once the new one is complete

Examples:
  radixmill convert numbers.txt
  printf '255\n8000\n' | radixmill convert --kind "Decimal To Binary"
  radixmill convert --from 3 --to 7 --form clipboard a.txt b.txt -o out.txt

Exit status: 0 when every number converted, 1 when any failed or a file
could not be read or written, 2 for a usage error.
)";

void printError(const QString& text) {
    std::fprintf(stderr, "radixmill: %s\n", text.toLocal8Bit().constData());
}

int usageError(const QString& problem) {
    printError(problem);
    std::fputs("Try 'radixmill --help' for more.\n", stderr);
    return 2;
}

// Writes bytes to standard output; false when they did not all go.
bool writeOut(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return true;
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stdout) == size;
}

// Writes text in the system's encoding, a slice at a time.
bool writeOut(const QString& text) {
    QStringEncoder encode(QStringConverter::System);
    constexpr qsizetype Slice = 1 << 20;
    for (qsizetype at = 0; at < text.size(); at += Slice)
        if (!writeOut(QByteArray(
                encode(QStringView(text).sliced(at, std::min(Slice, text.size() - at))))))
            return false;
    return true;
}

struct ConvertOptions {
    std::optional<QString> kind;
    std::optional<int> from, to;
    ResultsForm form = ResultsForm::File;
    std::optional<QString> output;
    QStringList inputs;
};

std::optional<int> baseArgument(const QString& text) {
    bool ok = false;
    const int base = text.toInt(&ok);
    if (!ok || base < 2 || base > 36)
        return std::nullopt;
    return base;
}

// Parses the options of "convert"; on a usage error returns the message.
std::optional<QString> parseConvert(const QStringList& args, ConvertOptions& options) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            options.inputs << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString value;
        bool inlineValue = false;
        if (const qsizetype eq = arg.indexOf(QLatin1Char('='));
            arg.startsWith(QLatin1String("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
            inlineValue = true;
        }
        const bool takesValue = arg == QLatin1String("--kind") || arg == QLatin1String("--from") ||
                                arg == QLatin1String("--to") || arg == QLatin1String("--form") ||
                                arg == QLatin1String("--output") || arg == QLatin1String("-o");
        if (!takesValue)
            return QStringLiteral("unknown option '%1'").arg(arg);
        if (!inlineValue) {
            if (i + 1 >= args.size())
                return QStringLiteral("option '%1' needs a value").arg(arg);
            value = args[++i];
        }
        if (arg == QLatin1String("--kind")) {
            options.kind = value;
        } else if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
            const auto base = baseArgument(value);
            if (!base)
                return QStringLiteral("'%1' is not a base from 2 to 36").arg(value);
            (arg == QLatin1String("--from") ? options.from : options.to) = *base;
        } else if (arg == QLatin1String("--form")) {
            if (value == QLatin1String("file"))
                options.form = ResultsForm::File;
            else if (value == QLatin1String("clipboard"))
                options.form = ResultsForm::Clipboard;
            else
                return QStringLiteral("--form takes 'file' or 'clipboard', not '%1'").arg(value);
        } else {
            options.output = value;
        }
    }
    if (options.kind && (options.from || options.to))
        return QStringLiteral("use either --kind or --from and --to");
    if (options.from.has_value() != options.to.has_value())
        return QStringLiteral("--from and --to go together");
    if (options.kind) {
        bool known = false;
        for (const ConversionKind& kind : ConversionKinds)
            known = known || textOf(kind) == *options.kind;
        if (!known)
            return QStringLiteral("'%1' is not a conversion kind (see 'radixmill kinds')")
                .arg(*options.kind);
    }
    if (options.inputs.isEmpty())
        options.inputs << QStringLiteral("-");
    return std::nullopt;
}

// Where each entry of the number list came from.
struct Source {
    QString name;
    int first, count;
};

int convert(const ConvertOptions& options) {
    HeadlessForm headless;
    int status = 0;

    // The kinds the run knows: the twelve, or the one pair asked for.
    std::vector<ConversionKind> kinds(ConversionKinds.begin(), ConversionKinds.end());
    std::u16string customText;
    headless.combo1.text = options.kind.value_or(QStringLiteral("Decimal To Hexadecimal"));
    if (options.from) {
        const ConversionKind* match = nullptr;
        for (const ConversionKind& kind : ConversionKinds)
            if (kind.sourceBase == *options.from && kind.targetBase == *options.to)
                match = &kind;
        if (match) {
            headless.combo1.text = textOf(*match);
        } else {
            customText = QStringLiteral("Base %1 To Base %2")
                             .arg(*options.from)
                             .arg(*options.to)
                             .toStdU16String();
            kinds = {{customText, 108, *options.from, 110, *options.to, 112}};
            headless.combo1.text = QString::fromStdU16String(customText);
        }
    }

    // The number list, file after file, read as "Load Numbers From File" does.
    std::vector<Source> sources;
    for (const QString& input : options.inputs) {
        const int first = headless.listView1.rowCount() + 1;
        const QString name = input == QLatin1String("-") ? QStringLiteral("<stdin>") : input;
        headless.messages.onMessage = [&](const QString& text) {
            printError(name + QStringLiteral(": ") + text);
            status = 1;
        };
        try {
            if (input == QLatin1String("-")) {
                QFile in;
                if (!in.open(stdin, QIODevice::ReadOnly))
                    throw std::runtime_error("standard input cannot be read");
                AppendListText(headless.listView1, in.readAll(), headless.events);
            } else {
                LoadListFile(headless.listView1, input, headless.events, headless.messages);
            }
        } catch (const std::exception& error) {
            printError(name + QStringLiteral(": ") + QString::fromUtf8(error.what()));
            status = 1;
        }
        sources.push_back({name, first, headless.listView1.rowCount() - first + 1});
    }

    // The run; a failing number is reported once, with the first reason.
    std::map<int, QString> failures;
    headless.messages.onMessage = {};
    headless.messages.onErrorReport = [&](int label, const QString& description) {
        // Steps up to 186 come before the number's row is appended.
        const int row = headless.listView2.rowCount() + (label <= 186 ? 1 : 0);
        failures.emplace(row, description);
    };
    ConvertNumberList(headless.form, kinds);
    for (const auto& [row, description] : failures) {
        for (const Source& source : sources)
            if (row >= source.first && row < source.first + source.count)
                // One call, so a "%" in a file name is never taken for a marker.
                printError(
                    QStringLiteral("%1:%2: %3")
                        .arg(source.name, QString::number(row - source.first + 1), description));
        status = 1;
    }

    // The number list has served; its room goes to the text. Every row of
    // the results counts as ticked.
    headless.listView1.clearRows();
    for (int r = 1; r <= headless.listView2.rowCount(); ++r)
        headless.listView2.setChecked(r, true);
    try {
        const QString text = RenderResults(headless.listView2, options.form, headless.events);
        if (options.output) {
            WriteTextFile(*options.output, text);
        } else {
            if (!writeOut(text) || std::fflush(stdout) != 0) {
                if (errno != EPIPE) {
                    printError(QStringLiteral("standard output: ") +
                               QString::fromLocal8Bit(std::strerror(errno)));
                    return 1;
                }
            }
        }
    } catch (const std::exception& error) {
        printError((options.output ? *options.output + QStringLiteral(": ") : QString()) +
                   QString::fromUtf8(error.what()));
        return 1;
    }
    return status;
}

} // namespace

int RunCommandLine(const QStringList& arguments) {
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe shows up as a write error
    const QString command = arguments.value(0);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (command == QLatin1String("--version")) {
        std::printf("radixmill %s\n", RADIXMILL_VERSION);
        return 0;
    }
    if (command == QLatin1String("kinds")) {
        if (arguments.size() > 1)
            return usageError(QStringLiteral("'kinds' takes no arguments"));
        QByteArray list;
        for (const ConversionKind& kind : ConversionKinds)
            list += textOf(kind).toUtf8() + '\n';
        writeOut(list);
        return 0;
    }
    if (command == QLatin1String("convert")) {
        ConvertOptions options;
        if (const auto problem = parseConvert(arguments.mid(1), options))
            return usageError(*problem);
        return convert(options);
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace radixmill
