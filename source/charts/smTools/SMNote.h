#pragma once

// One note of a StepMania measure. The reader keeps measures as raw lines, so nothing builds one yet.
class SMNote
{
public:
    SMNote(double time, int data, double length) : time(time), data(data), length(length) {}

    double time;
    int data;
    double length;
};
