// Shotcut's panel for the frei0r filter vesparo: the title file (typed or chosen), where it starts,
// and the overrides of its lines, text colour and effect. Each field sets the filter's parameter of
// the same name; an empty override keeps the title file's own value.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import QtQuick.Layouts 1.12
import Shotcut.Controls 1.0 as Shotcut

Item {
    width: 350
    height: 220

    property var effects: ['', 'fade', 'wipe-in', 'wipe-out', 'squeeze-in', 'squeeze-out', 'widen-late', 'slide-in-left',
        'slide-in-right', 'slide-out-left', 'slide-out-right', 'wide-in', 'wide-out', 'spin-in', 'spin-out', 'squash-up',
        'squash-down', 'zoom-in', 'zoom-out', 'roll-up', 'roll-down', 'reveal']

    function localPath(url) {
        return decodeURIComponent(url.toString().replace(/^file:\/\//, ''))
    }

    Component.onCompleted: {
        if (filter.isNew)
            filter.set('start', 0)
        fileField.text = filter.get('resource')
        startSpinner.value = filter.getDouble('start')
        linesField.text = filter.get('lines')
        colourField.text = filter.get('color')
        var index = effects.indexOf(filter.get('effect'))
        effectCombo.currentIndex = index < 0 ? 0 : index
    }

    FileDialog {
        id: fileDialog
        title: qsTr('Open a Vesparo title file')
        selectExisting: true
        nameFilters: [qsTr('Vesparo title files (*.json)'), qsTr('All files (*)')]
        onAccepted: {
            fileField.text = localPath(fileDialog.fileUrl)
            filter.set('resource', fileField.text)
        }
    }

    GridLayout {
        columns: 3
        anchors.fill: parent
        anchors.margins: 8

        Label { text: qsTr('Title file'); Layout.alignment: Qt.AlignRight }
        TextField {
            id: fileField
            Layout.fillWidth: true
            onEditingFinished: filter.set('resource', text)
        }
        Shotcut.Button {
            text: qsTr('Open...')
            onClicked: fileDialog.open()
        }

        Label { text: qsTr('Start'); Layout.alignment: Qt.AlignRight }
        Shotcut.SliderSpinner {
            id: startSpinner
            Layout.columnSpan: 2
            minimumValue: 0
            maximumValue: 600
            decimals: 2
            suffix: ' s'
            onValueChanged: filter.set('start', value)
        }

        Label { text: qsTr('Lines'); Layout.alignment: Qt.AlignRight }
        TextField {
            id: linesField
            Layout.columnSpan: 2
            Layout.fillWidth: true
            placeholderText: qsTr('the file\'s lines (\\n between lines)')
            onEditingFinished: filter.set('lines', text)
        }

        Label { text: qsTr('Text colour'); Layout.alignment: Qt.AlignRight }
        TextField {
            id: colourField
            Layout.columnSpan: 2
            Layout.fillWidth: true
            placeholderText: qsTr('the file\'s (#RRGGBB)')
            onEditingFinished: filter.set('color', text)
        }

        Label { text: qsTr('Effect'); Layout.alignment: Qt.AlignRight }
        Shotcut.ComboBox {
            id: effectCombo
            Layout.columnSpan: 2
            model: [qsTr('the file\'s')].concat(effects.slice(1))
            onActivated: filter.set('effect', effects[currentIndex])
        }

        Item { Layout.fillHeight: true; Layout.columnSpan: 3 }
    }
}
