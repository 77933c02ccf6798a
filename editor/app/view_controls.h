#pragma once
// The arithmetic behind the editor's keys and fields, apart from the event
// handling so that each rule can be checked on its own.

#include <string>

#include "editor/model/grab_handles.h"

namespace voxtrel::editor {

// The grid step of an arrow key (KEY_LEFT .. KEY_DOWN) on (gitterposx,
// gitterposy), turned by the quarter of the view turn rotx (degrees) that
// the view faces, so that Up always moves away from the viewer. rotx is cut
// to whole degrees toward zero first. Other keys step nowhere.
TXYInt GridStep(float rotx, int key);

// The next handle transparency of the "block transparency" command: 0.2
// less, and back to opaque below 0.2. In single precision, as it is stored.
float NextTransparency(float transparenz);

// A range field's text as an integer: optional blanks, an optional sign and
// the digits that follow, up to the first other character. Text with no
// digits there reads 0; numbers beyond int read as the nearest int.
int ParseRangeField(const std::string& text);

}  // namespace voxtrel::editor
