import QtQuick
import QtQuick.Dialogs

// The platform's own open dialog for a message's files. The composer makes
// it only when the user picks, so nothing of the dialogs exists, and their
// module is not even loaded, while a conversation is only read; it opens as
// soon as it is made.
FileDialog {
    fileMode: FileDialog.OpenFiles
    Component.onCompleted: open()
}
