// The About box has no handlers of its own: its OK button ends it.
#include "forms/About1.h"

TAboutBox* AboutBox = nullptr;
