import Zelmora.core.widgets

// The question the collections ask before deleting a title: the one confirmation dialog with its
// delete answers.
ConfirmDialog {
    yesText: "پاکش کن"
    noText: "نه ولش کن!"
    namePrefix: "shelfDelete"
}
