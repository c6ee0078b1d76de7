// Text from outside (a file's name, a server's reply, a stored site) stays
// text in every label the program shows: its own labels, and those Qt makes
// inside progress dialogs, message boxes and input boxes. Qt reads a label's
// text that looks like a tag as rich text, and rich text loads the images it
// names from local paths, so a name such as <img src="/dev/zero"> would
// read that file whole the first time the label is measured.
//
// The guard is one filter on the application: every label becomes plain
// text when it is first polished, which Qt does before it measures or
// paints it. The program has no label of its own rich text. Tool tips are
// Qt's own rich-text labels; the program hands them escaped text
// (PlainHint), and the guard leaves them alone.
#pragma once

namespace lb {

// Installs the guard on the running application (once; later calls do
// nothing).
void KeepLabelsPlainText();

} // namespace lb
