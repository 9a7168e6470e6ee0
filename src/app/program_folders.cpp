// SPDX-License-Identifier: MIT
#include "app/program_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace radixmill {

// Only warnings show by default; the info lines below need the category enabled.
Q_LOGGING_CATEGORY(lcFiles, "radixmill.files", QtWarningMsg)

ProgramFolders::ProgramFolders(QString program, QString installedData, QString installedDocs,
                               QString installedModules)
    : program_(std::move(program)), installedData_(std::move(installedData)),
      installedDocs_(std::move(installedDocs)), installedModules_(std::move(installedModules)) {}

ProgramFolders ProgramFolders::OfThisProgram() {
    // The relative paths come from the build's install layout.
    const QDir bin(QCoreApplication::applicationDirPath());
    // Resolves a path given relative to the program's folder and removes its "..":
    // "../share/radixmill" from /opt/r/bin becomes /opt/r/share/radixmill.
    const auto below = [&bin](const char* relative) {
        return QDir::cleanPath(bin.filePath(QString::fromUtf8(relative)));
    };
    return {bin.path(), below(RADIXMILL_DATA_FROM_BIN), below(RADIXMILL_DOC_FROM_BIN),
            below(RADIXMILL_MODULES_FROM_BIN)};
}

QString ProgramFolders::firstHolding(const QString& relative, const QString& installed) const {
    // The program's folder is tried before the installed one; an empty folder, as with a program
    // folder given alone, is skipped rather than read as the current folder.
    for (const QString& folder : {program_, installed}) {
        if (folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(relative)))
            continue;
        qCInfo(lcFiles).noquote() << relative << "found in" << folder;
        return folder;
    }
    qCInfo(lcFiles).noquote() << relative << "not found";
    return {};
}

// Never empty: with nothing found, the program's folder is still answered.
QString ProgramFolders::holding(const QString& relative) const {
    const QString folder = firstHolding(relative, installedData_);
    return folder.isEmpty() ? program_ : folder;
}

QString ProgramFolders::module(const QString& fileName) const {
    const QString folder = firstHolding(fileName, installedModules_);
    // When neither folder holds the module, the path beside the program is returned, so callers
    // always get a full path to try.
    return QDir(folder.isEmpty() ? program_ : folder).filePath(fileName);
}

QUrl ProgramFolders::documentation() const {
    const QString name = QStringLiteral("README.html");
    const QString folder = firstHolding(name, installedDocs_);
    // An empty URL tells callers there is no documentation to open.
    return folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(folder).filePath(name));
}

} // namespace radixmill
