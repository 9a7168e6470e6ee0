// SPDX-License-Identifier: MIT
// The window's two file writers without the window, for the fault harness:
//   fault_driver settings VALUE   saves VALUE as "Zip Codes" (the close's save)
//   fault_driver output FILE N    writes N numbered lines through OutputFile
//                                 in blocks, as "Save Results As Text File" does
// Prints "saved" and ends with 0 only when the writer said it succeeded;
// otherwise prints the writer's message and ends with 1.
#include "output/output_file.h"
#include "settings/settings_store.h"

#include <cstdio>
#include <QCoreApplication>

using namespace radixmill;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.size() == 3 && args[1] == QLatin1String("settings")) {
            FileSettingsStore store;
            WriteSetting(store, QStringLiteral("Zip Codes"), args[2]);
        } else if (args.size() == 4 && args[1] == QLatin1String("output")) {
            OutputFile file(args[2]);
            QByteArray block;
            for (int i = 1; i <= args[3].toInt(); ++i) {
                block += QByteArray::number(i) + "\r\n";
                if (block.size() >= 4096) {
                    file.write(block);
                    block.clear();
                }
            }
            file.write(block);
            file.commit();
        } else {
            std::fprintf(stderr, "usage: fault_driver settings VALUE | output FILE LINES\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("saved\n");
    return 0;
}
