import QtQuick
import Pelm.Core

// The full-width submit button of the forms.
AppButton {
    property bool destructive: false

    variant: destructive ? "danger" : "primary"
    size: "lg"
    expanded: true
}
