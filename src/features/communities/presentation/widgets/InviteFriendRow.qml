import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts

// A friend on the invitation screen: a tap, or the check box, picks them or
// drops the pick; a friend already invited reads "уже приглашён", carries
// the envelope and cannot be picked. The row never opens the profile.
PersonTile {
    id: root

    // A pelm::InvitableUser.
    property var row
    property bool selected: false

    signal toggle()

    user: row ? row.user : null
    extra: row && row.invited ? "уже приглашён" : ""
    opensProfile: false
    role: row && row.invited ? Accessible.StaticText : Accessible.CheckBox
    checkable: !(row && row.invited)
    checked: selected
    trailing: row && row.invited ? envelope : tick
    onTapped: {
        if (!(row && row.invited))
            root.toggle()
    }

    property Item envelope: AppIcon {
        objectName: "invitedMark"
        name: "mail-check"
        size: 20
        color: Theme.colors.textMuted
    }

    property Item tick: AuthCheckBox {
        objectName: "inviteTick"
        checked: root.selected
        boxSize: 22
        label: root.label
        onToggled: root.toggle()
    }
}
