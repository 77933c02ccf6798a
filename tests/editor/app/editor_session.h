#pragma once
// The whole editor as start-up leaves it, on the fake GUI: the runtime
// folder copied to a private working directory, StartEditor run on the
// test's GL context, and helpers that post the user's input and run the
// main loop until the queue is empty, as the program would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/app/start_up.h"
#include "editor/app/user_interface.h"
#include "editor/gui/fake_gui.h"
#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "engine/api/voxtrel.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::editor::test {

using B = Tbedienung;

class EditorSession : public voxtrel::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::filesystem::copy(VOXTREL_EDITOR_RUNTIME_DIR, work_.path(), std::filesystem::copy_options::recursive);
        StartEditor();
        Run();
    }
    void TearDown() override {
        ResetEditorState();
        GLTest::TearDown();
    }

    // Handles every queued event.
    void Run() {
        while (gui_.Queued()) B::Update();
    }
    void Post(int id, int data = 0, Gadget source = {}) {
        gui_.Post(id, data, source);
        Run();
    }
    void Key(int code) { Post(EVENT_KEYDOWN, code, B::win); }
    void KeyUp(int code) { Post(EVENT_KEYUP, code, B::win); }
    void Menu(int tag) { Post(EVENT_MENUACTION, tag, {}); }
    void Press(Gadget button) { Post(EVENT_GADGETACTION, 0, button); }
    void Tick() { Post(EVENT_TIMERTICK); }
    void MouseDown(int button) { Post(EVENT_MOUSEDOWN, button, B::can); }
    void MouseUp(int button) { Post(EVENT_MOUSEUP, button, B::can); }
    // Moves the pointer by (dx, dy) canvas pixels.
    void Move(int dx, int dy) {
        pointer_x_ += dx;
        pointer_y_ += dy;
        gui_.MovePointer(pointer_x_, pointer_y_);
    }
    // The pointer where the point shows in the last frame.
    void PointAt(float x, float y, float z) {
        RenderWorld();
        CameraProject(B::cam, x, y, z);
        pointer_x_ = static_cast<int>(ProjectedX());
        pointer_y_ = static_cast<int>(ProjectedY());
        gui_.MovePointer(pointer_x_, pointer_y_);
    }
    void PointAtHandle(int index) {
        const Tanfasspunkt& h = *Tanfasspunkt::list.at(static_cast<size_t>(index));
        PointAt(h.x, h.y, h.z);
    }
    // A left click there.
    void ClickAt(float x, float y, float z) {
        PointAt(x, y, z);
        MouseDown(MOUSE_LEFT);
        MouseUp(MOUSE_LEFT);
    }
    void ClickHandle(int index) {
        PointAtHandle(index);
        MouseDown(MOUSE_LEFT);
        MouseUp(MOUSE_LEFT);
    }
    // The front face of the start-up grid (z = -0.5): list indices 0-8.
    void MakeFrontTriangle() {
        for (int index : {6, 8, 2}) ClickHandle(index);   // top left, top right, bottom right
    }
    static size_t CountTriangles() {
        size_t n = 0;
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) n += s->trislist.size();
        return n;
    }
    Gadget TreeNode(const std::string& text) { return gui_.Find(gui_.TreeViewRoot(B::treeview), text); }

    WorkDir work_;
    FakeGui gui_;
    int pointer_x_ = 0, pointer_y_ = 0;
};

}  // namespace voxtrel::editor::test
