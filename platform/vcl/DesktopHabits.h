// What users of sample browsers reach for in the main window, beyond what
// its controls do, and changing none of them: Escape stops the sound that
// is playing, and a folder or file dropped on the window opens there as it
// would from the command line, by the program's rule (HostPlace.h).
// (Dragging a file out of the file list is the list's own: FileListBox.cpp.)
#pragma once

class TForm;

namespace vcl {

// Gives the window of `form` these habits. The drop moves the form's
// directory list (whose change the program answers as it answers a pick)
// and then selects the file in its file list, reporting a click on it.
void AddDesktopHabits(TForm* form);

}  // namespace vcl
