// Shotcut's entry for the frei0r filter vesparo (installed in share/shotcut/qml/filters/vesparo_title/).
import QtQuick 2.0
import org.shotcut.qml 1.0

Metadata {
    type: Metadata.Filter
    name: qsTr('Vesparo Title')
    keywords: qsTr('title text caption lower third vesparo', 'search keywords for the Vesparo Title filter')
    mlt_service: 'frei0r.vesparo'
    qml: 'ui.qml'
}
