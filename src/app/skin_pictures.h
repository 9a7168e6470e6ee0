// SPDX-License-Identifier: MIT
// The pictures a skin's style sheet names with url(...). Qt's style sheet
// engine would open each one itself, whatever it is and however large: a
// named pipe would hold start-up for ever, and a small file that unpacks
// into gigabytes would take them. So each picture is read and decoded here
// within bounds (data_file.h), and its pixels are kept, stored uncompressed,
// in a sealed file in memory that Qt reads back by its /proc/self/fd name;
// the style sheet handed to Qt names only such copies.
#pragma once

#include <functional>
#include <map>
#include <QDir>
#include <QString>
#include <vector>

namespace radixmill {

// Every url(...) of a style sheet replaced by url("NAME"), NAME being what
// `replace` gives for the url's argument, or by url() where that is empty.
// Escapes are resolved first, as Qt resolves them, and every backslash left
// is dropped: with none left, Qt can see a url only where the text says
// "url(", and each of those (in any case, in comments and strings too) is
// one written here.
QString ReplaceStyleSheetUrls(const QString& styleSheet,
                              const std::function<QString(const QString&)>& replace);

class SkinPictures {
  public:
    SkinPictures() = default;
    ~SkinPictures();
    SkinPictures(const SkinPictures&) = delete;
    SkinPictures& operator=(const SkinPictures&) = delete;

    // The style sheet as Qt gets it: names relative to `folder`, the skin's
    // own folder, are read from there.
    QString adopt(const QString& styleSheet, const QDir& folder);

  private:
    QString copyOf(const QString& path);

    std::map<QString, QString> copies_; // picture path -> its copy's name
    std::vector<int> files_;            // the copies, open while the skin is worn
    qint64 decodedBytes_ = 0;
};

} // namespace radixmill
