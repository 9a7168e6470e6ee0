// SPDX-License-Identifier: MIT
// Where the program finds the files it ships with. It looks beside itself
// first (a build tree, or a copy kept in one folder), then where an install
// puts them (share/radixmill, share/doc/radixmill, lib/radixmill, each found
// relative to the installed program, so a staged or relocated install works).
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUrl>

namespace radixmill {

// Says which files were found where: QT_LOGGING_RULES="radixmill.files.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

class ProgramFolders {
  public:
    // A program folder alone has nothing installed to fall back on (a test's
    // folder, a copy of the program): implicit on purpose.
    ProgramFolders(QString program, QString installedData = {}, QString installedDocs = {},
                   QString installedModules = {});

    // The running program's folders.
    static ProgramFolders OfThisProgram();

    const QString& program() const { return program_; }

    // The folder holding the optional data file or folder `relative`: the
    // program's own when it is there, else the installed data folder when it
    // is there, else the program's own (where the feature then finds nothing).
    QString holding(const QString& relative) const;

    // Path of the module `fileName`: beside the program, else in the
    // installed module folder; the path beside the program when in neither.
    QString module(const QString& fileName) const;

    // The program's documentation (README.html) on this machine as a file
    // URL, or an empty URL when it is nowhere.
    QUrl documentation() const;

  private:
    QString firstHolding(const QString& relative, const QString& installed) const;

    QString program_;
    QString installedData_;
    QString installedDocs_;
    QString installedModules_;
};

} // namespace radixmill
