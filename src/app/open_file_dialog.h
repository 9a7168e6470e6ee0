// SPDX-License-Identifier: MIT
// Qt's own file dialog for choosing the files to open, as the program needs
// it: a typed name is taken as it is (whether the file exists is for the
// reader to say), and several chosen files come back in the order of the
// dialog's name box: as typed, or as clicked.
#pragma once

#include <QFileDialog>
#include <QStringList>

namespace radixmill {

class OpenFileDialog : public QFileDialog {
  public:
    OpenFileDialog(QWidget* parent, const QString& title, bool several);

    // Full paths, after the dialog was accepted.
    const QStringList& chosenFiles() const { return chosen_; }

  protected:
    void accept() override;

  private:
    QStringList typedFiles() const;
    QStringList selectedFilesInClickedOrder() const;

    QStringList chosen_;
};

} // namespace radixmill
