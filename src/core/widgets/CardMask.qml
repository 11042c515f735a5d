import QtQuick
// The Debian package ships no type file for its private part, which the
// linter would report on every import.
import Qt5Compat.GraphicalEffects // qmllint disable import
import Pelm.Core

// The mask that clips a card's content to its rounded shape, as the effect
// of the card's layer. A file of its own, loaded only where a card clips on
// a scene graph with shaders: the effects library behind it is large to
// load, and the software scene graph never draws it.
Item {
    id: root

    property AppCard card: null

    // The card's layer makes the effect in the card's context, where this
    // Qt cannot make a bound component (pragma ComponentBehavior), so the
    // linter's check of unbound access is off for it.
    // qmllint disable unqualified
    readonly property Component effect: Component {
        OpacityMask {
            id: mask

            maskSource: Rectangle {
                width: mask.width
                height: mask.height
                radius: root.card ? root.card.radius : 0
            }
        }
    }
    // qmllint enable unqualified
}
