#pragma once

#include <string>

// Connected gamepads. (Being built: see input/ owner.)
class FlxGamepadManager
{
public:
    void handleConnect(int instance, const std::string& name) { (void)instance; (void)name; }
    void handleDisconnect(int instance) { (void)instance; }
    void handleButton(int instance, int inputId, bool down) { (void)instance; (void)inputId; (void)down; }
    void handleAxis(int instance, int inputId, double value) { (void)instance; (void)inputId; (void)value; }
    void update() {}
    void reset() {}
};
