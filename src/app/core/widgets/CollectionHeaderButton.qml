import Zelmora.core.widgets

// A collection header's text button (clear all, new list): the one button's Tinted look.
FocusableButton {
    look: FocusableButton.Tinted
}
