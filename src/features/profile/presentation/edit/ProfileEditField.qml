import QtQuick
import Pelm.Core
import Pelm.Profile

// A one-line text field of the profile editor, bound to one key of the
// working copy: it starts with the key's text as the editor opened and hands
// every change to the page; the message under it is the page's.
AppInput {
    id: root

    property ProfileEditPage page: null
    property string key: ""
    readonly property int maximumLength: page ? page.maxLengths[key] ?? 0 : 0

    width: parent ? parent.width : implicitWidth
    errorText: page ? page.errors[key] ?? "" : ""
    field.maximumLength: maximumLength > 0 ? maximumLength : 32767
    onTextChanged: {
        if (page)
            page.setText(key, text)
    }
    Component.onCompleted: {
        if (page)
            text = page.initialTexts[key] ?? ""
    }
}
