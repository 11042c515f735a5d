import QtQuick
import Pelm.Core

// The small button at the end of a person row: primary or secondary as the
// caller says (each caller says it), never busy, never wider than its label.
// A caller with nothing to do yet disables it.
AppButton {
    property bool primary: false

    variant: primary ? "primary" : "secondary"
    size: "sm"
    busy: false
}
