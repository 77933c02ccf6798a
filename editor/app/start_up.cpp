#include "editor/app/start_up.h"

#include "editor/app/canvas_click.h"
#include "editor/app/user_interface.h"
#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "editor/model/selection_markers.h"
#include "editor/model/surface.h"

namespace voxtrel::editor {

void ResetEditorState() {
    Tbedienung::ResetState();
    Tvexaldo::Reset();
    Tanfasspunkt::Reset();
    Tselectionsprite::Reset();
    T3dmesh::Reset();
    T3dsurface::Reset();
}

void StartEditor() {
    ResetEditorState();
    CurrentGui().SetAppTitle(Tbedienung::kAppTitle);
    Tbedienung::Erstelle();
    Tbedienung::setgraph();
    // 3 x 3 x 3 handles in the unit cube about the origin, each a fifth of
    // the spacing.
    Tanfasspunkt::createfield(3);
    Tanfasspunkt::scaleall(0.05f);
    // One more marker, hidden and unscaled; nothing uses it.
    Tselectionsprite::neu(0, 0, 0);
}

}  // namespace voxtrel::editor
