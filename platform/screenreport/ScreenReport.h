// The screen report: what the program's windows show and where, written to
// a file for the end-to-end scenarios, which click and wait by it instead of
// by coordinates worked out by hand and fixed pauses.
//
// It runs only when the environment variable BELVANE_E2E_GEOMETRY names a
// file (or a widget test starts it); otherwise nothing is watched or written.
// The file is appended to in groups of tab-separated lines, each group
// written at once and closed by its "end" line (a reader ignores a group
// whose end it has not seen yet):
//
//   start  N ms pid                      the program started
//   show   N ms kind form winid title    a window came on the screen
//   state  N ms kind form winid title    what a window shows changed
//     place  control x y w h visible enabled    (screen pixels)
//     rows   control count                       a list, then its rows in view:
//     row    control index x y w h selected text
//     text   control text                        a label, edit field or drive
//                                                selector (line breaks as \n);
//                                                a directory list's directory
//   focus  N ms form control             the keyboard moved ("-" for none)
//   hide   N ms form                     a window left the screen
//   end    N
//
// N counts the groups of one run from 1; ms counts from the start. A window's
// kind is "form" (named as its form), "box" (a message box, named
// MessageBox, its buttons named by their captions without '&' and its
// message as the text of "Text") or "menu" (an open menu, named as its menu
// item, its items as places). A form's own place is its client area; its
// menu bar's titles are places named as their menu items.
#pragma once

#include <string>

namespace screenreport {

// Has the report start with the Qt application when BELVANE_E2E_GEOMETRY
// is set and not empty. Called at start, before the application is set up.
void ReportWhenTheEnvironmentAsks();
// Starts the report into `path` (appended to), in place of any report
// running; false when the file cannot be opened. Once the Qt application
// exists.
bool StartScreenReport(const std::string& path);

}  // namespace screenreport
