#pragma once

#include <memory>

class TFormStartInfo;
class TAboutBox;

// The start-info window and the About box of the Help menu, each built when it is first
// opened rather than at start. What the start-info window stores, the state of its check
// box, is kept here until the window is built, so the exit stores the same whether or not
// it ever was. The program entry hands it to the main window (TForm1::UseHelpWindows).
class HelpWindows {
public:
    HelpWindows();
    // Stores whether the start-info window opens after start, as the window did when it was
    // destroyed.
    ~HelpWindows();
    HelpWindows(const HelpWindows&) = delete;
    HelpWindows& operator=(const HelpWindows&) = delete;

    TFormStartInfo& StartInfo();
    TAboutBox& About();
    bool StartInfoBuilt() const { return startInfo_ != nullptr; }
    bool AboutBuilt() const { return about_ != nullptr; }

    // The start-info window's check box: whether the window opens after start.
    bool ShowStartInfo() const;
    void SetShowStartInfo(bool show);

private:
    // The check box's state while the window is not built; it is ticked at design.
    bool showStartInfo_ = true;
    std::unique_ptr<TFormStartInfo> startInfo_;
    std::unique_ptr<TAboutBox> about_;
};
