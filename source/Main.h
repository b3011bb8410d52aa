#pragma once

// Application entry: configures the window and engine, then hands over to the first state.
class Main
{
public:
    static int run(int argc, char** argv);
};
