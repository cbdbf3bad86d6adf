// Which display the program opens its windows on, checked before Qt is
// asked, so that no display ends the program with one line of its own.
#pragma once

namespace desktop {

// Sets the platform Qt is to use (X where there is an X server, Wayland
// otherwise), or ends the program with one line and status 1 when no
// display can be opened.
void ChooseDisplay();
// Whether an X server or a Wayland compositor answers, one a user sees (a
// platform such as offscreen shows nobody anything); it ends nothing.
bool DesktopAnswers();
// Lets go of the connection ChooseDisplay holds, once Qt has connected.
void ReleaseDisplayCheck();

}  // namespace desktop
