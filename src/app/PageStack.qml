import QtQuick
import QtQuick.Controls.Basic
import Pelm.Core
import Pelm

// One of the router's page stacks drawn as a stack view. The model says what
// to pop and push; pages under the top one stay alive, invisible.
StackView {
    id: stack

    property PageStackModel model: null
    // How much of the stack's bottom the floating bottom bar covers. Every
    // page that declares a `bottomInset` follows it, so lists keep their
    // last rows scrollable clear of the bar. (The stack view's own
    // `bottomInset` places its background.)
    property real pageBottomInset: 0

    focus: true

    Connections {
        target: stack.model

        function onPopTo(depth, animated) {
            // A leaving page's dialogs go at once, not after its exit slide.
            for (let i = stack.depth - 1; i >= depth; --i)
                Dialogs.closeFor(stack.get(i, StackView.DontLoad))
            const operation = animated ? StackView.PopTransition : StackView.Immediate
            if (depth === 0)
                stack.clear(operation)
            else
                stack.pop(stack.get(depth - 1, StackView.ForceLoad), operation)
        }
        function onPushPage(url, properties, animated, key) {
            const screen = stack.push(url, properties, animated ? StackView.PushTransition : StackView.Immediate)
            stack.model.mark(screen, key)
            if (screen && "bottomInset" in screen)
                screen.bottomInset = Qt.binding(() => stack.pageBottomInset)
        }
    }

    // Short slides: the page comes from the right and the one under it
    // drifts left a little.
    pushEnter: Transition {
        NumberAnimation { property: "x"; from: stack.width * 0.25; to: 0; duration: 180; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 140 }
    }
    pushExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180 }
    }
    popEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    popExit: Transition {
        NumberAnimation { property: "x"; from: 0; to: stack.width * 0.25; duration: 180; easing.type: Easing.InCubic }
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180 }
    }

    Component.onCompleted: if (model) model.replay()
}
