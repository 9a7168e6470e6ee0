// SPDX-License-Identifier: MIT
// Whether the user may write into a file that exists, judged before it is
// opened, as the kernel judges: by the user's effective rights (a read-only
// file is refused; root keeps root's rights), and, in a sticky folder that
// everyone may write (/tmp), by who placed it there: a named pipe, a
// regular file or a symbolic link owned neither by the user nor by the
// folder's owner is refused, for another user may have put it there to
// catch what is written (the rule the kernel applies to a shell's ">"
// there, applied also where the file is opened without being created).
#pragma once

#include <QByteArray>

namespace radixmill {

// 0 when `path` may be written, or names nothing yet (its folder then
// decides); otherwise the reason as an error number (EACCES "Permission
// denied", EROFS, ...).
int WriteRefusal(const QByteArray& path);

} // namespace radixmill
