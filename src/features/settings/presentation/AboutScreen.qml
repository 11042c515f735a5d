import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Settings

// The application's identity, version and build label, the service's
// address, the update check and the links to the web site.
Item {
    id: root

    objectName: "aboutScreen"

    AboutPage {
        id: about

        objectName: "aboutPage"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "О приложении"

        BrandLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 80
            withText: false
        }

        Item { width: 1; height: 12 }

        BrandWordmark {
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Item { width: 1; height: 4 }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Собери своё окружение"
            color: Theme.colors.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 2 }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Приложение социальной сети «Пелм»"
            color: Theme.colors.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 16 }

        SectionCard {
            width: parent.width
            title: "Версия"
            contentPadding: 0

            Column {
                width: parent.width

                SettingsTile {
                    objectName: "versionTile"
                    icon: "info"
                    title: "Версия приложения"
                    subtitle: about.versionText
                    chevron: false
                    interactive: false
                }

                SettingsTile {
                    objectName: "buildTile"
                    icon: "hash"
                    title: "Метка сборки"
                    subtitle: about.buildLabel
                    chevron: false
                    interactive: false
                }

                SettingsTile {
                    objectName: "serverTile"
                    icon: "globe"
                    title: "Сервер"
                    subtitle: about.serverAddress
                    chevron: false
                    interactive: false
                }

                SettingsTile {
                    objectName: "updateTile"
                    icon: "download"
                    title: about.updateTitle
                    subtitle: about.updateSubtitle
                    trailing: about.checking ? spinner : null
                    onClicked: about.tapUpdate()

                    KitSpinner {
                        id: spinner

                        objectName: "updateSpinner"
                        visible: about.checking
                        implicitWidth: 20
                        implicitHeight: 20
                        width: 20
                        height: 20
                        strokeWidth: 2
                        running: about.checking
                    }
                }
            }
        }

        Item { width: 1; height: 12 }

        SectionCard {
            width: parent.width
            title: "Ссылки"
            contentPadding: 0

            Column {
                width: parent.width

                SettingsTile {
                    objectName: "siteTile"
                    icon: "globe"
                    title: "Сайт"
                    subtitle: about.siteLabel
                    trailing: siteIcon
                    onClicked: about.openSite()

                    AppIcon {
                        id: siteIcon

                        name: "external-link"
                        size: 18
                        color: Theme.colors.textMuted
                    }
                }

                SettingsTile {
                    objectName: "downloadTile"
                    icon: "download"
                    title: "Скачать приложение"
                    subtitle: "Сборки для Android, Windows и iOS"
                    trailing: downloadIcon
                    onClicked: about.openDownload()

                    AppIcon {
                        id: downloadIcon

                        name: "external-link"
                        size: 18
                        color: Theme.colors.textMuted
                    }
                }
            }
        }
    }
}
