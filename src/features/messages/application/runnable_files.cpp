/*
 * Decides whether opening a file could start a program, by a row of tests of which one yes is
 * enough. mayRun goes from the cheap to the costly: the name's ending, the declared type, then the
 * file on disk with its execute bits and at last its content. The declared type and the type found
 * from the content both pass through isRunnableType, which asks the type database about ancestry,
 * while the two plain lists match by text alone. A harmless name or declared type therefore never
 * ends the search early.
 */
#include "features/messages/application/runnable_files.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

namespace pelm {

namespace {

// One bit is enough, whoever it is for: the test below masks the permissions with all four.
constexpr QFileDevice::Permissions anyExecuteBit =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// File name endings that the systems run, install or interpret on opening.
const QStringList &runnableSuffixes()
{
    // Lower case and without the dot, since mayRun looks up the lower-cased text after the last
    // dot; an entry written otherwise would never match.
    static const QStringList suffixes = {
        QStringLiteral("exe"),  QStringLiteral("msi"),     QStringLiteral("msp"),      QStringLiteral("bat"),
        QStringLiteral("cmd"),  QStringLiteral("com"),     QStringLiteral("scr"),      QStringLiteral("pif"),
        QStringLiteral("cpl"),  QStringLiteral("hta"),     QStringLiteral("ps1"),      QStringLiteral("psm1"),
        QStringLiteral("vbs"),  QStringLiteral("vbe"),     QStringLiteral("js"),       QStringLiteral("jse"),
        QStringLiteral("wsf"),  QStringLiteral("wsh"),     QStringLiteral("reg"),      QStringLiteral("jar"),
        QStringLiteral("lnk"),  QStringLiteral("sh"),      QStringLiteral("bash"),     QStringLiteral("zsh"),
        QStringLiteral("csh"),  QStringLiteral("ksh"),     QStringLiteral("command"),  QStringLiteral("run"),
        QStringLiteral("bin"),  QStringLiteral("appimage"), QStringLiteral("desktop"), QStringLiteral("py"),
        QStringLiteral("pyw"),  QStringLiteral("pl"),      QStringLiteral("rb"),       QStringLiteral("deb"),
        QStringLiteral("rpm"),  QStringLiteral("apk"),     QStringLiteral("app"),      QStringLiteral("pkg"),
        QStringLiteral("dmg"),
    };
    return suffixes;
}

// Declared types of programs and scripts, by the names senders' systems
// give them; not every one is known to the local type database.
const QStringList &runnableTypeNames()
{
    // Whole names in lower case and without parameters, the form mayRun brings the declared type
    // to before looking it up.
    static const QStringList names = {
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msdos-program"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-dosexec"),
        QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-installer"),
        QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-bat"),
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-sh"),
        QStringLiteral("application/x-csh"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("text/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/java-archive"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.android.package-archive"),
        QStringLiteral("application/x-deb"),
        QStringLiteral("application/vnd.debian.binary-package"),
        QStringLiteral("application/x-rpm"),
        QStringLiteral("application/x-redhat-package-manager"),
        QStringLiteral("application/x-appimage"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("text/x-python"),
        QStringLiteral("application/x-python"),
        QStringLiteral("text/x-perl"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-ruby"),
        QStringLiteral("application/x-ruby"),
        QStringLiteral("application/javascript"),
        QStringLiteral("application/x-javascript"),
        QStringLiteral("text/javascript"),
        QStringLiteral("application/hta"),
        QStringLiteral("application/x-powershell"),
        QStringLiteral("text/vbscript"),
        QStringLiteral("application/x-vbscript"),
    };
    return names;
}

// The type database's roots of what runs: its scripts (shell, Python, Perl,
// Ruby) all descend from application/x-executable.
bool isRunnableType(const QMimeType &type)
{
    // A name the database does not know gives an invalid type, which has no ancestors to ask
    // about.
    if (!type.isValid())
        return false;
    static const QStringList roots = {
        QStringLiteral("application/x-executable"),   QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-ms-dos-executable"), QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),  QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-java-archive"), QStringLiteral("application/javascript"),
        QStringLiteral("application/vnd.debian.binary-package"), QStringLiteral("application/x-rpm"),
        QStringLiteral("application/vnd.appimage"),
    };
    for (const QString &root : roots) {
        // inherits also holds for the type itself, so a root needs no comparison of its own.
        if (type.inherits(root))
            return true;
    }
    return false;
}

} // namespace

bool mayRun(const QString &path, const QString &mime)
{
    // Only the last part of the path is looked at, so a dot in a folder's name is not taken for an
    // ending.
    QString name = QFileInfo(path).fileName();
    // Windows drops trailing dots and spaces: "setup.exe." runs as
    // "setup.exe".
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // The last dot decides: "notes.txt.SH" gives "sh" and matches, while "setup.exe.txt" gives
    // "txt" and goes on to the tests below. A name such as ".sh" counts too, its dot being at 0; a
    // name without a dot gives -1 and skips the lookup.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && runnableSuffixes().contains(name.mid(dot + 1).toLower()))
        return true;

    const QMimeDatabase types;
    // Parameters are cut off first: "Text/X-Python; charset=utf-8" becomes "text/x-python", which
    // is in the list. An empty type skips this test.
    const QString declared = mime.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (!declared.isEmpty()
        && (runnableTypeNames().contains(declared) || isRunnableType(types.mimeTypeForName(declared))))
        return true;

    const QFileInfo file(path);
    // With no regular file at the path there is nothing more to examine, and the answer rests on
    // the name and the declared type alone.
    if (!file.isFile())
        return false;
    if (file.permissions() & anyExecuteBit)
        return true;
    // A program or script sent under a harmless name or none is still
    // recognised by what it holds (a "#!" line, an ELF or MZ header).
    return isRunnableType(types.mimeTypeForFile(path, QMimeDatabase::MatchContent));
}

} // namespace pelm
