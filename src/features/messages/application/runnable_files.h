#pragma once

#include <QString>

namespace pelm {

// Whether opening the file would run a program or a script: by its name's
// ending, its declared type, its executable bit or what it holds (a "#!"
// line, an ELF or MZ header). Such a file is opened only after the user
// has said so.
bool mayRun(const QString &path, const QString &mime);

} // namespace pelm
