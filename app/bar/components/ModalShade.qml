import QtQuick
import Velmora.Bar

// The shade a modal dialog or sheet lays over the window: lighter in the light look, where
// the stock half-black would read as a dark theme.
Rectangle {
    color: Qt.rgba(0, 0, 0, Theme.dark ? 0.5 : 0.25)
}
