/* Presses one key through XTest on the schedule the timing probe writes (schedule.txt: the first
 * press on CLOCK_MONOTONIC_RAW, the period, the number of presses after the first), each press
 * busy-waited to its moment and released 30 ms later. Logs, per press, how late it was sent, how
 * late the X server had taken it (after a round trip), and when it was sent.
 *
 * Build: cc -O2 -o xtest_presses xtest_presses.c -lXtst -lX11
 * Usage: xtest_presses <schedule file> <log file> [key name, default Left] */

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Sleeps to just before the moment, then spins. */
static void waitUntil(double at)
{
    while (at - now() > 0.002) usleep(500);
    while (now() < at) {
    }
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s <schedule file> <log file> [key]\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    KeyCode key = XKeysymToKeycode(dpy, XStringToKeysym(argc > 3 ? argv[3] : "Left"));
    /* The window takes keys under the pointer (no window manager). */
    XTestFakeMotionEvent(dpy, -1, 320, 180, 0);
    XSync(dpy, False);

    double first = 0, period = 0, rate = 1;
    int count = 0;
    for (int tries = 0; tries < 1200; ++tries) {
        FILE* f = fopen(argv[1], "r");
        if (f) {
            int n = fscanf(f, "%lf %lf %d %lf", &first, &period, &count, &rate);
            fclose(f);
            if (n == 4) break;
        }
        usleep(50000);
    }
    if (period <= 0) {
        fprintf(stderr, "no schedule in %s\n", argv[1]);
        return 1;
    }
    FILE* log = fopen(argv[2], "w");
    for (int k = 0; k <= count; ++k) {
        const double at = first + k * period;
        waitUntil(at);
        XTestFakeKeyEvent(dpy, key, True, CurrentTime);
        XFlush(dpy);
        const double sent = now();
        XSync(dpy, False);
        const double taken = now();
        fprintf(log, "%d\t%.6f\t%.6f\t%.6f\n", k, (sent - at) * 1000, (taken - at) * 1000, sent);
        waitUntil(at + 0.030);
        XTestFakeKeyEvent(dpy, key, False, CurrentTime);
        XFlush(dpy);
    }
    fclose(log);
    XCloseDisplay(dpy);
    return 0;
}
