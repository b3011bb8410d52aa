#pragma once

#include <deque>

#include "platform/Backend.h"

// The headless backend: no window, GL or audio device. Events come from `push` (the test driver
// injects keys, pads, mouse and focus this way), stamped with the virtual time of the push unless
// they carry a time of their own; the clock is virtual and only moves by `advance` (sleepSeconds
// and waitEvents advance it too, so pacing never blocks).
class NullBackend : public Backend
{
public:
    bool hasGL() const override { return false; }
    bool openWindow(const WindowConfig& config) override;
    void swapWindow() override {}
    void pollEvents(std::vector<BackendEvent>& out) override;

    void getWindowSize(int& w, int& h) const override;
    void getDrawableSize(int& w, int& h) const override;
    void getWindowPosition(int& x, int& y) const override;
    void setWindowPosition(int x, int y) override;
    void setWindowSize(int w, int h) override;
    void setFullscreen(bool on) override { full = on; }
    bool isFullscreen() const override { return full; }
    void getDisplayMode(int& w, int& h) const override;
    int refreshRate() const override { return 60; }
    void setCursorVisible(bool visible) override { cursor = visible; }
    void setTextInput(bool on) override { textInput = on; }

    double nowSeconds() const override { return now; }
    void sleepSeconds(double s) override;

    bool openAudio(int, int, AudioCallback) override { return false; }
    void closeAudio() override {}
    void lockAudio() override {}
    void unlockAudio() override {}

    // Traces "title: message".
    void showMessageBox(const std::string& title, const std::string& message) override;
    // No desktop: false (the caller traces the address).
    bool openURL(const std::string&) override { return false; }

    void push(const BackendEvent& e);
    void advance(double seconds) { now += seconds; }
    bool cursorVisible() const { return cursor; }
    bool textInputOn() const { return textInput; }

private:
    std::deque<BackendEvent> queue;
    WindowConfig window;
    bool full = false;
    bool cursor = true;
    bool textInput = false;
    double now = 0;
};
