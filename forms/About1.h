// The About box.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The constructor fills these pointers through CreateControls, passing the form as owner of each
// control, so the class declares no destructor to delete them.
class TAboutBox : public TForm {
 public:
  explicit TAboutBox(TComponent* owner);

  TPanel* Panel1;
  TImage* ProgramIcon;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Copyright;
  TLabel* Comments;
  TBitBtn* OKButton;

 private:
  void CreateControls();  // About1Form.cpp
};

extern TAboutBox* AboutBox;
