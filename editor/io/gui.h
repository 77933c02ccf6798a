#pragma once
// The GUI services that the editor's document, files and event handlers call.
// The editor program installs the Qt backend; tests install a fake
// (editor/io/fake_gui.h) that records what the editor asked for.

#include <string>

namespace voxtrel::editor {

class Gui {
public:
    virtual ~Gui() = default;

    // A message box titled with the application title; returns when dismissed.
    virtual void Notify(const std::string& text) = 0;
    // An OK/Cancel box titled with the application title: 1 for OK, else 0.
    virtual int Confirm(const std::string& text) = 0;
};

// The installed backend. Before any is installed, a plain one answers:
// notifications go to standard error and every confirmation is refused.
Gui& CurrentGui();
// Installs a backend (not owned; it must outlive its use); null goes back
// to the plain one.
void SetGui(Gui* gui);

// Shorthands for the installed backend.
inline void Notify(const std::string& text) { CurrentGui().Notify(text); }
inline int Confirm(const std::string& text) { return CurrentGui().Confirm(text); }

}  // namespace voxtrel::editor
