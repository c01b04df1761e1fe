import Zelmora.core.widgets

// The question the collections ask before deleting: the one confirmation dialog with its delete
// answers, the delete answer filled red at the right.
ConfirmDialog {
    look: ConfirmDialog.Delete
    yesText: "پاکش کن"
    noText: "نه ولش کن!"
    namePrefix: "shelfDelete"
}
