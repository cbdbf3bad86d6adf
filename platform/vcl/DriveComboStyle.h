// How the drive selector's closed box lays out its picture, text and button.
// Qt-side; for the visual layer's sources only.
#pragma once

class QComboBox;

namespace vcl::detail {

// Gives a drive selector's box the closed look that holds its longest entry
// ("c: [ - no volume label - ]" at 13 pixels) in the windows' 162- and
// 169-pixel boxes: a narrower drop-down button and no spare margins.
void UseDriveComboStyle(QComboBox* box);

}  // namespace vcl::detail
